// Numbers as texts and texts as numbers, in the program's own rules: the
// integers of its fields and dates, and its reals at the 6-byte real's
// precision. Texts are byte strings; no conversion depends on the C locale.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

std::string LongToText(int32_t n);
int16_t TextToInt(const std::string& text);
int32_t TextToLong(const std::string& text);
// Leading point gets a zero, "-." gets "-0.", one trailing point dropped; invalid gives 0.
double TextToReal(const std::string& text);
// Fixed-point text with places decimals (at most 11); places 255: 11 decimals,
// trailing zeros and then a trailing point removed. Leading blanks removed.
std::string RealToText(double value, int places);
// The same written at out, which has room for RealTextRoom bytes, for a value
// a 6-byte real can hold (whose text always fits): its length.
constexpr size_t RealTextRoom = 64;
size_t RealToChars(double value, int places, char* out);
// The standard decimal conversion: leading blanks, optional sign, digits with an
// optional point, optional exponent (E or e); the whole text must be used.
bool ParseDecimal(const std::string& text, double& value);
