#include "support/number_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "support/real48_rounding.h"

namespace {

// The nearest value a 6-byte real holds: 40 significant bits.
double AsReal48(double v) {
  int e = 0;
  const double m = std::frexp(v, &e);
  return std::ldexp(std::nearbyint(std::ldexp(m, 40)), e - 40);
}

TEST(TextNumbers, IntegersAndInvalidTexts) {
  struct Case {
    std::string text;
    int32_t asInt, asLong;
  } cases[] = {
      {"12", 12, 12},
      {"-7", -7, -7},
      {"+5", 5, 5},
      {"", 0, 0},
      {"1a", 0, 0},
      {" 5", 0, 0},
      {"5 ", 0, 0},
      {"-", 0, 0},
      {"32767", 32767, 32767},
      {"32768", 0, 32768},
      {"-32768", -32768, -32768},
      {"2147483648", 0, 0},
      {"09", 9, 9},
      {"1.5", 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TextToInt(c.text), c.asInt) << "'" << c.text << "'";
    EXPECT_EQ(TextToLong(c.text), c.asLong) << "'" << c.text << "'";
  }
  EXPECT_EQ(LongToText(0), "0");
  EXPECT_EQ(LongToText(-2147483647 - 1), "-2147483648");
  EXPECT_EQ(LongToText(65535), "65535");
}

TEST(TextNumbers, RealsFromText) {
  struct Case {
    std::string text;
    double expected;
  } cases[] = {
      {".5", 0.5},
      {"-.5", -0.5},
      {"5.", 5.0},
      {"2.5", 2.5},
      {"-12.25", -12.25},
      {"1e3", 1000},
      {"1.5E-2", AsReal48(0.015)},
      {"", 0},
      {"abc", 0},
      {"5..", 0},
      {"1e", 0},
      {"1,5", 0},
      {"1e40", 0},
      {" 3", 3},
      {"0.01", AsReal48(0.01)},
  };
  for (const auto& c : cases) EXPECT_EQ(TextToReal(c.text), c.expected) << "'" << c.text << "'";
}

TEST(TextNumbers, ParseDecimalUsesTheWholeText) {
  double v = 0;
  EXPECT_TRUE(ParseDecimal("  -1.25e+2", v));
  EXPECT_EQ(v, -125.0);
  for (const char* bad : {"", " ", "1.", ".1", "1e+", "1 ", "--1", "0x10", "inf", "nan"})
    EXPECT_FALSE(ParseDecimal(bad, v)) << "'" << bad << "'";
}

TEST(TextNumbers, RealsToText) {
  struct Case {
    double value;
    int places;
    std::string expected;
  } cases[] = {
      {2.5, 255, "2.5"},
      {3.0, 255, "3"},
      {2.5, 2, "2.50"},
      {AsReal48(0.01), 2, "0.01"},
      {AsReal48(123456.78), 2, "123456.78"},
      {AsReal48(0.1), 255, "0.1"},
      {AsReal48(1.0 / 3), 255, "0.33333333333"},
      {AsReal48(2.675), 2, "2.68"},
      {AsReal48(-0.001), 2, "0.00"},
      {-1.5, 0, "-2"},
      {0.0, 2, "0.00"},
      {0.0, 255, "0"},
      {AsReal48(99.995), 2, "100.00"},
      {1e20, 1, "100000000000000000000.0"},
      {7.0, 20, "7.00000000000"},
      {AsReal48(-1234.5), 1, "-1234.5"},
  };
  for (const auto& c : cases) EXPECT_EQ(RealToText(c.value, c.places), c.expected) << c.value << " " << c.places;
}

// The rule written out plainly: the fewest significant digits that read back
// as the same 6-byte real, then rounded half away from zero at the places.
std::string PlainRealToText(double value, int places) {
  if (value == 0.0) return places == 0 ? "0" : "0." + std::string(places, '0');
  const double magnitude = std::fabs(value);
  double target = magnitude;
  if (!RoundToReal48(magnitude, target)) target = magnitude;
  char buffer[64];
  std::string digits;
  int exponent = 0;
  for (int significant = 1; significant <= 17; ++significant) {
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, significant - 1).ptr;
    double back = 0, rounded = 0;
    std::from_chars(buffer, end, back, std::chars_format::scientific);
    if ((RoundToReal48(back, rounded) && rounded == target) || back == magnitude || significant == 17) {
      const std::string text(buffer, end);
      for (char c : text.substr(0, text.find('e')))
        if (c != '.') digits += c;
      exponent = std::stoi(text.substr(text.find('e') + 1));
      break;
    }
  }
  // Every digit from 10^max(exponent, 0) down to 10^-places, as an integer
  // of decimal digits, then rounded up by the next digit.
  std::string out;
  for (int p = std::max(exponent, 0); p >= -places; --p) {
    const int i = exponent - p;
    out += i >= 0 && i < static_cast<int>(digits.size()) ? digits[i] : '0';
  }
  const int next = exponent + places + 1;
  if (next >= 0 && next < static_cast<int>(digits.size()) && digits[next] >= '5') {
    int i = static_cast<int>(out.size()) - 1;
    while (i >= 0 && out[i] == '9') out[i--] = '0';
    if (i >= 0)
      ++out[i];
    else
      out.insert(out.begin(), '1');
  }
  std::string whole = out.substr(0, out.size() - places);
  whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size() - 1));
  std::string text = places == 0 ? whole : whole + "." + out.substr(out.size() - places);
  const bool shown = text.find_first_not_of("0.") != std::string::npos;
  return value < 0 && shown ? "-" + text : text;
}

// Values of every kind: cents and other decimals as 6-byte reals, both signs,
// near the halves and the powers of ten, and random bit patterns of the real.
TEST(TextNumbers, RealsToTextFollowThePlainRule) {
  std::mt19937_64 gen(7);
  std::vector<double> values;
  for (int i = 0; i < 20000; ++i) {
    const double cents = static_cast<double>(gen() % 10000000000ULL) / 100;
    values.push_back(AsReal48(cents));
    values.push_back(-AsReal48(cents));
    values.push_back(AsReal48(static_cast<double>(gen() % 1000000) / 1000));
    values.push_back(AsReal48((static_cast<double>(gen() % 100000) + 0.5) / 100));
    values.push_back(AsReal48(std::pow(10.0, static_cast<int>(gen() % 30) - 15)));
    values.push_back(std::ldexp(static_cast<double>((gen() >> 24) | (1ULL << 39)), static_cast<int>(gen() % 80) - 70));
  }
  for (double v : values)
    for (int places : {0, 1, 2, 3, 5, 11})
      ASSERT_EQ(RealToText(v, places), PlainRealToText(v, places)) << v << " " << places;
}

// A 6-byte real written with its decimals and read back stays the same value.
TEST(TextNumbers, RealTextRoundTrips) {
  for (double v : {0.01, 123456.78, 9999999.99, 0.000123, 31.4159, 12345678.125}) {
    const double r = AsReal48(v);
    EXPECT_EQ(TextToReal(RealToText(r, 255)), r) << v;
  }
}

TEST(TextNumbers, LocaleDoesNotChangeConversions) {
  const std::string old = std::setlocale(LC_NUMERIC, nullptr);
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) std::setlocale(LC_NUMERIC, "C.UTF-8");
  EXPECT_EQ(TextToReal("2.5"), 2.5);
  EXPECT_EQ(TextToReal("2,5"), 0.0);
  EXPECT_EQ(RealToText(2.5, 2), "2.50");
  EXPECT_EQ(LongToText(1234567), "1234567");
  std::setlocale(LC_NUMERIC, old.c_str());
}

}  // namespace
