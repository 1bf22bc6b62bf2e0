#include "screen/screen_services.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/console.h"
#include "platform/crt.h"
#include "support_lib/headless_test.h"
#include "support_lib/screens_at_keys.h"

namespace {

using platform::Key;

class ScreenServicesTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    ScreenStartUp();
  }
  void TearDown() override {
    ScreenStartUp();  // frees the slots
    HeadlessTest::TearDown();
  }
};

TEST_F(ScreenServicesTest, StartUpFollowsTheConsole) {
  EXPECT_EQ(VideoSegment, 0xB800);
  EXPECT_EQ(ScreenLines, 25);
  EXPECT_FALSE(MousePresent);
  EXPECT_EQ(ShadowAttribute, 8);

  // The globals change only once ScreenStartUp runs again after the install. This console is a
  // local, so the fixture's one is reinstalled below before it is destroyed; the start-up in
  // TearDown then sets the globals back.
  platform::HeadlessConsole monoWithMouse(true, true);
  platform::InstallConsole(&monoWithMouse);
  ScreenStartUp();
  EXPECT_EQ(VideoSegment, 0xB000);
  EXPECT_TRUE(MousePresent);
  platform::InstallConsole(&console);
}

TEST_F(ScreenServicesTest, FrameStylesDrawTheirCharacters) {
  struct Case {
    int style;
    uint8_t tl, tr, bl, br, across, down;
  } cases[] = {
      {0, 32, 32, 32, 32, 32, 32},       {1, 218, 191, 192, 217, 196, 179}, {2, 201, 187, 200, 188, 205, 186},
      {3, 214, 183, 211, 189, 196, 186}, {4, 213, 184, 212, 190, 205, 179}, {177, 177, 177, 177, 177, 177, 177},
  };
  for (const auto& c : cases) {
    platform::ResetVideo();
    DrawFrame(1, 1, 5, 3, 14, 1, c.style);
    SCOPED_TRACE(c.style);
    EXPECT_EQ(CharAt(1, 1), c.tl);
    EXPECT_EQ(CharAt(5, 1), c.tr);
    EXPECT_EQ(CharAt(1, 3), c.bl);
    EXPECT_EQ(CharAt(5, 3), c.br);
    for (int x = 2; x <= 4; ++x) {
      EXPECT_EQ(CharAt(x, 1), c.across);
      EXPECT_EQ(CharAt(x, 3), c.across);
    }
    EXPECT_EQ(CharAt(1, 2), c.down);
    EXPECT_EQ(CharAt(5, 2), c.down);
    EXPECT_EQ(AttrAt(3, 1), 0x1E);
    EXPECT_EQ(AttrAt(3, 2), 7) << "the inside is not touched";
    EXPECT_EQ(CharAt(6, 1), ' ');
  }
}

TEST_F(ScreenServicesTest, FilledFrameBlanksTheInside) {
  WriteWithAttribute(1, 2, 7, "xxxxxxxxxx");
  DrawFilledFrame(2, 1, 6, 4, 15, 4, 2);
  // The frame covers columns 2 to 6, so the x survives in columns 1 and 7 while 3 to 5 turn blank.
  // In the literal, the last x also ends the \xba escape, as it is no hex digit.
  EXPECT_EQ(RowText(2, 1, 7), "x\xba   \xbax");
  EXPECT_EQ(AttrAt(3, 2), 0x4F);
  EXPECT_EQ(AttrAt(1, 2), 7);
}

TEST_F(ScreenServicesTest, RulesRunFromTheFirstColumn) {
  struct Case {
    int style;
    uint8_t ch;
  } cases[] = {{0, ' '}, {1, 196}, {8, 196}, {2, 205}, {9, 205}, {5, 5}, {42, '*'}};
  for (const auto& c : cases) {
    platform::ResetVideo();
    // The second argument is a distance, not a count or an end column: from column 10 with 5 the
    // rule covers 10 to 15, six cells. Styles 1 and 8 give the single line, 2 and 9 the double
    // one, while 5 and 42 are used as the character itself.
    DrawRule(10, 5, 3, 7, 0, c.style);
    EXPECT_EQ(RowText(3, 10, 15), std::string(6, static_cast<char>(c.ch))) << c.style;
    EXPECT_EQ(CharAt(16, 3), ' ');
    EXPECT_EQ(CharAt(9, 3), ' ');
  }
}

TEST_F(ScreenServicesTest, WritesRunOnButStopAtTheLastCell) {
  // Three characters fit in columns 78 to 80; the other two continue at the start of row 2 with
  // the same attribute.
  WriteWithAttribute(78, 1, 0x1F, "abcde");
  EXPECT_EQ(RowText(1, 78, 80), "abc");
  EXPECT_EQ(RowText(2, 1, 2), "de");
  EXPECT_EQ(AttrAt(2, 2), 0x1F);

  const auto cursor = Cursor();
  // Columns 75 to 80 of the last row take six of the ten characters, and the rest are dropped
  // because no row follows.
  WriteInColours(75, 25, 15, 0, "0123456789");
  EXPECT_EQ(RowText(25, 75, 80), "012345");
  EXPECT_EQ(Cursor(), cursor) << "direct writes leave the cursor alone";

  WriteWithAttribute(1, 5, 7, std::string(100, 'z'));
  EXPECT_EQ(RowText(5), std::string(80, 'z'));
  EXPECT_EQ(CharAt(1, 6), ' ') << "at most 80 characters";
}

TEST_F(ScreenServicesTest, CentredWritesAndBlankAreas) {
  // Ten columns less four characters leave six blanks, three on each side, so the text starts in
  // column 4. In the next call the text is wider than its three columns: it starts at the first
  // one and runs past the last.
  WriteCentredBetween(1, 10, 1, 7, 0, "abcd");
  EXPECT_EQ(RowText(1, 1, 10), "   abcd   ");
  WriteCentredBetween(1, 3, 2, 7, 0, "abcd");
  EXPECT_EQ(RowText(2, 1, 4), "abcd");

  WriteWithAttribute(1, 3, 7, std::string(80, '#'));
  // The right edge of 95 is cut to 80. Without that, the blanks with attribute 0x70 would reach
  // the first columns of row 4.
  BlankArea(78, 3, 95, 3, 0, 7);
  EXPECT_EQ(RowText(3, 76, 80), "##   ");
  EXPECT_EQ(AttrAt(80, 3), 0x70);
  EXPECT_EQ(CharAt(1, 4), ' ');
  EXPECT_EQ(AttrAt(1, 4), 7) << "a blank area never runs into the next row";

  EXPECT_EQ(RepeatChar(0, '-'), "");
  EXPECT_EQ(RepeatChar(3, '-'), "---");
  EXPECT_EQ(RepeatChar(80, '-'), std::string(80, '-'));
  // One past the limit of 80 gives a single character, neither 81 nor 80 of them.
  EXPECT_EQ(RepeatChar(81, '-'), "-");
}

TEST_F(ScreenServicesTest, WritesAtTheCursorMoveIt) {
  platform::CrtSetTextAttr(0x1E);
  SetCursorAt(1, 10);
  WriteLineAtCursor("Sorting Records");
  EXPECT_EQ(RowText(10, 1, 15), "Sorting Records");
  // The text is written in 15 although the current text attribute is 0x1E, and that attribute is
  // still in force after the writes.
  EXPECT_EQ(AttrAt(1, 10), 15);
  EXPECT_EQ(Cursor().x, 1);
  EXPECT_EQ(Cursor().y, 11);
  WriteAtCursor("----");
  WriteAtCursor("*");
  EXPECT_EQ(RowText(11, 1, 6), "----* ");
  EXPECT_EQ(Cursor().x, 6);
  EXPECT_EQ(platform::CrtTextAttr(), 0x1E) << "the ordinary output keeps its colour";

  // Inside a small text window the write still goes to the cursor's place.
  platform::CrtSetWindow(30, 5, 40, 8);
  // Column 2, row 20 lies outside the window of columns 30 to 40 and rows 5 to 8, so a position
  // relative to the window would put the text elsewhere.
  SetCursorAt(2, 20);
  WriteAtCursor("ab");
  EXPECT_EQ(RowText(20, 2, 3), "ab");
  EXPECT_EQ(Cursor().x, 4);
  EXPECT_EQ(platform::CrtGetWindow().x1, 30);
}

TEST_F(ScreenServicesTest, SlotElevenAndEmptySlotsChangeNothing) {
  WriteWithAttribute(1, 1, 7, "before");
  EXPECT_EQ(SaveScreenSlot(11), 1);
  WriteWithAttribute(1, 1, 7, "after!");
  EXPECT_EQ(RestoreScreenSlot(11), 1);
  EXPECT_EQ(RestoreScreenSlot(4), 7);
  EXPECT_EQ(RowText(1, 1, 6), "after!");
  EXPECT_EQ(DisposeScreenSlot(4), 6);
  EXPECT_EQ(SaveScreenSlot(0), 1);
}

TEST_F(ScreenServicesTest, SlotsGiveBackCellsAndCursor) {
  WriteWithAttribute(1, 1, 0x1F, "saved screen");
  SetCursorAt(7, 9);
  CursorHalfBlock();
  EXPECT_EQ(SaveScreenSlot(3), 0);
  const auto saved = Snapshot();

  for (int i = 0; i < 2; ++i) {
    DrawFilledFrame(1, 1, 80, 25, 0, 7, 2);
    SetCursorAt(70, 20);
    CursorHidden();
    RestoreScreenSlot(3);
    EXPECT_TRUE(SameScreen(Snapshot(), saved)) << "restore " << i + 1;
  }

  EXPECT_EQ(DisposeScreenSlot(3), 0);
  BlankArea(1, 1, 80, 1, 7, 0);
  const auto blanked = Snapshot();
  EXPECT_EQ(RestoreScreenSlot(3), 7);
  EXPECT_TRUE(SameScreen(Snapshot(), blanked));
}

TEST_F(ScreenServicesTest, RectanglesAndCellCopies) {
  WriteWithAttribute(10, 4, 0x2A, "abc");
  WriteWithAttribute(10, 5, 0x2B, "def");
  CellBuffer rect;
  SaveScreenRect(10, 4, 12, 5, rect);
  // Three columns by two rows make six cells stored row by row, so index 3 is the first cell of
  // the second row.
  ASSERT_EQ(rect.size(), 6u);
  EXPECT_EQ(rect[3], (platform::Cell{'d', 0x2B}));
  RestoreScreenRect(1, 20, 3, 21, rect);
  EXPECT_EQ(RowText(20, 1, 3), "abc");
  EXPECT_EQ(RowText(21, 1, 3), "def");
  EXPECT_EQ(AttrAt(1, 21), 0x2B);

  platform::Cell cells[4];
  // The offset counts cells from 0: three full rows of 80 plus 9 is column 10 of row 4, where
  // "abc" was written.
  CopyCellsFromVideo(3 * 80 + 9, cells, 3);
  EXPECT_EQ(cells[2], (platform::Cell{'c', 0x2A}));
  // The screen has 2000 cells, so offsets 1998 and 1999 are its last two and 2000 is already
  // outside.
  CopyCellsToVideo(cells, 1998, 3);  // the third cell falls off the screen
  EXPECT_EQ(RowText(25, 79, 80), "ab");
}

// The same call gives other scan lines on each display: the full block ends at 13 on monochrome
// and at 7 on colour. Hidden is 14 to 0 on both, a start below the end.
TEST_F(ScreenServicesTest, CursorShapesFollowTheDisplay) {
  struct Case {
    void (*shape)();
    uint8_t monoTop, monoBottom, colourTop, colourBottom;
  } cases[] = {
      {CursorHalfBlock, 8, 13, 4, 7},
      {CursorFullBlock, 0, 13, 0, 7},
      {CursorUnderline, 12, 13, 6, 7},
      {CursorHidden, 14, 0, 14, 0},
  };
  platform::HeadlessConsole mono(true);
  for (bool monochrome : {false, true}) {
    platform::InstallConsole(monochrome ? &mono : &console);
    ScreenStartUp();
    for (const auto& c : cases) {
      c.shape();
      const CursorInfo info = GetCursorState();
      EXPECT_EQ(info.top, monochrome ? c.monoTop : c.colourTop);
      EXPECT_EQ(info.bottom, monochrome ? c.monoBottom : c.colourBottom);
    }
  }
  // No start-up follows, so the services are still set for monochrome here. That does not matter
  // to the checks below, as the hidden shape is the same on both displays.
  platform::InstallConsole(&console);
  CursorHidden();
  EXPECT_TRUE(platform::CursorIsHidden(Cursor()));
  PlaceHardwareCursor(12, 7);
  EXPECT_EQ(GetCursorState().x, 12);
  EXPECT_EQ(GetCursorState().y, 7);
}

TEST_F(ScreenServicesTest, KeyCodesFromBiosPairs) {
  namespace mouse = platform::mouse;
  struct Case {
    std::vector<Key> keys;
    int expected;
  } cases[] = {
      {{platform::ExtendedKey(59)}, keycode::F1},
      {{platform::ExtendedKey(68)}, keycode::F10},
      {{platform::AltKey('x')}, keycode::AltOf('X')},
      {{platform::AltKey('q')}, keycode::Extended(16)},
      {{platform::AltKey('m')}, keycode::Extended(50)},
      {{platform::ExtendedKey(115)}, keycode::CtrlLeft},
      {{platform::ExtendedKey(15)}, keycode::ShiftTab},
      {{platform::ExtendedKey(133)}, keycode::F11},
      {{platform::ExtendedKey(134)}, keycode::F12},
      {{platform::ExtendedKey(132)}, keycode::CtrlPgUp},
      {{platform::ExtendedKey(83)}, keycode::Del},
      {{Key{13, 28, 0}}, keycode::Enter},
      {{Key{27, 1, 0}}, keycode::Esc},
      {{Key{'a', 30, 0}}, 'a'},
      {{Key{132, 0, 0}}, 132},  // a typed "ä" is the character, not the right button
      {{platform::MouseKey(mouse::LeftButton)}, keycode::LeftButton},
      {{platform::MouseKey(mouse::Up)}, keycode::MouseUp},
      {{platform::ExtendedKey(76), Key{'z', 0, 0}}, 'z'},  // keypad centre is read on
      {{platform::ExtendedKey(0), platform::ExtendedKey(3), platform::ExtendedKey(141), platform::ExtendedKey(74),
        platform::ExtendedKey(72)},
       keycode::Up},
  };
  for (const auto& c : cases) {
    for (const auto& k : c.keys) console.Push(k);
    EXPECT_EQ(ReadKeyCode(), c.expected) << platform::KeyName(c.keys.front());
    EXPECT_EQ(console.KeysLeft(), 0u);
  }
}

// Every character code, every scan code and every mouse event: a character
// is its own code and a typed one (32..255) never has the code of an
// extended key or a mouse event, whatever the number.
TEST_F(ScreenServicesTest, TypedCharactersNeverShareACodeWithOtherKeys) {
  std::set<int> otherCodes;
  for (int s = 0; s <= 255; ++s) {
    const int code = platform::ExtendedKey(static_cast<uint8_t>(s)).Code();
    if (code < 0) continue;
    EXPECT_TRUE(keycode::IsExtended(code)) << "scan " << s;
    EXPECT_EQ(keycode::ScanCodeOf(code), s);
    otherCodes.insert(code);
  }
  for (int m = 1; m <= platform::mouse::Last; ++m) {
    const int code = platform::MouseKey(static_cast<uint8_t>(m)).Code();
    EXPECT_TRUE(keycode::IsMouse(code)) << "mouse " << m;
    otherCodes.insert(code);
  }
  for (int c = 1; c <= 255; ++c) {
    const int code = Key{static_cast<uint8_t>(c), 0, 0}.Code();
    EXPECT_EQ(code, c);
    EXPECT_EQ(keycode::IsCharacter(code), c >= 32) << c;
    EXPECT_FALSE(otherCodes.count(code)) << c;
  }
  for (int key : {keycode::Enter, keycode::Esc, keycode::Tab, keycode::Backspace})
    EXPECT_FALSE(keycode::IsCharacter(key)) << key;
}

TEST_F(ScreenServicesTest, KeyCodesOfNamedKeys) {
  Type({"F1", "A-x", "C-Left", "S-Tab", "F11", "Home", "PgDn", "Ins", "Enter", "BS", "Tab"});
  for (int expected : {keycode::F1, keycode::AltOf('x'), keycode::CtrlLeft, keycode::ShiftTab, keycode::F11,
                       keycode::Home, keycode::PgDn, keycode::Ins, keycode::Enter, keycode::Backspace, keycode::Tab})
    EXPECT_EQ(ReadKeyCode(), expected);
}

// Alt with any letter, in either case, is the code the key reader gives for
// it, and no two letters share one.
TEST_F(ScreenServicesTest, EveryAltLetterHasOneCodeOfItsOwn) {
  std::set<int> codes;
  for (char c = 'a'; c <= 'z'; ++c) {
    const int code = keycode::AltOf(c);
    EXPECT_TRUE(keycode::IsExtended(code)) << c;
    EXPECT_EQ(code, keycode::AltOf(static_cast<char>(c - 'a' + 'A'))) << c;
    EXPECT_EQ(platform::AltKey(c).Code(), code) << c;
    codes.insert(code);
  }
  EXPECT_EQ(codes.size(), 26u);
  EXPECT_EQ(keycode::AltOf('1'), keycode::None);
}

// The key that ends the wait is the next key read: typed during the title,
// it is the menu's first.
TEST_F(ScreenServicesTest, WaitEndsOnAKeyAndLeavesItToBeRead) {
  Type({"x", "y"});
  WaitKeyOrTimeout(2000);
  EXPECT_EQ(console.KeysLeft(), 2u);
  EXPECT_EQ(ReadKeyCode(), 'x');
  EXPECT_EQ(ReadKeyCode(), 'y');

  WaitKeyOrTimeout(2000);  // no key: the headless wait returns at once
  Type({"z"});
  WaitKeyOrTimeout(150);  // 150 ms is no step at all
  EXPECT_EQ(console.KeysLeft(), 1u);
}

// Records every timed wait instead of waiting.
class CountingConsole : public platform::HeadlessConsole {
 public:
  bool WaitForKey(int ms) override {
    waits.push_back(ms);
    return HeadlessConsole::WaitForKey(ms);
  }
  std::vector<int> waits;
};

TEST_F(ScreenServicesTest, WaitRunsItsStepsOfATenthOfASecond) {
  CountingConsole counting;
  platform::InstallConsole(&counting);
  // Whole-number division gives 2000 / 100 - 1 = 19 and 250 / 100 - 1 = 1; 199 gives 0, and
  // results below zero count as no step. The queue is empty, so no key ends a wait early.
  for (auto [ms, steps] : {std::pair{2000, 19}, {250, 1}, {199, 0}, {0, 0}, {-500, 0}}) {
    counting.waits.clear();
    WaitKeyOrTimeout(ms);
    EXPECT_EQ(counting.waits, std::vector<int>(steps, 100)) << ms;
  }
  platform::InstallConsole(&console);
}

TEST_F(ScreenServicesTest, MessageReadsOneKeyAndPutsTheRowBack) {
  // The dots show where the message ends: its ten characters fill columns 5 to 14, so column 15
  // must still hold a dot when the key is read.
  WriteWithAttribute(1, 12, 0x17, std::string(80, '.'));
  const auto before = Snapshot();
  KeepScreensAtKeys();
  Type({"Esc"});
  EXPECT_EQ(ShowMessageReadKey(5, 12, 15, 4, "Erase all?"), 27);
  ASSERT_EQ(screensAtKeys.size(), 1u);
  EXPECT_EQ(RowAtKey(0, 12, 5, 15), "Erase all?.");
  // The recorded cells are indexed from 0, row first, so [11][4] is column 5 of row 12; 4 * 16 +
  // 15 = 0x4F.
  EXPECT_EQ(screensAtKeys[0].cells[11][4].attr, 0x4F);
  EXPECT_TRUE(SameScreen(Snapshot(), before));
}

}  // namespace
