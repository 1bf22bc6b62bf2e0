// Day numbers and date texts. A date text is read by digit position, not by
// character position: the n-th digit of "12/25/1989" is found by skipping
// everything that is not a digit, so blanks and separators never count.
#include "support/dates.h"

#include <algorithm>
#include <charconv>

#include "platform/clock.h"
#include "support/number_text.h"

namespace {

bool IsTwoDigitYearFormat(DateFormat format) { return format == 1 || format == 3 || format == 5; }
bool HasNoDay(DateFormat format) { return format == 3 || format == 4; }

// The digits at positions first..last joined and read as a number (0 when
// they do not form one).
uint16_t DigitsValue(const std::string& text, int first, int last) {
  std::string digits;
  for (int n = first; n <= last; ++n) digits += NthDigit(text, n);
  return static_cast<uint16_t>(TextToInt(digits));
}

// n with a 0 before it when below 10, at most its first four characters.
void AppendTwoDigitText(std::string& out, int n) {
  // The sign and ten digits of an int, plus the leading 0, fit in 16 bytes, so to_chars has room
  // for whatever n it gets.
  char digits[16];
  char* p = digits;
  if (n < 10) *p++ = '0';
  p = std::to_chars(p, digits + sizeof digits, n).ptr;
  out.append(digits, std::min<size_t>(static_cast<size_t>(p - digits), 4));
}

}  // namespace

// Positions count from 1. A text with fewer than n digits gives its last character, digit or not,
// and an empty one gives '\0', so a blank template yields blanks here.
char NthDigit(const std::string& text, int n) {
  if (text.empty()) return '\0';
  int seen = 0;
  for (char c : text) {
    if (c >= '0' && c <= '9' && ++seen == n) return c;
  }
  return text.back();
}

std::string DigitsOnly(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c >= '0' && c <= '9') out += c;
  return out;
}

uint16_t DayOfText(const std::string& text, DateFormat format) {
  switch (format) {
    case 1:
    case 2: return DigitsValue(text, 3, 4);
    case 5:
    case 6: return DigitsValue(text, 1, 2);
    // Formats 3 and 4 hold no day, so their dates stand for the first of the month.
    default: return static_cast<uint16_t>(TextToInt("01"));
  }
}

uint16_t MonthOfText(const std::string& text, DateFormat format) {
  if (format == 5 || format == 6) return DigitsValue(text, 3, 4);
  return DigitsValue(text, 1, 2);
}

uint16_t YearOfText(const std::string& text, DateFormat format) {
  uint16_t y = 0;
  switch (format) {
    case 1:
    case 5: y = DigitsValue(text, 5, 6); break;
    case 2:
    case 6: y = DigitsValue(text, 5, 8); break;
    case 3: y = DigitsValue(text, 3, 4); break;
    default: y = DigitsValue(text, 3, 6); break;
  }
  // Two-digit years run from 1978 to 2077: "78" gives 1978 and "77" gives 2077. DayToDateText and
  // FormatDate rely on the same window when a short text is read back.
  if (y < 78) return static_cast<uint16_t>(y + 2000);
  if (y < 1000) return static_cast<uint16_t>(y + 1900);
  return y;
}

// Does not check the date; IsValidDateText does that. 1 January 1900 comes out as 0, the number
// that also means no date.
JulianDay DateTextToDay(const std::string& text, DateFormat format) {
  int32_t d = DayOfText(text, format);
  int32_t m = MonthOfText(text, format);
  int32_t y = YearOfText(text, format);
  // The formula below counts years from March, which would put these two months in 1899, so they
  // are numbered directly: 1 February 1900 is 31.
  if (y == 1900 && m <= 2) return static_cast<JulianDay>(m == 1 ? d - 1 : d + 30);
  if (m <= 2) {
    m += 9;
    y -= 1;
  } else {
    m -= 3;
  }
  // With March as month 0 the leap day falls at the end of the year, and 1461 / 4 adds it every
  // fourth year. For 12/25/1989, m is 9 and the sum is 32507 + 275 + 25 + 58 = 32865.
  const int32_t day = (y - 1900) * 1461 / 4 + (153 * m + 2) / 5 + d + 58;
  return static_cast<JulianDay>(day);
}

std::string BlankDateTemplate(DateFormat format) {
  switch (format) {
    case 1:
    case 5: return "  /  /  ";
    case 3: return "  /  ";
    case 4: return "  /    ";
    default: return "  /  /    ";
  }
}

std::string DayToDateText(JulianDay day, DateFormat format) {
  if (day == 0) return BlankDateTemplate(format);
  // January and February 1900 again stand outside the March-based formula: day 30 is 31 January,
  // day 58 is 28 February.
  if (day <= 58) {
    if (day <= 30) return FormatDate(day + 1, 1, 1900, format);
    return FormatDate(day - 30, 2, 1900, format);
  }
  // Undoes the formula of DateTextToDay. Day 32865 gives t = 131227, y = 89, r = 1497, m = 9 and d
  // = 25, which is 25 December 1989. An m of 10 or 11 is January or February of the next calendar
  // year.
  const int32_t t = 4 * static_cast<int32_t>(day) - 233;
  const int32_t y = t / 1461;
  const int32_t r = (t % 1461) / 4 * 5 + 2;
  const int32_t m = r / 153;
  const int32_t d = (r % 153) / 5 + 1;
  int32_t year = y + 1900;
  int32_t month;
  if (m < 10) {
    month = m + 3;
  } else {
    month = m - 9;
    year += 1;
  }
  return FormatDate(d, month, year, format);
}

std::string FormatDate(int day, int month, int year, DateFormat format) {
  int y = year;
  if (IsTwoDigitYearFormat(format)) {
    if (y > 99) {
      if (y >= 2000) {
        y -= 2000;
      } else if (y >= 1901 && y <= 1999) {
        y -= 1900;
      } else {
        y %= 100;
      }
    }
  } else if (y < 1900) {
    y += (y >= 78) ? 1900 : 2000;
  }
  // Built in place: printing and exporting format a date for every card.
  std::string text;
  text.reserve(14);
  const auto put = [&](int n, bool slash) {
    AppendTwoDigitText(text, n);
    if (slash) text += '/';
  };
  switch (format) {
    case 1:
    case 2:
      put(month, true);
      put(day, true);
      break;
    case 3:
    case 4: put(month, true); break;
    default:
      put(day, true);
      put(month, true);
      break;
  }
  put(y, false);
  return text;
}

bool IsValidDateText(const std::string& text, DateFormat format) {
  const int d = HasNoDay(format) ? 1 : DayOfText(text, format);
  const int m = MonthOfText(text, format);
  const int y = YearOfText(text, format);
  if (d < 1 || d > 31 || m < 1 || m > 12) return false;
  // 2078 is the last full year whose day numbers fit in the 16 bits of a JulianDay.
  if ((y >= 100 && y <= 1899) || y > 2078) return false;
  switch (m) {
    case 4:
    case 6:
    case 9:
    case 11: return d <= 30;
    // Within the accepted years only 1900 breaks the every-fourth-year rule; 2000 is a leap year.
    case 2: return d <= 28 || (d == 29 && y != 1900 && y != 0 && y % 4 == 0);
    default: return true;
  }
}

JulianDay TodayDay() {
  const platform::CalendarDate today = platform::Today();
  // Passes through a two-digit year, so the result holds for clock years 1978 to 2077.
  return DateTextToDay(FormatDate(today.day, today.month, today.year, 1), 1);
}
