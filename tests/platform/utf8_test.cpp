// The one UTF-8 decoder and encoder: what the decoder refuses, where it goes
// on after a refusal, and that the two agree on every code point.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp437.h"

namespace {

// The decoder's reading of a text: each character as its code point, each
// refusal as -1.
std::vector<long> Decoded(const std::string& text) {
  std::vector<long> out;
  for (size_t pos = 0; pos < text.size();) {
    const size_t before = pos;
    const auto ch = platform::DecodeUtf8(text, pos);
    EXPECT_GT(pos, before) << "the decoder did not move on";
    out.push_back(ch ? static_cast<long>(*ch) : -1);
  }
  return out;
}

TEST(Utf8, TheDecoderRefusesEveryFormThatIsNotUtf8) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<long> decoded;
  };
  const Case cases[] = {
      {"ASCII", "a\x7f", {'a', 0x7F}},
      {"two, three and four bytes", "\xc3\xa9\xe2\x95\x94\xf0\x9f\x93\xb7", {0xE9, 0x2554, 0x1F4F7}},
      {"the ends of the range", "\xc2\x80\xef\xbf\xbf\xf4\x8f\xbf\xbf", {0x80, 0xFFFF, 0x10FFFF}},
      {"overlong slash in two bytes", "\xc0\xaf", {-1, -1}},
      {"overlong in two bytes, C1", "\xc1\xbf", {-1, -1}},
      {"overlong in three bytes", "\xe0\x80\xaf", {-1, -1, -1}},
      {"overlong in four bytes", "\xf0\x8f\xbf\xbf", {-1, -1, -1, -1}},
      {"first surrogate", "\xed\xa0\x80", {-1, -1, -1}},
      {"last surrogate", "\xed\xbf\xbf", {-1, -1, -1}},
      {"just below the surrogates", "\xed\x9f\xbf", {0xD7FF}},
      {"past U+10FFFF", "\xf4\x90\x80\x80", {-1, -1, -1, -1}},
      {"lead bytes past F4", "\xf5\x80\x80\x80\xff", {-1, -1, -1, -1, -1}},
      {"a continuation byte alone", "\x80x", {-1, 'x'}},
      {"cut short at the end", "\xe2\x95", {-1}},
      {"cut short by the next character", "\xe2\x95x\xc3\xa9", {-1, 'x', 0xE9}},
      {"five-byte form", "\xf8\x88\x80\x80\x80", {-1, -1, -1, -1, -1}},
  };
  for (const auto& c : cases) EXPECT_EQ(Decoded(c.bytes), c.decoded) << c.name;
}

TEST(Utf8, EncoderAndDecoderAgreeOnEveryCodePoint) {
  for (char32_t ch = 0; ch <= 0x10FFFF; ++ch) {
    if (ch >= 0xD800 && ch <= 0xDFFF) continue;
    std::string bytes;
    platform::AppendUtf8(bytes, ch);
    size_t pos = 0;
    const auto back = platform::DecodeUtf8(bytes, pos);
    ASSERT_TRUE(back && *back == ch && pos == bytes.size()) << std::hex << static_cast<uint32_t>(ch);
  }
  std::string surrogate;
  platform::AppendUtf8(surrogate, 0xD800);
  EXPECT_EQ(surrogate, "\xef\xbf\xbd");  // written as U+FFFD, never as a surrogate
}

TEST(Utf8, CodePageTextGoesOutAndComesBack) {
  std::string all;
  for (int code = 1; code < 256; ++code) all += static_cast<char>(code);
  const std::string utf8 = platform::Cp437ToUtf8(all);
  EXPECT_EQ(utf8.substr(0, 127), all.substr(0, 127));  // control bytes go out as themselves
  EXPECT_EQ(platform::Utf8ToCp437(utf8.substr(127), '?'), all.substr(127));
  EXPECT_EQ(platform::Utf8ToCp437("caf\xc3\xa9 \xe2\x82\xac \xed\xa0\x80!", '?'),
            "caf\x82 ? ???"
            "!");
}

}  // namespace
