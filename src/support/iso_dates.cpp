#include "support/iso_dates.h"

#include <algorithm>
#include <charconv>

namespace {

constexpr int FirstYear = 1900;
constexpr long LastDay = 65535;  // 6 June 2079

// Days from 1 January 1900 to the date (proleptic Gregorian calendar; 1900
// is not a leap year).
long DaysSince1900(int year, int month, int day) {
  // Counted from 1 March, so that the leap day ends the year.
  const int y = month <= 2 ? year - 1 : year;
  const int m = month <= 2 ? month + 9 : month - 3;
  const long days = 365L * y + y / 4 - y / 100 + y / 400 + (153L * m + 2) / 5 + day - 1;
  constexpr long Base = 365L * 1899 + 1899 / 4 - 1899 / 100 + 1899 / 400 + (153L * 10 + 2) / 5;  // 1 January 1900
  return days - Base;
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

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

void WriteDigits(char* at, int value, int width) {
  for (int i = width - 1; i >= 0; --i) {
    at[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
}

}  // namespace

size_t WriteIsoDate(JulianDay day, char* out) {
  if (day == 0) return 0;
  // Days from 1 March 2000 (a 400-year cycle starts there), then the
  // civil date of the proleptic Gregorian calendar.
  const long z = static_cast<long>(day) - DaysSince1900(2000, 3, 1);
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long doe = z - era * 146097;
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  const int y = static_cast<int>(yoe + era * 400 + 2000 + (m <= 2 ? 1 : 0));
  WriteDigits(out, y, 4);
  out[4] = '-';
  WriteDigits(out + 5, m, 2);
  out[7] = '-';
  WriteDigits(out + 8, d, 2);
  return 10;
}

bool ReadDateText(std::string_view text, JulianDay& day, std::string& reason) {
  std::string_view rest = Trimmed(text);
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
  int year = 0, month = 0, dayOfMonth = 0;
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
  if (!read || month < 1 || month > 12 || dayOfMonth < 1 || dayOfMonth > DaysInMonth(year, month)) {
    reason = "is not a date (YYYY-MM-DD, YYYY/MM/DD or MM/DD/YYYY)";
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
