// ncurses' results to BIOS pairs, without a terminal.
#include <curses.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

#include "platform/key_decoder.h"

namespace {

using platform::Key;
using platform::TermInput;
using Kind = TermInput::Kind;

TEST(KeyDecoder, KeyCodesGiveTheirScanCodes) {
  const platform::ExtraKeyCodes extra = {{600, 115}, {601, 132}};
  struct Case {
    int code;
    std::optional<Key> key;
  } cases[] = {
      {KEY_F(1), Key{0, 59, 0}},   {KEY_F(10), Key{0, 68, 0}},     {KEY_F(11), Key{0, 133, 0}},
      {KEY_F(12), Key{0, 134, 0}}, {KEY_HOME, Key{0, 71, 0}},      {KEY_UP, Key{0, 72, 0}},
      {KEY_PPAGE, Key{0, 73, 0}},  {KEY_LEFT, Key{0, 75, 0}},      {KEY_RIGHT, Key{0, 77, 0}},
      {KEY_END, Key{0, 79, 0}},    {KEY_DOWN, Key{0, 80, 0}},      {KEY_NPAGE, Key{0, 81, 0}},
      {KEY_IC, Key{0, 82, 0}},     {KEY_DC, Key{0, 83, 0}},        {KEY_BTAB, Key{0, 15, 0}},
      {KEY_ENTER, Key{13, 28, 0}}, {KEY_BACKSPACE, Key{8, 14, 0}}, {600, Key{0, 115, 0}},
      {601, Key{0, 132, 0}},       {KEY_F(13), std::nullopt},      {KEY_B2, std::nullopt},
      {602, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::DecodeKeyCode(c.code, extra), c.key) << keyname(c.code);
}

TEST(KeyDecoder, CharactersGiveThemselvesOrTheirCodePageCode) {
  struct Case {
    char32_t ch;
    std::optional<Key> key;
  } cases[] = {
      {13, Key{13, 28, 0}},      {27, Key{27, 1, 0}},         {9, Key{9, 15, 0}},          {8, Key{8, 14, 0}},
      {127, Key{8, 14, 0}},      {17, Key{17, 0, 0}},         {23, Key{23, 0, 0}},         {'x', Key{'x', 45, 0}},
      {'7', Key{'7', 0, 0}},     {U'\u00E9', Key{130, 0, 0}}, {U'\u00A0', Key{255, 0, 0}}, {U'\u03B2', Key{225, 0, 0}},
      {U'\u263A', std::nullopt},  // the glyph of code 1 is no control key
      {U'\u20AC', std::nullopt}, {0, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::DecodeChar(c.ch), c.key) << static_cast<uint32_t>(c.ch);
}

// The two buttons count on release and the wheel on press. A press of the left button alone gives
// nothing, so a click is one key and not two.
TEST(KeyDecoder, MouseButtonsAndWheel) {
  namespace mouse = platform::mouse;
  EXPECT_EQ(platform::DecodeMouse(BUTTON1_RELEASED), platform::MouseKey(mouse::LeftButton));
  EXPECT_EQ(platform::DecodeMouse(BUTTON3_RELEASED), platform::MouseKey(mouse::RightButton));
  EXPECT_EQ(platform::DecodeMouse(BUTTON4_PRESSED), platform::MouseKey(mouse::Up));
  EXPECT_EQ(platform::DecodeMouse(BUTTON5_PRESSED), platform::MouseKey(mouse::Down));
  EXPECT_EQ(platform::DecodeMouse(BUTTON1_PRESSED), std::nullopt);
}

// Input items as a script; running out is the end of the delay.
struct Script {
  std::deque<TermInput> items;
  std::vector<int> waits;
  // The delay is recorded even when no item is left, so waits also shows the read that timed out.
  // The empty TermInput stands for that timeout.
  TermInput operator()(int ms) {
    waits.push_back(ms);
    if (items.empty()) return {};
    TermInput t = items.front();
    items.pop_front();
    return t;
  }
};

TermInput Ch(char32_t c) { return {Kind::Char, static_cast<uint32_t>(c)}; }

TEST(KeyDecoder, EscFollowedWithinTheDelay) {
  struct Case {
    const char* what;
    std::vector<TermInput> after;
    std::vector<Key> keys;
    size_t left;  // items not consumed
  } cases[] = {
      {"lone Esc", {}, {{27, 1, 0}}, 0},
      {"Alt-x", {Ch('x')}, {{0, 45, 0}}, 0},
      {"Alt-X", {Ch('X')}, {{0, 45, 0}}, 0},
      {"F3", {Ch('3')}, {{0, 61, 0}}, 0},
      {"F10", {Ch('0')}, {{0, 68, 0}}, 0},
      {"Esc then Enter", {Ch(13)}, {{27, 1, 0}, {13, 28, 0}}, 0},
      {"Esc then Up", {{Kind::Code, KEY_UP}}, {{27, 1, 0}, {0, 72, 0}}, 0},
      {"Esc Esc x", {Ch(27), Ch('x')}, {{27, 1, 0}, {0, 45, 0}}, 0},
      {"Alt-O", {Ch('O')}, {{0, 24, 0}}, 0},
      {"unknown SS3 key", {Ch('O'), Ch('x')}, {}, 0},
      {"unknown CSI key", {Ch('['), Ch('1'), Ch(';'), Ch('3'), Ch('A'), Ch('z')}, {}, 1},
      {"Esc then [", {Ch('[')}, {{27, 1, 0}, {'[', 0, 0}}, 0},
  };
  for (const auto& c : cases) {
    Script script;
    script.items.assign(c.after.begin(), c.after.end());
    const auto keys = platform::DecodeInput(Ch(27), std::ref(script), 25, {}).keys;
    EXPECT_EQ(keys, c.keys) << c.what;
    EXPECT_EQ(script.items.size(), c.left) << c.what;
    for (int w : script.waits) EXPECT_EQ(w, 25) << c.what;
  }
}

// A typed character the code page cannot hold, or the glyph of a control
// code, is refused (the terminal beeps); anything else is not.
TEST(KeyDecoder, CharactersTheProgramCannotTakeAreRefused) {
  struct Case {
    const char* what;
    TermInput in;
    bool refused;
    std::vector<Key> keys;
  } cases[] = {
      {"euro sign", Ch(U'\u20AC'), true, {}},
      {"Greek small omega", Ch(U'\u03C9'), true, {}},
      {"glyph of 13 (a note)", Ch(U'\u266A'), true, {}},
      {"glyph of 1 (a face)", Ch(U'\u263A'), true, {}},
      {"glyph of 127 (a house)", Ch(U'\u2302'), true, {}},
      {"a C1 control", Ch(0x85), true, {}},
      {"a-umlaut", Ch(U'\u00E4'), false, {{132, 0, 0}}},
      {"plain letter", Ch('q'), false, {{'q', 16, 0}}},
      {"Ctrl-Space", Ch(0), false, {}},
      {"an unknown key code", {Kind::Code, KEY_B2}, false, {}},
  };
  for (const auto& c : cases) {
    Script script;
    const auto decoded = platform::DecodeInput(c.in, std::ref(script), 25, {});
    EXPECT_EQ(decoded.refused, c.refused) << c.what;
    EXPECT_EQ(decoded.keys, c.keys) << c.what;
  }
  // After Esc, the refused character still beeps: Esc then nothing.
  Script script;
  script.items.push_back(Ch(U'\u20AC'));
  const auto decoded = platform::DecodeInput(Ch(27), std::ref(script), 25, {});
  EXPECT_TRUE(decoded.refused);
  EXPECT_EQ(decoded.keys, (std::vector<Key>{{27, 1, 0}}));
}

TEST(KeyDecoder, OtherInputNeedsNoSecondRead) {
  Script script;
  script.items.push_back(Ch('y'));
  const std::vector<Key> letter = {{'a', 30, 0}}, del = {{0, 83, 0}};
  EXPECT_EQ(platform::DecodeInput(Ch('a'), std::ref(script), 25, {}).keys, letter);
  EXPECT_EQ(platform::DecodeInput({Kind::Code, KEY_DC}, std::ref(script), 25, {}).keys, del);
  EXPECT_TRUE(platform::DecodeInput({}, std::ref(script), 25, {}).keys.empty());
  EXPECT_TRUE(script.waits.empty());
}

// Esc characters that come at once, a paste of any length, are as many Esc
// keys; the run is taken in a loop, so its length never matters to the stack.
TEST(KeyDecoder, ALongRunOfEscIsAsManyEscKeys) {
  constexpr size_t Run = 300000;
  Script script;
  script.items.assign(Run, Ch(27));
  script.items.push_back(Ch('x'));
  const auto keys = platform::DecodeInput(Ch(27), std::ref(script), 25, {}).keys;
  ASSERT_EQ(keys.size(), Run + 1);
  EXPECT_EQ(std::count(keys.begin(), keys.end(), Key{27, 1, 0}), static_cast<long>(Run));
  EXPECT_EQ(keys.back(), (Key{0, 45, 0})) << "the last Esc and the x are Alt-X";
  EXPECT_TRUE(script.items.empty());
}

// Items of input for the characters of a text, one each.
std::vector<TermInput> Chars(std::u32string_view text) {
  std::vector<TermInput> items;
  for (char32_t c : text) items.push_back(Ch(c));
  return items;
}

// A bracketed paste is one paste event with its text, read up to its end
// marker and no further; nothing inside it is ever a key.
TEST(KeyDecoder, ABracketedPasteIsOnePasteWithItsText) {
  const TermInput up{Kind::Code, KEY_UP};
  struct Case {
    const char* what;
    std::vector<std::vector<TermInput>> parts;  // after the Esc that starts the marker
    std::string pasted;
    bool refused;
    size_t left;  // items not consumed
  } cases[] = {
      {"a row of a spreadsheet",
       {Chars(U"[200~Nice light\tat dusk\rfrom the pier\x1b[201~"), Chars(U"x")},
       "Nice light at dusk from the pier",
       false,
       1},
      {"keys and escape sequences amid the text",
       {Chars(U"[200~a"), {up}, Chars(U"\x1b[Ab\x1b[1;5Cc\x1b[201~")},
       "abc",
       false,
       0},
      {"Esc and Enter amid the text", {Chars(U"[200~\x1b\rq\x1bx\ry\x1b[201~")}, "q y", false, 0},
      {"characters the code page lacks", {Chars(U"[200~caf\u00E9 \u20AC5\x1b[201~")}, "caf\x82 5", true, 0},
      {"an end marker that never comes", {Chars(U"[200~half a paste")}, "half a paste", false, 0},
  };
  for (const auto& c : cases) {
    Script script;
    for (const auto& part : c.parts) script.items.insert(script.items.end(), part.begin(), part.end());
    const auto decoded = platform::DecodeInput(Ch(27), std::ref(script), 25, {});
    EXPECT_EQ(decoded.keys, std::vector<Key>{platform::PasteKey()}) << c.what;
    EXPECT_EQ(decoded.pasted, c.pasted) << c.what;
    EXPECT_EQ(decoded.refused, c.refused) << c.what;
    EXPECT_EQ(script.items.size(), c.left) << c.what;
  }
  // The end marker alone is a sequence no key has: nothing.
  Script script;
  script.items = {Ch('['), Ch('2'), Ch('0'), Ch('1'), Ch('~')};
  EXPECT_TRUE(platform::DecodeInput(Ch(27), std::ref(script), 25, {}).keys.empty());
}

TEST(KeyDecoder, APasteIsTakenAsTextOfTheCodePage) {
  const struct {
    const char* what;
    std::u32string chars;
    std::string text;
    bool refused;
  } cases[] = {
      {"tabs and line breaks of each kind", U"a\tb\r\nc\nd\re", "a b c d e", false},
      {"an empty line between", U"one\r\rtwo", "one  two", false},
      {"the line break a copied cell ends with", U"45.5\r\n", "45.5", false},
      {"only line breaks", U"\n\r\n", "", false},
      {"control characters",
       U"a\x01\x7f\u0085\x1b"
       "b",
       "ab", false},
      {"letters of other languages", U"M\u00E4dchen \u00D1o\u00F1o",
       "M\x84"
       "dchen \xA5o\xA4o",
       false},
      {"a character the code page lacks", U"5\u20AC", "5", true},
      {"the glyph of a control code", U"\u266Ax", "x", true},
  };
  for (const auto& c : cases) {
    const platform::Paste paste = platform::PasteOf(c.chars);
    EXPECT_EQ(paste.text, c.text) << c.what;
    EXPECT_EQ(paste.refused, c.refused) << c.what;
  }
  EXPECT_EQ(platform::PasteOf(std::u32string(100000, U'x')).text.size(), platform::MaxPasteLength);
}

}  // namespace
