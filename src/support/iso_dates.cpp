#include "support/iso_dates.h"

#include <algorithm>
#include <charconv>

namespace {

constexpr int FirstYear = 1900;
constexpr long LastDay = 65535;  // 6 June 2079
constexpr const char* NotADate = "is not a date (YYYY-MM-DD, YYYY/MM/DD or MM/DD/YYYY)";

// Days from 1 January 1900 to the date (proleptic Gregorian calendar; 1900
// is not a leap year).
long DaysSince1900(int year, int month, int day) {
  // Counted from 1 March, so that the leap day ends the year.
  const int y = month <= 2 ? year - 1 : year;
  const int m = month <= 2 ? month + 9 : month - 3;
  // (153 * m + 2) / 5 is the number of days before month m, with March as 0: 0, 31, 61 and so on.
  const long days = 365L * y + y / 4 - y / 100 + y / 400 + (153L * m + 2) / 5 + day - 1;
  constexpr long Base = 365L * 1899 + 1899 / 4 - 1899 / 100 + 1899 / 400 + (153L * 10 + 2) / 5;  // 1 January 1900
  return days - Base;
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1 to 12, since it indexes the table.
int DaysInMonth(int year, int month) {
  static constexpr int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : Days[month - 1];
}

std::string_view Trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// A run of digits of minLength..maxLength at the front of text, taken off it.
bool TakeNumber(std::string_view& text, size_t minLength, size_t maxLength, int& value) {
  size_t length = 0;
  while (length < text.size() && text[length] >= '0' && text[length] <= '9') ++length;
  // The whole run of digits is measured, so "123" fails a maximum of 2 instead of leaving "3"
  // behind. On failure text and value are unchanged.
  if (length < minLength || length > maxLength) return false;
  std::from_chars(text.data(), text.data() + length, value);
  text.remove_prefix(length);
  return true;
}

bool TakeChar(std::string_view& text, char c) {
  if (text.empty() || text.front() != c) return false;
  text.remove_prefix(1);
  return true;
}

// The number of the digits text[from, from + count), or -1 when one is no digit.
int DigitsAt(std::string_view text, size_t from, size_t count) {
  int value = 0;
  for (size_t i = from; i < from + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// The date of a text written YYYY-MM-DD with every digit there, as most
// files write them, read at once: false for any other text.
bool ReadFullIsoDate(std::string_view text, int& year, int& month, int& day) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  year = DigitsAt(text, 0, 4);
  month = DigitsAt(text, 5, 2);
  day = DigitsAt(text, 8, 2);
  return year >= 0 && month >= 0 && day >= 0;
}

void WriteDigits(char* at, int value, int width) {
  for (int i = width - 1; i >= 0; --i) {
    at[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
}

// The day of a date whose three numbers were read: false with the reason
// for one that is no date, or none the cards can hold.
bool DayOfDate(int year, int month, int dayOfMonth, JulianDay& day, std::string& reason) {
  if (month < 1 || month > 12 || dayOfMonth < 1 || dayOfMonth > DaysInMonth(year, month)) {
    reason = NotADate;
    return false;
  }
  const long n = year < FirstYear ? -1 : DaysSince1900(year, month, dayOfMonth);
  if (n < 0 || n > LastDay) {
    reason = "is outside 1900-01-01 to 2079-06-06";
    return false;
  }
  day = static_cast<JulianDay>(n);
  return true;
}

constexpr int LastYear = 2079;

// The day each year from 1900 to 2080 begins on, and the first day of each
// month of a year of 365 days and of one of 366, counted from 0.
struct CalendarTables {
  uint16_t yearStart[LastYear - FirstYear + 2];
  uint16_t monthStart[2][13];
};

constexpr CalendarTables MakeCalendarTables() {
  CalendarTables t{};
  long start = 0;
  for (int year = FirstYear; year <= LastYear + 1; ++year) {
    t.yearStart[year - FirstYear] = static_cast<uint16_t>(start <= LastDay ? start : LastDay);
    start += (year % 4 == 0 && year % 100 != 0) || year % 400 == 0 ? 366 : 365;
  }
  constexpr int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int leap = 0; leap < 2; ++leap)
    for (int m = 0; m < 12; ++m)
      t.monthStart[leap][m + 1] = static_cast<uint16_t>(t.monthStart[leap][m] + Days[m] + (m == 1 ? leap : 0));
  return t;
}

constexpr CalendarTables Calendar = MakeCalendarTables();

void WriteTwoDigits(char* at, int value) {
  at[0] = static_cast<char>('0' + value / 10);
  at[1] = static_cast<char>('0' + value % 10);
}

}  // namespace

size_t WriteIsoDate(JulianDay day, char* out) {
  if (day == 0) return 0;
  // A year is at least 365 days, so day / 365 is never before its year,
  // and at most a year after it.
  int year = day / 365;
  if (Calendar.yearStart[year] > day) --year;
  const int dayOfYear = day - Calendar.yearStart[year];
  year += FirstYear;
  const uint16_t* months = Calendar.monthStart[IsLeapYear(year) ? 1 : 0];
  int month = 1;
  while (months[month] <= dayOfYear) ++month;
  WriteDigits(out, year, 4);
  out[4] = '-';
  WriteTwoDigits(out + 5, month);
  out[7] = '-';
  WriteTwoDigits(out + 8, dayOfYear - months[month - 1] + 1);
  return 10;
}

bool ReadDateText(std::string_view text, JulianDay& day, std::string& reason) {
  std::string_view rest = Trimmed(text);
  int year = 0, month = 0, dayOfMonth = 0;
  if (ReadFullIsoDate(rest, year, month, dayOfMonth)) return DayOfDate(year, month, dayOfMonth, day, reason);
  // Three numbers set apart by the same mark, "-" or "/".
  const size_t firstLength = std::min(rest.find_first_not_of("0123456789"), rest.size());
  const char mark = firstLength < rest.size() ? rest[firstLength] : '\0';
  int first = 0, second = 0, third = 0;
  size_t thirdLength = 0;
  bool read = (mark == '-' || mark == '/') && TakeNumber(rest, 1, 4, first) && TakeChar(rest, mark) &&
              TakeNumber(rest, 1, 2, second) && TakeChar(rest, mark);
  if (read) {
    thirdLength = std::min(rest.find_first_not_of("0123456789"), rest.size());
    read = TakeNumber(rest, 1, 4, third) && rest.empty();
  }
  if (read && firstLength == 4) {
    year = first;
    month = second;
    dayOfMonth = third;
    read = thirdLength <= 2;
  } else if (read && mark == '/' && firstLength <= 2 && thirdLength == 4) {
    month = first;
    dayOfMonth = second;
    year = third;
  } else if (read && firstLength <= 2 && thirdLength < 4) {
    reason = "needs a four-digit year (save the dates as YYYY-MM-DD)";
    return false;
  } else {
    read = false;
  }
  if (!read) {
    reason = NotADate;
    return false;
  }
  return DayOfDate(year, month, dayOfMonth, day, reason);
}
