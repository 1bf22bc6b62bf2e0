// Texts of the code page in UTF-8 files: every code comes back as itself,
// characters the code page lacks become "?" and are counted, and a text
// read into a field stops where the field ends.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/cp437.h"

namespace {

std::string Utf8Of(const std::string& cp437) {
  std::string out(3 * cp437.size() + 1, '\0');
  out.resize(platform::Cp437ToFileUtf8(cp437, out.data()));
  return out;
}

// The codes of a file's text, and how many characters of it the code page lacks.
std::string CodesOf(const std::string& utf8, size_t* lacking = nullptr) {
  std::string out(utf8.size(), '\0');
  const platform::Cp437Prefix got = platform::FileUtf8ToCp437(utf8, out.data(), utf8.size());
  out.resize(got.codes);
  if (lacking != nullptr) *lacking = got.replaced;
  return out;
}

std::string ScreenGlyphsOf(const std::string& cp437) {
  std::string out(3 * cp437.size() + 1, '\0');
  out.resize(platform::Cp437ToScreenGlyphs(cp437, out.data()));
  return out;
}

TEST(Cp437Files, EveryCodeIsWrittenAsItsGlyphAndReadBackAsItself) {
  for (int code = 0; code < 256; ++code) {
    const std::string text(1, static_cast<char>(code));
    const std::string utf8 = Utf8Of(text);
    if (code != 0) {
      EXPECT_EQ(utf8, platform::Cp437GlyphUtf8(static_cast<uint8_t>(code))) << code;
    }
    size_t lacking = 1;
    EXPECT_EQ(CodesOf(utf8, &lacking), text) << code;
    EXPECT_EQ(lacking, 0u) << code;
  }
  // Code 0 shows as a blank; in a file it is the symbol for null, never a blank.
  EXPECT_EQ(Utf8Of(std::string(1, '\0')), "\u2400");
  EXPECT_EQ(Utf8Of("caf\x82 \xC9\xCD\xBB"), "caf\u00E9 \u2554\u2550\u2557");
}

TEST(Cp437Files, LongTextsConvertAsTheirCodesOneByOne) {
  // Runs of printable ASCII are copied eight bytes at a time (a text's tail
  // as its last eight); mixed with other codes at every offset, the result is
  // still code by code, for files and for the printer's screen glyphs alike.
  std::mt19937 random(437);
  for (int round = 0; round < 2000; ++round) {
    const unsigned otherOneIn = round % 2 ? 3 : 40;
    std::string text;
    for (int n = random() % 70; n > 0; --n)
      text += static_cast<char>(random() % otherOneIn ? 32 + random() % 95 : random() % 256);
    std::string expected, screen;
    for (const char c : text) {
      expected += c == 0 ? "\u2400" : platform::Cp437GlyphUtf8(static_cast<uint8_t>(c));
      screen += platform::Cp437GlyphUtf8(static_cast<uint8_t>(c));
    }
    ASSERT_EQ(Utf8Of(text), expected);
    size_t lacking = 1;
    ASSERT_EQ(CodesOf(expected, &lacking), text);
    ASSERT_EQ(lacking, 0u);
    ASSERT_EQ(ScreenGlyphsOf(text), screen);
  }
}

TEST(Cp437Files, WhatTheCodePageLacksIsCountedAndMarked) {
  const struct {
    const char* utf8;
    const char* cp437;
    size_t replaced;
    bool notUtf8;
  } cases[] = {
      {"price \u20AC5", "price ?5", 1, false},            // euro sign
      {"\u03B2 \u03BC", "\xE1 \xE6", 0, false},           // beta and mu share glyphs of the page
      {"a\u0301", "a?", 1, false},                        // a combining accent
      {"\xF0\x9F\x93\xB7 camera", "? camera", 1, false},  // outside the basic plane
      {"tab\there", "tab?here", 1, false},                // a control character is no glyph
      {"caf\xE9", "caf?", 1, true},                       // Latin-1, not UTF-8
      {"\xC0\xAF", "??", 2, true},                        // an overlong form
      {"\xED\xA0\x80", "???", 3, true},                   // a surrogate
  };
  for (const auto& c : cases) {
    char out[64];
    const platform::Cp437Prefix got = platform::FileUtf8ToCp437(c.utf8, out, sizeof out);
    EXPECT_EQ(std::string(out, got.codes), c.cp437) << c.utf8;
    EXPECT_EQ(got.replaced, c.replaced) << c.utf8;
    EXPECT_EQ(got.notUtf8, c.notUtf8) << c.utf8;
    EXPECT_FALSE(got.cut) << c.utf8;
  }
}

TEST(Cp437Files, ATextReadIntoAFieldStopsAtItsEnd) {
  char out[16];
  const std::string text = "abcdefghij\u00E9klmnop";  // 17 characters
  auto got = platform::FileUtf8ToCp437(text, out, 10);
  EXPECT_EQ(std::string(out, got.codes), "abcdefghij");
  EXPECT_TRUE(got.cut);
  got = platform::FileUtf8ToCp437(text, out, 11);
  EXPECT_EQ(std::string(out, got.codes), "abcdefghij\x82");
  EXPECT_TRUE(got.cut);
  got = platform::FileUtf8ToCp437("\u20AC\u20AC\u20AC", out, 2);
  EXPECT_EQ(got.replaced, 2u) << "only what the field keeps is counted";
  EXPECT_TRUE(got.cut);
  got = platform::FileUtf8ToCp437("exactly", out, 7);
  EXPECT_FALSE(got.cut);
}

}  // namespace
