// The glyph of every code-page-437 code and the look of attribute bytes.
#include <gtest/gtest.h>

#include <set>

#include "platform/cell_style.h"
#include "platform/cp437.h"

namespace {

using platform::CellStyle;
using platform::ColourMode;

// The loop starts at 1 because code 0 is drawn as a space, the glyph that code 32 already has;
// counting it would give 256 codes for 255 glyphs.
TEST(CodePage, EveryCodeHasItsOwnPrintableGlyph) {
  std::set<char32_t> seen;
  for (int code = 1; code < 256; ++code) {
    const char32_t g = platform::Cp437ToUnicode(static_cast<uint8_t>(code));
    EXPECT_GE(g, 32u) << code;
    // 0x7F to 0x9F are DEL and the C1 controls, which a terminal may obey instead of drawing.
    EXPECT_FALSE(g >= 0x7F && g < 0xA0) << code;
    seen.insert(g);
  }
  EXPECT_EQ(seen.size(), 255u);
  EXPECT_EQ(platform::Cp437ToUnicode(0), U' ');
  EXPECT_EQ(platform::Cp437ToUnicode(201), U'\u2554');
  EXPECT_EQ(platform::Cp437ToUnicode(179), U'\u2502');
  EXPECT_EQ(platform::Cp437ToUnicode(130), U'\u00E9');
  EXPECT_EQ(platform::Cp437ToUnicode(27), U'\u2190');
  EXPECT_EQ(platform::Cp437ToUnicode(255), U'\u00A0');
}

TEST(CodePage, TypedGlyphsMapBackToTheirCodesAbove127) {
  // The round trip needs the glyphs to be distinct: if two codes shared one, the reverse lookup
  // could return only one of them.
  for (int code = 128; code < 256; ++code)
    EXPECT_EQ(platform::UnicodeToCp437(platform::Cp437ToUnicode(static_cast<uint8_t>(code))), code) << code;
  EXPECT_EQ(platform::UnicodeToCp437(U'\u20AC'), std::nullopt);
}

TEST(CodePage, AsciiFallbackIsPrintable) {
  // Code 0 is included here, since a blank cell needs a printable fallback too. The range test
  // works whether char is signed or not: a byte past 127 is then either negative or too large, and
  // fails both ways.
  for (int code = 0; code < 256; ++code) {
    const char c = platform::Cp437ToAscii(static_cast<uint8_t>(code));
    EXPECT_TRUE(c >= 32 && c < 127) << code;
  }
  EXPECT_EQ(platform::Cp437ToAscii(130), 'e');
  EXPECT_EQ(platform::Cp437ToAscii(154), 'U');
  EXPECT_EQ(platform::Cp437ToAscii(205), '=');
  EXPECT_EQ(platform::Cp437ToAscii(224), 'a');
}

TEST(CodePage, DoubleLinesDrawAsSingleOnes) {
  using platform::LineGlyph;
  struct Case {
    uint8_t code;
    LineGlyph glyph;
  } cases[] = {
      {218, LineGlyph::UpperLeft},  {201, LineGlyph::UpperLeft}, {205, LineGlyph::HLine}, {186, LineGlyph::VLine},
      {188, LineGlyph::LowerRight}, {197, LineGlyph::Cross},     {206, LineGlyph::Cross}, {219, LineGlyph::Block},
      {177, LineGlyph::Shade},      {'A', LineGlyph::None},      {130, LineGlyph::None},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::Cp437LineGlyph(c.code), c.glyph) << int(c.code);
}

// The monochrome cases pass -1 for both colours, so that only the four flags tell their styles
// apart.
CellStyle Style(int fg, int bg, bool bold = false, bool blink = false, bool reverse = false, bool underline = false) {
  return CellStyle{fg, bg, bold, blink, reverse, underline};
}

// The low four bits are the foreground, the next three the background and the top bit is blink:
// 0x9F is 15 on 1, blinking. With eight colours, foreground 14 becomes 6 plus bold. Monochrome
// turns 0x70 into reverse and 0x01 into underline, while 0x0B stays plain although its intensity
// bit is set.
TEST(CellStyles, AttributeBytesByColourMode) {
  struct Case {
    uint8_t attr;
    ColourMode mode;
    CellStyle style;
  } cases[] = {
      {0x07, ColourMode::Colours16, Style(7, 0)},
      {0x1E, ColourMode::Colours16, Style(14, 1)},
      {0x9F, ColourMode::Colours16, Style(15, 1, false, true)},
      {0x1E, ColourMode::Colours8, Style(6, 1, true)},
      {0x70, ColourMode::Colours8, Style(0, 7)},
      {0x0F, ColourMode::Monochrome, Style(-1, -1, true)},
      {0x70, ColourMode::Monochrome, Style(-1, -1, false, false, true)},
      {0x7F, ColourMode::Monochrome, Style(-1, -1, true, false, true)},
      {0x01, ColourMode::Monochrome, Style(-1, -1, false, false, false, true)},
      {0x0B, ColourMode::Monochrome, Style(-1, -1)},
      {0x87, ColourMode::Monochrome, Style(-1, -1, false, true)},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::StyleOf(c.attr, c.mode), c.style) << int(c.attr);
}

TEST(CellStyles, PcColoursBecomeTerminalColours) {
  // Blue is bit 0 and red bit 2 on the PC, the other way round in a terminal, so the two bits
  // change places while green and intensity stay: 1 becomes 4, 3 becomes 6, 14 becomes 11.
  const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int c = 0; c < 16; ++c) EXPECT_EQ(platform::TerminalColourOf(c), expected[c]) << c;
}

TEST(CellStyles, EveryColourCombinationHasItsOwnPair) {
  for (auto mode : {ColourMode::Colours8, ColourMode::Colours16}) {
    const int colours = mode == ColourMode::Colours16 ? 16 : 8;
    std::set<int> pairs;
    for (int bg = 0; bg < 8; ++bg)
      for (int fg = 0; fg < colours; ++fg) {
        const int p = platform::ColourPairOf(Style(fg, bg), mode);
        EXPECT_GE(p, 0);
        EXPECT_LT(p, platform::ColourPairCount(mode));
        pairs.insert(p);
      }
    // Together with the range checks, an equal count means that the numbers from 0 up are used
    // without a gap: 8 backgrounds times 8 or 16 foregrounds give 64 or 128 combinations.
    EXPECT_EQ(static_cast<int>(pairs.size()), platform::ColourPairCount(mode));
    // Curses keeps pair 0 for its default colours, so light grey on black has to be the
    // combination that lands there.
    EXPECT_EQ(platform::ColourPairOf(Style(7, 0), mode), 0);
  }
}

}  // namespace
