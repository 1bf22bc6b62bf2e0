// Text saved as UTF-16 with its byte-order mark, read as UTF-8 whatever
// pieces it comes in; any other text passes through as it is.
#include "support/utf16_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// The UTF-16 of UTF-8 text (its characters given as code points), either
// byte order, with the mark first.
std::string Utf16(const std::u32string& text, bool littleEndian) {
  std::string out = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
  const auto unit = [&](char32_t u) {
    const char low = static_cast<char>(u & 0xFF), high = static_cast<char>(u >> 8);
    out += littleEndian ? std::string{low, high} : std::string{high, low};
  };
  for (const char32_t c : text) {
    if (c < 0x10000) {
      unit(c);
    } else {
      unit(0xD800 + ((c - 0x10000) >> 10));
      unit(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
  return out;
}

std::string Read(std::string_view bytes, TextEncoding* encoding = nullptr) {
  TextToUtf8 decoder;
  std::string out;
  EXPECT_TRUE(decoder.Append(bytes, out));
  decoder.Finish(out);
  if (encoding) *encoding = decoder.Encoding();
  return out;
}

TEST(Utf16Text, UnicodeTextOfEitherByteOrderBecomesUtf8) {
  const std::u32string text = U"Title;Value\r\nCaf\u00E9 \u20AC5;\U0001F600\r\n";
  const std::string utf8 =
      "Title;Value\r\nCaf\xC3\xA9 \xE2\x82\xAC"
      "5;\xF0\x9F\x98\x80\r\n";
  for (const bool littleEndian : {true, false}) {
    TextEncoding encoding{};
    EXPECT_EQ(Read(Utf16(text, littleEndian), &encoding), utf8) << littleEndian;
    EXPECT_EQ(encoding, littleEndian ? TextEncoding::Utf16LittleEndian : TextEncoding::Utf16BigEndian);
  }
}

TEST(Utf16Text, WhatIsNoCharacterBecomesTheReplacementCharacter) {
  const std::string fffd = "\xEF\xBF\xBD";
  const struct {
    const char* name;
    std::string bytes;
    std::string utf8;
  } cases[] = {
      {"a high half alone",
       std::string("\xFF\xFE"
                   "a\0\x3D\xD8"
                   "b\0",
                   8),
       "a" + fffd + "b"},
      {"a low half alone",
       std::string("\xFF\xFE\x00\xDC"
                   "c\0",
                   6),
       fffd + "c"},
      {"a high half at the end",
       std::string("\xFF\xFE"
                   "a\0\x3D\xD8",
                   6),
       "a" + fffd},
      {"an odd last byte", std::string("\xFE\xFF\0a\0", 5), "a" + fffd},
      {"the mark alone", "\xFF\xFE", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Read(c.bytes), c.utf8) << c.name;
}

TEST(Utf16Text, TextWithoutTheMarkPassesThroughUnchanged) {
  for (const std::string& bytes :
       {std::string("Title,Value\r\nA,1\r\n"), std::string("\xEF\xBB\xBFTitle\r\n"), std::string("T"), std::string(""),
        std::string("\xFE"), std::string("\xFF\xFF\0a", 4)}) {
    TextEncoding encoding{};
    EXPECT_EQ(Read(bytes, &encoding), bytes);
    EXPECT_EQ(encoding, TextEncoding::Utf8);
  }
}

// A pipe hands the text over in pieces of any size: cut inside the mark,
// inside a pair, inside a surrogate pair, the text reads the same.
TEST(Utf16Text, PiecesCutAnywhereReadAsTheWhole) {
  std::u32string text;
  for (int i = 0; i < 300; ++i) text += i % 7 == 0 ? U'\U0001F4F7' : i % 5 == 0 ? U'\u00E9' : char32_t('a' + i % 26);
  std::mt19937 random(16);
  for (const bool littleEndian : {true, false}) {
    const std::string bytes = Utf16(text, littleEndian);
    const std::string whole = Read(bytes);
    for (int round = 0; round < 200; ++round) {
      TextToUtf8 decoder;
      std::string out;
      for (size_t at = 0; at < bytes.size();) {
        const size_t size = std::min<size_t>(bytes.size() - at, random() % 6);
        ASSERT_TRUE(decoder.Append(std::string_view(bytes).substr(at, size), out));
        at += size;
      }
      decoder.Finish(out);
      ASSERT_EQ(out, whole) << littleEndian << " round " << round;
    }
  }
}

}  // namespace
