// Day numbers (JulianDay: days since 1 January 1900, 0 = no date) and the six
// date text layouts.
#pragma once
#include <cstdint>
#include <string>

using JulianDay = uint16_t;
using DateFormat = uint8_t;  // 1 MM/DD/YY, 2 MM/DD/YYYY, 3 MM/YY, 4 MM/YYYY, 5 DD/MM/YY, 6 DD/MM/YYYY

JulianDay DateTextToDay(const std::string& text, DateFormat format);
std::string DayToDateText(JulianDay day, DateFormat format);
bool IsValidDateText(const std::string& text, DateFormat format);
JulianDay TodayDay();
std::string FormatDate(int day, int month, int year, DateFormat format);
uint16_t DayOfText(const std::string& text, DateFormat format);
uint16_t MonthOfText(const std::string& text, DateFormat format);
uint16_t YearOfText(const std::string& text, DateFormat format);
char NthDigit(const std::string& text, int n);
std::string DigitsOnly(const std::string& text);
// The blank template of a format ("  /  /    " for format 2).
std::string BlankDateTemplate(DateFormat format);
