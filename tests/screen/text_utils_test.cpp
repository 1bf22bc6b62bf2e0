#include "screen/text_utils.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TextAlign, WidthsAndFills) {
  struct Case {
    char how;
    std::string text;
    int width;
    char fill;
    std::string expected;
  } cases[] = {
      {'R', "123", 2, '0', "12"},     {'R', "7", 2, '0', "07"},         {'C', "abc", 6, ' ', " abc  "},
      {'C', "abcdef", 2, ' ', "cd"},  {'C', "abcdefg", 4, ' ', "bcde"}, {'L', "ab", 4, '.', "ab.."},
      {'L', "abcdef", 3, ' ', "abc"}, {'L', "abc", 0, ' ', ""},         {'R', "abc", -3, ' ', ""},
      {'C', "", 3, '*', "***"},
  };
  for (const auto& c : cases) {
    std::string got = c.how == 'L'   ? AlignLeft(c.text, c.width, c.fill)
                      : c.how == 'C' ? AlignCentre(c.text, c.width, c.fill)
                                     : AlignRight(c.text, c.width, c.fill);
    EXPECT_EQ(got, c.expected) << c.how << " '" << c.text << "' " << c.width;
  }
}

TEST(TextCase, OnlyAsciiLettersChange) {
  EXPECT_EQ(UpperCaseText("photo-12 \x82t\xe9"), "PHOTO-12 \x82T\xe9");
  // A kept buffer holds only the last text, whatever it held before.
  std::string buffer;
  EXPECT_EQ(UpperCaseInto(buffer, "a longer text"), "A LONGER TEXT");
  EXPECT_EQ(UpperCaseInto(buffer, "ab"), "AB");
  EXPECT_EQ(UpperCaseInto(buffer, ""), "");
}

TEST(TextTrim, EveryPlace) {
  struct Case {
    char where;
    std::string text, expected;
  } cases[] = {
      {'L', "  a b  ", "a b  "},   {'r', "  a b  ", "  a b"}, {'B', "  a b  ", "a b"}, {'a', "  a b  ", "ab"},
      {'X', "  a b  ", "  a b  "}, {'B', "    ", ""},         {'L', "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(TrimChar(c.where, ' ', c.text), c.expected) << c.where;
  EXPECT_EQ(TrimChar('L', '0', "0070"), "70");
}

TEST(TextSearch, LastCharPos) {
  // Positions count from 1, which leaves 0 free for "not found".
  EXPECT_EQ(LastCharPos('/', "a/b/c"), 4);
  EXPECT_EQ(LastCharPos('x', "a/b/c"), 0);
  EXPECT_EQ(LastCharPos('a', "a"), 1);
}

}  // namespace
