// The conversions between numbers and texts. Every conversion works on the
// bytes itself (from_chars / to_chars), so the C locale's decimal point never
// changes a result.
#include "support/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

#include "support/real48_rounding.h"

namespace {

constexpr int MaxPlaces = 11;

// The shortest decimal digits (and the exponent of the first) that give the
// value back at the precision of the 6-byte real.
void ShortestDigits(double value, std::string& digits, int& exponent) {
  double target = value;
  if (!RoundToReal48(value, target)) target = value;
  char buffer[64];
  for (int significant = 1; significant <= 17; ++significant) {
    auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, significant - 1);
    if (ec != std::errc()) continue;
    double back = 0.0;
    std::from_chars(buffer, end, back, std::chars_format::scientific);
    double backRounded = back;
    const bool inRange = RoundToReal48(back, backRounded);
    if ((inRange && backRounded == target) || back == value || significant == 17) {
      std::string text(buffer, end);
      const auto e = text.find('e');
      digits.clear();
      for (size_t i = 0; i < e; ++i)
        if (text[i] >= '0' && text[i] <= '9') digits += text[i];
      std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(), exponent);
      return;
    }
  }
}

// Digits d1 d2 ... with d1 at 10^exponent, written with places decimals,
// rounded half away from zero at the last place.
std::string FixedFromDigits(const std::string& digits, int exponent, int places) {
  // The digit at 10^p for p from max(exponent, 0) down to -places.
  const int top = std::max(exponent, 0);
  std::string out;
  for (int p = top; p >= -places; --p) {
    const int index = exponent - p;
    out += (index >= 0 && index < static_cast<int>(digits.size())) ? digits[index] : '0';
  }
  const int nextIndex = exponent + places + 1;
  const bool roundUp = nextIndex >= 0 && nextIndex < static_cast<int>(digits.size()) && digits[nextIndex] >= '5';
  if (roundUp) {
    int i = static_cast<int>(out.size()) - 1;
    while (i >= 0 && out[i] == '9') out[i--] = '0';
    if (i >= 0)
      ++out[i];
    else
      out.insert(out.begin(), '1');
  }
  // Leading zeros of the whole part, all but the one before the point.
  const int wholeLength = static_cast<int>(out.size()) - places;
  int drop = 0;
  while (drop < wholeLength - 1 && out[drop] == '0') ++drop;
  std::string whole = out.substr(drop, wholeLength - drop);
  if (places == 0) return whole;
  return whole + "." + out.substr(wholeLength);
}

// The text FixedFromDigits(ShortestDigits(value)) gives, found without the
// digit search when the value is small enough against the last place: when
// the number of places-decimal units nearest the value stands for the same
// 6-byte real, it is the shortest such decimal, since any other lies a whole
// unit away, many times the real's spacing there; so its digits are those
// the search would find, and nothing is left to round. The text's length at
// out (room for 24 bytes), or 0 when the search is needed.
size_t FixedByScaling(double magnitude, int places, char* out) {
  static constexpr double PowersOfTen[MaxPlaces + 1] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11};
  static constexpr uint64_t IntegerPowersOfTen[MaxPlaces + 1] = {
      1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000, 10000000000, 100000000000};
  const double scale = PowersOfTen[places];
  // At most 2^32 units: the spacing of 6-byte reals is then below a
  // sixty-fourth of a unit.
  if (!(magnitude * scale < 4294967296.0)) return 0;
  const double units = std::nearbyint(magnitude * scale);
  if (units == 0.0) return 0;
  double target = magnitude, back = units / scale, backRounded = back;
  if (!RoundToReal48(magnitude, target)) target = magnitude;
  if (!RoundToReal48(back, backRounded) || backRounded != target) return 0;
  const auto whole = static_cast<uint64_t>(units);
  char* end = std::to_chars(out, out + 24, whole / IntegerPowersOfTen[places]).ptr;
  if (places > 0) {
    *end++ = '.';
    uint64_t fraction = whole % IntegerPowersOfTen[places];
    for (int i = places - 1; i >= 0; --i, fraction /= 10) end[i] = static_cast<char>('0' + fraction % 10);
    end += places;
  }
  return static_cast<size_t>(end - out);
}

// Signed decimal integer: optional sign, then digits only, nothing else.
template <typename T>
T IntegerOfText(const std::string& text) {
  const char* first = text.data();
  const char* last = text.data() + text.size();
  bool negative = false;
  if (first != last && (*first == '+' || *first == '-')) {
    negative = *first == '-';
    ++first;
  }
  if (first == last || *first < '0' || *first > '9') return 0;
  int64_t magnitude = 0;
  auto [end, ec] = std::from_chars(first, last, magnitude);
  if (ec != std::errc() || end != last) return 0;
  const int64_t value = negative ? -magnitude : magnitude;
  if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max()) return 0;
  return static_cast<T>(value);
}

}  // namespace

std::string LongToText(int32_t n) {
  char buffer[16];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, n);
  (void)ec;
  return std::string(buffer, end);
}

int16_t TextToInt(const std::string& text) { return IntegerOfText<int16_t>(text); }

int32_t TextToLong(const std::string& text) { return IntegerOfText<int32_t>(text); }

bool ParseDecimal(const std::string& text, double& value) {
  size_t i = 0;
  const size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const size_t numberStart = i;
  auto isDigit = [&](size_t k) { return k < n && text[k] >= '0' && text[k] <= '9'; };
  if (!isDigit(i)) return false;
  while (isDigit(i)) ++i;
  if (i < n && text[i] == '.') {
    ++i;
    if (!isDigit(i)) return false;
    while (isDigit(i)) ++i;
  }
  if (i < n && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    if (!isDigit(i)) return false;
    while (isDigit(i)) ++i;
  }
  if (i != n) return false;
  // from_chars takes no '+' anywhere but in the exponent, and the sign was
  // taken off above.
  double magnitude = 0.0;
  auto [end, ec] = std::from_chars(text.data() + numberStart, text.data() + n, magnitude, std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    // Too small rounds to zero; too large is no number.
    const auto e = text.find_first_of("Ee", numberStart);
    if (e != std::string::npos && e + 1 < n && text[e + 1] == '-') {
      value = negative ? -0.0 : 0.0;
      return true;
    }
    return false;
  }
  if (ec != std::errc() || end != text.data() + n) return false;
  value = negative ? -magnitude : magnitude;
  return true;
}

double TextToReal(const std::string& text) {
  std::string t = text;
  if (!t.empty() && t[0] == '.')
    t.insert(0, 1, '0');
  else if (t.size() >= 2 && t[0] == '-' && t[1] == '.')
    t.insert(1, 1, '0');
  if (!t.empty() && t.back() == '.') t.pop_back();
  double value = 0.0;
  if (!ParseDecimal(t, value)) return 0.0;
  double rounded = 0.0;
  if (!RoundToReal48(value, rounded)) return 0.0;
  return rounded == 0.0 ? 0.0 : rounded;
}

// The digit search, for any value.
static std::string SearchedRealText(double value, int places) {
  const bool trim = places == 255;
  places = trim ? MaxPlaces : std::clamp(places, 0, MaxPlaces);
  if (!std::isfinite(value)) value = 0.0;
  std::string text;
  bool negative = false;
  if (value == 0.0) {
    text = FixedFromDigits("0", 0, places);
  } else {
    negative = value < 0;
    std::string digits;
    int exponent = 0;
    ShortestDigits(std::fabs(value), digits, exponent);
    text = FixedFromDigits(digits, exponent, places);
    // A value that rounds to nothing shows no sign.
    if (text.find_first_not_of("0.") == std::string::npos) negative = false;
  }
  if (trim && text.find('.') != std::string::npos) {
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
  }
  return negative ? "-" + text : text;
}

// The text of a value that is not 0 found by scaling, sign included, at out
// (room for 32 bytes): its length, or 0 when the digit search is needed.
static size_t ScaledRealText(double value, int places, char* out) {
  // A value that is not 0 and scales to a whole number of units is never
  // shown as 0, so it keeps its sign.
  if (places < 0 || places > MaxPlaces || !std::isfinite(value) || value == 0.0) return 0;
  char* p = out;
  if (value < 0) *p++ = '-';
  const size_t n = FixedByScaling(std::fabs(value), places, p);
  return n == 0 ? 0 : static_cast<size_t>(p - out) + n;
}

size_t RealToChars(double value, int places, char* out) {
  if (const size_t n = ScaledRealText(value, places, out)) return n;
  const std::string text = SearchedRealText(value, places);
  const size_t n = std::min(text.size(), RealTextRoom);
  std::memcpy(out, text.data(), n);
  return n;
}

std::string RealToText(double value, int places) {
  char text[32];
  if (const size_t n = ScaledRealText(value, places, text)) return std::string(text, n);
  return SearchedRealText(value, places);
}
