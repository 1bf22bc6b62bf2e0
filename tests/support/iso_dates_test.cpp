// Dates as other programs write them: every day the card holds has an ISO
// text that reads back as that day, and the spreadsheet's month-first form
// is read too.
#include "support/iso_dates.h"

#include <gtest/gtest.h>

#include "support/dates.h"

namespace {

std::string IsoTextOf(JulianDay day) {
  char text[10];
  return std::string(text, WriteIsoDate(day, text));
}

TEST(IsoDates, EveryDayReadsBackAndAgreesWithTheCardScreensDate) {
  for (uint32_t day = 1; day <= 65535; ++day) {
    const std::string iso = IsoTextOf(static_cast<JulianDay>(day));
    const std::string shown = DayToDateText(static_cast<JulianDay>(day), 2);  // MM/DD/YYYY
    ASSERT_EQ(iso, shown.substr(6, 4) + "-" + shown.substr(0, 2) + "-" + shown.substr(3, 2)) << day;
    JulianDay back = 0;
    std::string reason;
    ASSERT_TRUE(ReadDateText(iso, back, reason)) << iso;
    ASSERT_EQ(back, day) << iso;
    ASSERT_TRUE(ReadDateText(shown, back, reason)) << shown;
    ASSERT_EQ(back, day) << shown;
  }
  EXPECT_EQ(IsoTextOf(0), "") << "day 0 is no date";
}

TEST(IsoDates, DateTextsThatAreRead) {
  const struct {
    const char* text;
    JulianDay day;
  } cases[] = {
      {"1989-12-25", 32865}, {"12/25/1989", 32865}, {" 12/25/1989 ", 32865}, {"1989-1-5", 32511}, {"1/5/1989", 32511},
      {"2000-02-29", 36583}, {"2079-06-06", 65535}, {"1900-01-02", 1},       {"1900-03-01", 59},  {"1900-01-01", 0},
      {"1989/12/25", 32865}, {"1989/1/5", 32511},   {"2079/06/06", 65535},
  };
  for (const auto& c : cases) {
    JulianDay day = 1234;
    std::string reason;
    EXPECT_TRUE(ReadDateText(c.text, day, reason)) << c.text << ": " << reason;
    EXPECT_EQ(day, c.day) << c.text;
  }
}

TEST(IsoDates, TextsThatAreNoDateOfACardSayWhy) {
  const struct {
    const char* text;
    const char* reason;
  } cases[] = {
      {"", "is not a date (YYYY-MM-DD, YYYY/MM/DD or MM/DD/YYYY)"},
      {"yesterday", "is not a date (YYYY-MM-DD, YYYY/MM/DD or MM/DD/YYYY)"},
      {"13/01/1990", "is not a date (YYYY-MM-DD, YYYY/MM/DD or MM/DD/YYYY)"},
      {"02/29/1900", "is not a date (YYYY-MM-DD, YYYY/MM/DD or MM/DD/YYYY)"},
      {"1999-04-31", "is not a date (YYYY-MM-DD, YYYY/MM/DD or MM/DD/YYYY)"},
      {"1999/04/31", "is not a date (YYYY-MM-DD, YYYY/MM/DD or MM/DD/YYYY)"},
      {"1989-12/25", "is not a date (YYYY-MM-DD, YYYY/MM/DD or MM/DD/YYYY)"},
      {"12-25-1989", "is not a date (YYYY-MM-DD, YYYY/MM/DD or MM/DD/YYYY)"},
      {"1989-12-25T10:00", "is not a date (YYYY-MM-DD, YYYY/MM/DD or MM/DD/YYYY)"},
      {"1989/12/25 10:00", "is not a date (YYYY-MM-DD, YYYY/MM/DD or MM/DD/YYYY)"},
      {"25.12.1989", "is not a date (YYYY-MM-DD, YYYY/MM/DD or MM/DD/YYYY)"},
      {"1989-12-250", "is not a date (YYYY-MM-DD, YYYY/MM/DD or MM/DD/YYYY)"},
      {"12/25/89", "needs a four-digit year (save the dates as YYYY-MM-DD)"},
      {"1/5/989", "needs a four-digit year (save the dates as YYYY-MM-DD)"},
      {"89-12-25", "needs a four-digit year (save the dates as YYYY-MM-DD)"},
      {"89/12/25", "needs a four-digit year (save the dates as YYYY-MM-DD)"},
      {"1899-12-31", "is outside 1900-01-01 to 2079-06-06"},
      {"2079-06-07", "is outside 1900-01-01 to 2079-06-06"},
      {"12/31/9999", "is outside 1900-01-01 to 2079-06-06"},
  };
  for (const auto& c : cases) {
    JulianDay day = 0;
    std::string reason;
    EXPECT_FALSE(ReadDateText(c.text, day, reason)) << c.text;
    EXPECT_EQ(reason, c.reason) << c.text;
  }
}

}  // namespace
