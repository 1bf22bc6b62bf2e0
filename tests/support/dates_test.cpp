#include "support/dates.h"

#include <gtest/gtest.h>

#include "platform/clock.h"

namespace {

// One row shape serves both directions: the text is the expected output when days are written and
// the input when texts are read.
struct DayText {
  JulianDay day;
  DateFormat format;
  const char* text;
};

TEST(Dates, ADayIsWrittenInEachOfTheSixLayouts) {
  const DayText cases[] = {
      {32865, 1, "12/25/89"},   {32865, 2, "12/25/1989"}, {32865, 3, "12/89"},      {32865, 4, "12/1989"},
      {32865, 5, "25/12/89"},   {32865, 6, "25/12/1989"}, {0, 1, "  /  /  "},       {0, 2, "  /  /    "},
      {0, 3, "  /  "},          {0, 4, "  /    "},        {0, 5, "  /  /  "},       {0, 6, "  /  /    "},
      {1, 2, "01/02/1900"},     {30, 2, "01/31/1900"},    {31, 2, "02/01/1900"},    {58, 2, "02/28/1900"},
      {59, 2, "03/01/1900"},    {36524, 1, "01/01/00"},   {36583, 2, "02/29/2000"}, {65378, 2, "12/31/2078"},
      {65535, 2, "06/06/2079"},
  };
  for (const auto& c : cases) EXPECT_EQ(DayToDateText(c.day, c.format), c.text) << c.day << " format " << int(c.format);
}

TEST(Dates, DateTextsGiveTheirDayNumbers) {
  const DayText cases[] = {
      {32865, 2, "12/25/1989"},
      {36583, 2, "02/29/2000"},
      {36524, 1, "01/01/00"},
      {65378, 2, "12/31/2078"},
      {0, 2, "01/01/1900"},
      {58, 2, "02/28/1900"},
      {59, 2, "03/01/1900"},
      {32865, 6, "25/12/1989"},
      {32865, 5, "25/12/89"},
      // Without a day the first of the month is meant.
      {32841, 4, "12/1989"},
      {32841, 3, "12/89"},
      // The blank template is not day 0: month 0 of the year 2000.
      {36492, 2, "  /  /    "},
      // A four-digit year read as two digits: 19 becomes 2019.
      {43822, 1, "12/25/1989"},
      // Digits are counted, not characters.
      {32865, 2, "12-25-1989"},
      {32865, 2, " 12/25/1989 "},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DateTextToDay(c.text, c.format), c.day) << c.text << " format " << int(c.format);
  EXPECT_EQ(DayToDateText(43822, 2), "12/25/2019");
}

TEST(Dates, EveryDayConvertsBothWays) {
  // The counter is wider than 16 bits because a 16-bit one would wrap to 0 after 65535 and the
  // loop would never end. It starts at 1 because day 0 is written as blanks.
  for (uint32_t n = 1; n <= 65535; ++n) {
    const auto day = static_cast<JulianDay>(n);
    const std::string text = DayToDateText(day, 2);
    // Day 65378 is 12/31/2078, the last day the validity check has to accept; later days must
    // still convert, so the rest of the loop runs for them too.
    ASSERT_TRUE(IsValidDateText(text, 2) || n > 65378) << n << " " << text;
    ASSERT_EQ(DateTextToDay(text, 2), day) << text;
    ASSERT_EQ(DateTextToDay(DayToDateText(day, 6), 6), day) << n;
    ASSERT_EQ(DayToDateText(day, 6), text.substr(3, 2) + "/" + text.substr(0, 2) + "/" + text.substr(6)) << n;
    // Two-digit years name 1978 to 2077.
    const int year = std::stoi(text.substr(6));
    // Outside these years the short layouts name another century: 01/01/1977 is written 01/01/77,
    // which reads back as 2077.
    if (year >= 1978 && year <= 2077) {
      ASSERT_EQ(DateTextToDay(DayToDateText(day, 1), 1), day) << n;
      ASSERT_EQ(DateTextToDay(DayToDateText(day, 5), 5), day) << n;
    }
    // Month layouts give the first of the month.
    const JulianDay first = DateTextToDay(text.substr(0, 2) + "/01/" + text.substr(6), 2);
    ASSERT_EQ(DateTextToDay(DayToDateText(day, 4), 4), first) << n;
  }
}

TEST(Dates, ValidityOfDateTexts) {
  struct Case {
    const char* text;
    DateFormat format;
    bool valid;
  };
  // Years run from 1900 to 2078, so 01/01/2079 is refused although it has a day number. The short
  // years go through the window first: 02/29/00 is in 2000, a leap year, and 02/29/78 is in 1978,
  // which is not.
  const Case cases[] = {
      {"02/29/1900", 2, false}, {"02/29/2000", 2, true},  {"04/31/1999", 2, false}, {"12/31/2078", 2, true},
      {"01/01/2079", 2, false}, {"13/01/1990", 2, false}, {"00/10/1990", 2, false}, {"10/00/1990", 2, false},
      {"10/32/1990", 2, false}, {"01/01/1900", 2, true},  {"01/01/1899", 2, false}, {"02/28/1999", 2, true},
      {"02/29/1999", 2, false}, {"02/29/1996", 2, true},  {"06/30/1990", 2, true},  {"06/31/1990", 2, false},
      {"31/12/1990", 6, true},  {"12/31/1990", 6, false}, {"02/29/00", 1, true},    {"02/29/78", 1, false},
      {"02/1990", 4, true},     {"13/1990", 4, false},    {"  /  /    ", 2, false}, {"", 2, false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidDateText(c.text, c.format), c.valid) << c.text;
}

TEST(Dates, TwoDigitYearsFallIn1978To2077) {
  EXPECT_EQ(YearOfText("01/01/77", 1), 2077);
  EXPECT_EQ(YearOfText("01/01/78", 1), 1978);
  EXPECT_EQ(YearOfText("01/01/00", 1), 2000);
  // In a four-digit layout 999 comes out 1900 higher, as 2899, while 1000 is kept as it stands.
  EXPECT_EQ(YearOfText("01/01/0999", 2), 2899);
  EXPECT_EQ(YearOfText("01/01/1000", 2), 1000);
  EXPECT_EQ(YearOfText("01/89", 3), 1989);
  EXPECT_EQ(YearOfText("01/2001", 4), 2001);
  EXPECT_EQ(DayOfText("25/12/1989", 6), 25);
  EXPECT_EQ(MonthOfText("25/12/1989", 6), 12);
  EXPECT_EQ(DayOfText("12/1989", 4), 1);
}

TEST(Dates, FormatDateFitsTheYearToTheLayout) {
  // The arguments are day, month, year and layout. Writing a short year keeps just the last two
  // digits, so 1850 gives 50, whereas a short year put into a long layout gets its century: 89
  // becomes 1989 and 5 becomes 2005.
  EXPECT_EQ(FormatDate(1, 1, 2000, 1), "01/01/00");
  EXPECT_EQ(FormatDate(5, 3, 1999, 1), "03/05/99");
  EXPECT_EQ(FormatDate(5, 3, 1900, 5), "05/03/00");
  EXPECT_EQ(FormatDate(5, 3, 1850, 1), "03/05/50");
  EXPECT_EQ(FormatDate(5, 3, 89, 3), "03/89");
  EXPECT_EQ(FormatDate(1, 1, 89, 2), "01/01/1989");
  EXPECT_EQ(FormatDate(1, 1, 5, 2), "01/01/2005");
  EXPECT_EQ(FormatDate(9, 11, 1989, 6), "09/11/1989");
}

TEST(Dates, DigitHelpers) {
  // Digits are counted from 1 and separators are skipped. This text has six digits, so asking for
  // the seventh gives the last character, whatever it is; two lines below that is a slash.
  EXPECT_EQ(NthDigit("12/25/89", 7), '9');
  EXPECT_EQ(NthDigit("12/25/89", 3), '2');
  EXPECT_EQ(NthDigit("12/25/8/", 7), '/');
  EXPECT_EQ(NthDigit("", 1), '\0');
  EXPECT_EQ(NthDigit("a1b2", 2), '2');
  EXPECT_EQ(DigitsOnly("12/25/1989"), "12251989");
  EXPECT_EQ(DigitsOnly("  /  /    "), "");
}

TEST(Dates, TodayPassesThroughATwoDigitYear) {
  struct Case {
    int year, month, day;
    JulianDay expected;
  };
  const Case cases[] = {
      {1989, 12, 25, 32865},
      {2000, 1, 1, 36524},
      {2026, 12, 22, 46376},
      {1978, 1, 1, 28489},
      {2077, 12, 31, 65013},
      // Outside the window the year with the same last two digits inside it.
      {1977, 6, 15, DateTextToDay("06/15/2077", 2)},
      {2078, 1, 1, 28489},
  };
  for (const auto& c : cases) {
    platform::SetFixedToday(c.year, c.month, c.day);
    EXPECT_EQ(TodayDay(), c.expected) << c.year << "-" << c.month << "-" << c.day;
  }
  platform::ClearFixedToday();
  EXPECT_EQ(DayToDateText(46376, 2), "12/22/2026");
  EXPECT_EQ(DayToDateText(28489, 2), "01/01/1978");
  EXPECT_EQ(DayToDateText(65013, 2), "12/31/2077");
}

}  // namespace
