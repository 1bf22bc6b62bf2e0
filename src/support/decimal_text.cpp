#include "support/decimal_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view Trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// The integer digits, commas of thousands taken out; false when the commas
// are not between groups of three (so that "12,50" is never read as 1250).
bool TakeIntegerDigits(std::string_view& text, std::string& digits) {
  size_t groupLength = 0;
  bool grouped = false;
  size_t i = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (IsDigit(c)) {
      digits += c;
      ++groupLength;
    } else if (c == ',') {
      if (groupLength == 0 || (grouped ? groupLength != 3 : groupLength > 3)) return false;
      grouped = true;
      groupLength = 0;
    } else {
      break;
    }
  }
  if (grouped && groupLength != 3) return false;
  text.remove_prefix(i);
  return true;
}

// True when a number of the form [-]digits[.digits][e[+-]digits], not zero,
// is below one in size: its first significant digit stands after the point.
bool IsBelowOne(std::string_view number) {
  if (number.starts_with('-')) number.remove_prefix(1);
  const size_t e = number.find('e');
  long exponent = 0;
  if (e != std::string_view::npos) {
    std::string_view digits = number.substr(e + 1);
    const bool negative = digits.starts_with('-');
    if (negative || digits.starts_with('+')) digits.remove_prefix(1);
    // An exponent too long to read is far beyond any value held.
    if (digits.size() > 6) return negative;
    std::from_chars(digits.data(), digits.data() + digits.size(), exponent);
    if (negative) exponent = -exponent;
    number = number.substr(0, e);
  }
  const size_t point = std::min(number.find('.'), number.size());
  const size_t first = number.find_first_of("123456789");
  if (first == std::string_view::npos) return true;
  const long position = first < point ? static_cast<long>(point - first) - 1 : -static_cast<long>(first - point);
  return position + exponent < 0;
}

// True when the lone mark at `at` may stand between thousands: one to three
// digits before it (a sign and a "$" aside), not all zero, and exactly three after.
bool MayMarkThousands(std::string_view text, size_t at) {
  std::string_view before = text.substr(0, at), after = text.substr(at + 1);
  while (!before.empty() && (before.front() == '-' || before.front() == '+' || before.front() == '$'))
    before.remove_prefix(1);
  const auto digits = [](std::string_view part) { return std::all_of(part.begin(), part.end(), IsDigit); };
  return !before.empty() && before.size() <= 3 && digits(before) && before.find_first_not_of('0') != before.npos &&
         after.size() == 3 && digits(after);
}

// An amount written as most files write it, an optional minus, digits and
// perhaps a point and more digits ("1234.50"), fifteen digits at most: read
// at once as the whole number of its digits over the power of ten of its
// places. Both are exact doubles and the division rounds as reading the
// decimal text does, so the value is the one from_chars reads. Nothing for
// any other text.
std::optional<double> ReadPlainDecimal(std::string_view text) {
  static constexpr double PowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                           1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const bool negative = text.starts_with('-');
  size_t i = negative ? 1 : 0;
  uint64_t number = 0;
  int digits = 0, places = -1;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (IsDigit(c)) {
      number = number * 10 + static_cast<uint64_t>(c - '0');
      ++digits;
      if (places >= 0) ++places;
    } else if (c == '.' && places < 0 && digits > 0) {
      places = 0;
    } else {
      return std::nullopt;
    }
  }
  if (digits == 0 || digits > 15 || places == 0) return std::nullopt;
  const double value = static_cast<double>(number) / PowersOfTen[places < 0 ? 0 : places];
  return negative ? -value : value;
}

}  // namespace

std::optional<double> ReadDecimalTextEitherMark(std::string_view text, bool& ambiguous) {
  ambiguous = false;
  const std::string_view body = Trimmed(text);
  const size_t comma = body.rfind(','), point = body.rfind('.');
  // Whether the comma marks the decimals (and the point the thousands),
  // the other way round from ReadDecimalText.
  bool commaMarksDecimals = false;
  if (comma != body.npos && point != body.npos) {
    commaMarksDecimals = comma > point;
  } else if (comma != body.npos || point != body.npos) {
    const size_t at = comma != body.npos ? comma : point;
    const bool lone = std::count(body.begin(), body.end(), body[at]) == 1;
    if (lone && MayMarkThousands(body, at)) {
      ambiguous = true;
      return std::nullopt;
    }
    // A lone mark marks the decimals; one that stands more than once, the thousands.
    commaMarksDecimals = lone == (at == comma);
  }
  if (!commaMarksDecimals) return ReadDecimalText(body);
  std::string swapped(body);
  for (char& c : swapped) c = c == ',' ? '.' : c == '.' ? ',' : c;
  return ReadDecimalText(swapped);
}

std::optional<double> ReadDecimalText(std::string_view text) {
  std::string_view rest = Trimmed(text);
  if (const std::optional<double> plain = ReadPlainDecimal(rest)) return plain;
  std::string number;
  bool sign = false, dollar = false;
  while (!rest.empty() && (rest.front() == '-' || rest.front() == '+' || rest.front() == '$')) {
    const char c = rest.front();
    if (c == '$') {
      if (dollar) return std::nullopt;
      dollar = true;
    } else {
      if (sign) return std::nullopt;
      sign = true;
      if (c == '-') number += '-';
    }
    rest.remove_prefix(1);
  }
  if (!TakeIntegerDigits(rest, number)) return std::nullopt;
  bool anyDigit = number.size() > (number.starts_with('-') ? 1u : 0u);
  if (!rest.empty() && rest.front() == '.') {
    number += '.';
    rest.remove_prefix(1);
    while (!rest.empty() && IsDigit(rest.front())) {
      number += rest.front();
      rest.remove_prefix(1);
      anyDigit = true;
    }
  }
  if (!anyDigit) return std::nullopt;
  if (!rest.empty() && (rest.front() == 'e' || rest.front() == 'E')) {
    number += 'e';
    rest.remove_prefix(1);
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
      number += rest.front();
      rest.remove_prefix(1);
    }
    if (rest.empty() || !IsDigit(rest.front())) return std::nullopt;
    while (!rest.empty() && IsDigit(rest.front())) {
      number += rest.front();
      rest.remove_prefix(1);
    }
  }
  if (!rest.empty()) return std::nullopt;
  // from_chars takes neither "12." nor ".5" as they are.
  if (number.ends_with('.')) number += '0';
  double value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  // Out of a double's range: too small to hold is zero, too large is refused.
  if (error == std::errc::result_out_of_range) return IsBelowOne(number) ? std::optional<double>(0.0) : std::nullopt;
  if (error != std::errc() || end != number.data() + number.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::string FixedDecimalText(double value, int places) {
  char text[512];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, places);
  return std::string(text, result.ptr);
}

std::string ShortestDecimalText(double value) {
  char text[512];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
  return std::string(text, result.ptr);
}

std::string GroupedCount(uint64_t n) {
  const std::string digits = std::to_string(n);
  std::string text;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
    text += digits[i];
  }
  return text;
}

std::string CountOf(uint64_t n, std::string_view one, std::string_view many) {
  return GroupedCount(n) + " " + std::string(n == 1 ? one : many);
}
