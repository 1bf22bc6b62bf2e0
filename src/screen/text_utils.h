// Text utilities shared by every layer. Texts are byte strings in code page
// 437 of at most 255 characters; positions count from 1. Number conversions
// never depend on the C locale.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

std::string AlignLeft(const std::string& text, int width, char fill);
std::string AlignCentre(const std::string& text, int width, char fill);
std::string AlignRight(const std::string& text, int width, char fill);
// Letters a-z as A-Z, every other character as it is.
constexpr unsigned char UpperCaseChar(unsigned char c) { return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c; }
std::string UpperCaseText(const std::string& text);
// UpperCaseText into a buffer the caller keeps, for loops over many cards
// that should not make a new text for each.
const std::string& UpperCaseInto(std::string& buffer, const std::string& text);
// where: L start, R end, B both ends, A everywhere (either case); other: unchanged.
std::string TrimChar(char where, char ch, const std::string& text);
int LastCharPos(char ch, const std::string& text);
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
