// The card file's layout and the few conversions a program needs to work on
// it, in plain C++ for the benchmark's own programs (the card generator and the
// limit programs), which use none of Kelvane's code.
//
// A card file is 477-byte records with no header. Text fields are a length
// byte and code-page-437 characters; Value is a 6-byte real (byte 0 the
// exponent biased by 129, 0 meaning zero; bytes 1..5 a little-endian 40-bit
// group: the low 39 bits the fraction, the top bit the sign); Date and Stamp
// are days counted from 1 January 1900, 0 meaning none.
#pragma once
#include <iconv.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace cards {

inline constexpr size_t RecordSize = 477;
inline constexpr int FieldCount = 11;
inline constexpr int ValueField = 6;
inline constexpr int DateField = 8;
inline constexpr size_t FlagsOffset = 471;
inline constexpr size_t StampOffset = 473;

// By field number 1..11 (entry 0 unused).
inline constexpr std::array<uint16_t, 12> FieldSize = {0, 41, 61, 61, 61, 15, 6, 41, 2, 61, 61, 61};
inline constexpr std::array<uint16_t, 12> FieldOffset = {0, 0, 41, 102, 163, 224, 239, 245, 286, 288, 349, 410};
inline constexpr const char* FieldLabel[12] = {"",
                                               "Title        ",
                                               "Subject      ",
                                               "Description  ",
                                               "Desc [2]     ",
                                               "Cat/Neg #    ",
                                               "Value       $",
                                               "SubTopic     ",
                                               "Date         ",
                                               "Equipment    ",
                                               "Film/Proc    ",
                                               "Printing     "};

inline bool IsTextField(int f) { return f != ValueField && f != DateField; }

inline uint16_t Word(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline void PutWord(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v & 0xFF);
  p[1] = static_cast<uint8_t>(v >> 8);
}

// The stored text of a text field: its characters and their number.
inline const uint8_t* TextOf(const uint8_t* card, int f, size_t& length) {
  const uint8_t* p = card + FieldOffset[f];
  length = p[0] < FieldSize[f] ? p[0] : FieldSize[f] - 1u;
  return p + 1;
}

inline double RealValue(const uint8_t* r) {
  if (r[0] == 0) return 0.0;
  uint64_t group = 0;
  for (int i = 5; i >= 1; --i) group = (group << 8) | r[i];
  const bool negative = group >> 39;
  const double fraction = static_cast<double>(group & ((uint64_t{1} << 39) - 1)) / 549755813888.0;
  const double value = std::ldexp(1.0 + fraction, r[0] - 129);
  return negative ? -value : value;
}

// A number that orders like the value of a 6-byte real, in its low 48 bits:
// zero (exponent 0) in the middle, a larger magnitude further from it.
inline uint64_t RealOrderKey(const uint8_t* r) {
  constexpr uint64_t Zero = uint64_t{1} << 47;
  if (r[0] == 0) return Zero;
  uint64_t group = 0;
  for (int i = 0; i < 5; ++i) group |= uint64_t{r[1 + i]} << (8 * i);
  const uint64_t magnitude = (uint64_t{r[0]} << 39) | (group & ((uint64_t{1} << 39) - 1));
  return (group >> 39) ? Zero - magnitude : Zero + magnitude;
}

// The nearest 6-byte real (values within its range only).
inline void PutReal(uint8_t* r, double value) {
  std::memset(r, 0, 6);
  if (value == 0.0) return;
  int exponent = 0;
  const double m = std::frexp(std::fabs(value), &exponent);  // m in [0.5, 1)
  uint64_t fraction = static_cast<uint64_t>(std::llround((2 * m - 1) * 549755813888.0));
  if (fraction >> 39) {
    fraction = 0;
    ++exponent;
  }
  r[0] = static_cast<uint8_t>(exponent - 1 + 129);
  uint64_t group = fraction | (value < 0 ? uint64_t{1} << 39 : 0);
  for (int i = 1; i <= 5; ++i, group >>= 8) r[i] = static_cast<uint8_t>(group & 0xFF);
}

// The 6-byte real nearest a double, ties to the even fraction (values within
// its range only), as Kelvane stores values.
inline void PutRealEven(uint8_t* r, double value) {
  std::memset(r, 0, 6);
  if (value == 0.0) return;
  int exponent = 0;
  const double m = std::frexp(std::fabs(value), &exponent);                         // m in [0.5, 1)
  uint64_t significand = static_cast<uint64_t>(std::nearbyint(std::ldexp(m, 40)));  // 40 bits, ties to even
  if (significand >> 40) {
    significand >>= 1;
    ++exponent;
  }
  r[0] = static_cast<uint8_t>(exponent - 1 + 129);
  uint64_t group = (significand & ((uint64_t{1} << 39) - 1)) | (value < 0 ? uint64_t{1} << 39 : 0);
  for (int i = 1; i <= 5; ++i, group >>= 8) r[i] = static_cast<uint8_t>(group & 0xFF);
}

// Day numbers and ISO dates (YYYY-MM-DD) of the proleptic Gregorian calendar,
// day 0 being 1 January 1900.
inline constexpr long DaysBefore1900 = 25567;  // from 1 January 1900 to 1 January 1970
inline void IsoDate(uint16_t day, char* out) {
  const long z = static_cast<long>(day) - DaysBefore1900 + 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long doe = z - era * 146097;
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  const long d = doy - (153 * mp + 2) / 5 + 1;
  const long m = mp < 10 ? mp + 3 : mp - 9;
  const long y = yoe + era * 400 + (m <= 2 ? 1 : 0);
  const long parts[3] = {y, m, d};
  const int widths[3] = {4, 2, 2};
  for (int k = 0, at = 0; k < 3; ++k) {
    long v = parts[k];
    for (int i = widths[k] - 1; i >= 0; --i, v /= 10) out[at + i] = static_cast<char>('0' + v % 10);
    at += widths[k];
    if (k < 2) out[at++] = '-';
  }
}
inline uint16_t DayOfIso(int y, int m, int d) {
  const long yy = m <= 2 ? y - 1 : y;
  const long era = (yy >= 0 ? yy : yy - 399) / 400;
  const long yoe = yy - era * 400;
  const long doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return static_cast<uint16_t>(era * 146097 + doe - 719468 + DaysBefore1900);
}

inline bool IsBlank(const uint8_t* card) {
  for (int f = 1; f <= FieldCount; ++f) {
    if (f == ValueField) {
      if (card[FieldOffset[f]] != 0) return false;
    } else if (f == DateField) {
      if (Word(card + FieldOffset[f]) != 0) return false;
    } else if (card[FieldOffset[f]] != 0) {
      return false;
    }
  }
  return true;
}

// The day number of a date (1 March 1900 and later).
inline uint16_t DayOf(int day, int month, int year) {
  int m = month, y = year;
  if (m <= 2) {
    m += 9;
    y -= 1;
  } else {
    m -= 3;
  }
  return static_cast<uint16_t>((y - 1900) * 1461 / 4 + (153 * m + 2) / 5 + day + 58);
}

// "MM/DD/YYYY" of a day number into 10 bytes at `out`; "  /  /    " for 0.
inline void DateText(uint16_t day, char* out) {
  if (day == 0) {
    std::memcpy(out, "  /  /    ", 10);
    return;
  }
  int d, month, year;
  if (day <= 58) {
    year = 1900;
    month = day <= 30 ? 1 : 2;
    d = day <= 30 ? day + 1 : day - 30;
  } else {
    const int t = 4 * day - 233;
    const int y = t / 1461;
    const int r = (t % 1461) / 4 * 5 + 2;
    const int m = r / 153;
    d = (r % 153) / 5 + 1;
    year = y + 1900;
    if (m < 10) {
      month = m + 3;
    } else {
      month = m - 9;
      year += 1;
    }
  }
  out[0] = static_cast<char>('0' + month / 10);
  out[1] = static_cast<char>('0' + month % 10);
  out[2] = '/';
  out[3] = static_cast<char>('0' + d / 10);
  out[4] = static_cast<char>('0' + d % 10);
  out[5] = '/';
  out[6] = static_cast<char>('0' + year / 1000 % 10);
  out[7] = static_cast<char>('0' + year / 100 % 10);
  out[8] = static_cast<char>('0' + year / 10 % 10);
  out[9] = static_cast<char>('0' + year % 10);
}

// The text a field shows (dates as MM/DD/YYYY, the value with two decimals)
// into `out`, which has room for 64 bytes; returns its length.
inline size_t ShownText(const uint8_t* card, int field, char* out) {
  if (field == ValueField) {
    const auto r = std::to_chars(out, out + 64, RealValue(card + FieldOffset[field]), std::chars_format::fixed, 2);
    return static_cast<size_t>(r.ptr - out);
  }
  if (field == DateField) {
    DateText(Word(card + FieldOffset[field]), out);
    return 10;
  }
  size_t length = 0;
  const uint8_t* text = TextOf(card, field, length);
  std::memcpy(out, text, length);
  return length;
}

// The characters a field shows: a text field's own, or its shown text made
// in `shown` (room for 64 bytes); their number in length.
inline const uint8_t* ShownChars(const uint8_t* card, int field, char* shown, size_t& length) {
  if (IsTextField(field)) return TextOf(card, field, length);
  length = ShownText(card, field, shown);
  return reinterpret_cast<const uint8_t*>(shown);
}

// The UTF-8 form of every code-page-437 code of 128..255 (codes below 128
// stay as they are), from the system's own conversion table.
inline std::array<std::string, 128> HighCodesInUtf8() {
  std::array<std::string, 128> table;
  iconv_t cd = iconv_open("UTF-8", "CP437");
  for (int c = 128; c < 256; ++c) {
    char in = static_cast<char>(c);
    char out[8];
    char* inp = &in;
    char* outp = out;
    size_t inLeft = 1, outLeft = sizeof out;
    if (cd != reinterpret_cast<iconv_t>(-1) && iconv(cd, &inp, &inLeft, &outp, &outLeft) != static_cast<size_t>(-1))
      table[static_cast<size_t>(c - 128)].assign(out, static_cast<size_t>(outp - out));
    else
      table[static_cast<size_t>(c - 128)].assign(1, '?');
  }
  if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  return table;
}

}  // namespace cards
