// Text utilities of the screen and the layers above it: alignment, capitals,
// trimming, the place of a character. Texts are byte strings in code page 437
// of at most 255 characters; positions count from 1. The conversions between
// numbers and texts are support/number_text.h.
#pragma once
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
