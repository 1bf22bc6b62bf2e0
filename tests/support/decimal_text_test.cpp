// Amounts as people write them in files, and the texts the export writes.
#include "support/decimal_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <random>
#include <string>

namespace {

TEST(DecimalText, AmountsAsSpreadsheetsAndPeopleWriteThem) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"12.50", 12.5},
      {"12.5", 12.5},
      {"12", 12},
      {"12.", 12},
      {".5", 0.5},
      {"$12.50", 12.5},
      {" $12.50 ", 12.5},
      {"$1,234.50", 1234.5},
      {"1,234,567", 1234567},
      {"-5.00", -5},
      {"-$5.00", -5},
      {"$-5.00", -5},
      {"+3", 3},
      {"0", 0},
      {"0.00", 0},
      {"1.5E3", 1500},
      {"2e-2", 0.02},
      {"  7.25\t", 7.25},
      {"100000.00", 100000},
      {"1e-400", 0},  // far below what a card holds: zero
  };
  for (const auto& c : cases) {
    const auto value = ReadDecimalText(c.text);
    ASSERT_TRUE(value) << c.text;
    EXPECT_EQ(*value, c.value) << c.text;
  }
}

// Every amount of up to seventeen digits, with or without a point, a sign
// or leading zeros, reads as the very double the standard library reads
// from the same digits.
TEST(DecimalText, EveryAmountReadsAsTheLibraryReadsItsDigits) {
  std::mt19937_64 random(1234);
  for (int round = 0; round < 200000; ++round) {
    std::string text = random() % 4 == 0 ? "-" : "";
    const int digits = 1 + static_cast<int>(random() % 17);
    const int point = static_cast<int>(random() % (digits + 1));
    for (int i = 0; i < digits; ++i) {
      if (i == point && i > 0) text += '.';
      text += static_cast<char>('0' + random() % 10);
    }
    double expected = 0;
    std::from_chars(text.data(), text.data() + text.size(), expected);
    const std::optional<double> read = ReadDecimalText(text);
    ASSERT_TRUE(read.has_value()) << text;
    ASSERT_EQ(std::signbit(*read), std::signbit(expected)) << text;
    ASSERT_EQ(*read, expected) << text;
  }
}

TEST(DecimalText, TextsThatAreNoAmount) {
  for (const char* text :
       {"",    " ",   "$",   "-",  ".",  "abc", "12,50", "1,23", "1,2345", ",123",  "12.5.0", "1e",
        "1e+", "$$5", "--5", "5-", "5$", "$ 5", "inf",   "nan",  "0x10",   "1 000", "1e400",  "12.50 EUR"})
    EXPECT_FALSE(ReadDecimalText(text)) << text;
}

// Files set apart by semicolons or tabs come from spreadsheets that may mark
// decimals with a comma; what could be read two ways is not read at all.
TEST(DecimalText, AmountsWhoseDecimalsMayBeMarkedByAComma) {
  const struct {
    const char* text;
    std::optional<double> value;
    bool ambiguous;
  } cases[] = {
      {"12,50", 12.5, false},
      {"12.50", 12.5, false},
      {"0,5", 0.5, false},
      {",5", 0.5, false},
      {"-3,1", -3.1, false},
      {"$12,5", 12.5, false},
      {"1234,567", 1234.567, false},
      {"0,125", 0.125, false},
      {"1.234,50", 1234.5, false},
      {"1,234.50", 1234.5, false},
      {"1.234.567", 1234567, false},
      {"1,234,567", 1234567, false},
      {"1.234.567,89", 1234567.89, false},
      {"12", 12, false},
      {" 7,25\t", 7.25, false},
      {"1,5E3", 1500, false},
      {"1,250", std::nullopt, true},
      {"1.250", std::nullopt, true},
      {"-$999,000", std::nullopt, true},
      {"1.23,45", std::nullopt, false},  // thousands not in groups of three
      {"1,2,3", std::nullopt, false},
      {"12,50 EUR", std::nullopt, false},
      {"", std::nullopt, false},
      {"1,234,5", std::nullopt, false},
  };
  for (const auto& c : cases) {
    bool ambiguous = !c.ambiguous;
    EXPECT_EQ(ReadDecimalTextEitherMark(c.text, ambiguous), c.value) << c.text;
    EXPECT_EQ(ambiguous, c.ambiguous) << c.text;
  }
}

TEST(DecimalText, FixedPlacesAndTheShortestExactText) {
  EXPECT_EQ(FixedDecimalText(12.5, 2), "12.50");
  EXPECT_EQ(FixedDecimalText(-0.01, 2), "-0.01");
  EXPECT_EQ(FixedDecimalText(1234567.891, 2), "1234567.89");
  EXPECT_EQ(FixedDecimalText(1e20, 2), "100000000000000000000.00") << "no exponent, however large";
  std::mt19937_64 random(7);
  for (int i = 0; i < 2000; ++i) {
    // The shift leaves 53 bits, which a double holds exactly, and the exponent runs from -180 to
    // 59, so values range from tiny fractions to just under 2 to the power 112.
    const double v = std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 240) - 180);
    const std::string text = ShortestDecimalText(v);
    EXPECT_EQ(text.find_first_of("eE"), std::string::npos) << text;
    const auto back = ReadDecimalText(text);
    ASSERT_TRUE(back) << text;
    EXPECT_EQ(*back, v) << text;
  }
}

}  // namespace

namespace {

TEST(DecimalText, CountsForMessagesSetOffTheirThousands) {
  const struct {
    uint64_t n;
    const char* text;
  } cases[] = {
      {0, "0 cards"},          {1, "1 card"},           {999, "999 cards"},        {1000, "1,000 cards"},
      {12345, "12,345 cards"}, {65535, "65,535 cards"}, {999999, "999,999 cards"}, {1234567, "1,234,567 cards"}};
  for (const auto& c : cases) EXPECT_EQ(CountOf(c.n, "card", "cards"), c.text);
}

}  // namespace
