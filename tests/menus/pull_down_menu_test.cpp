#include "menus/pull_down_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "headless_test.h"
#include "screen/screen_services.h"

namespace {

// The screen as it stood each time the menu read a key.
std::vector<platform::TextScreen> seen;
void RecordScreen(int&, uint8_t, uint8_t) { seen.push_back(platform::Video()); }

constexpr uint8_t FrameAttr = 0x13, TextAttr = 0x1E, HotAttr = 0x1B, HiAttr = 0x4E;

class PullDownMenuTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    ScreenStartUp();
    MenuStartUp();
    Load_Menu_Table();
    // The hook is set after MenuStartUp, which prepares MenuSettings; MonochromeColours has to set
    // it again after its second start.
    MenuSettings.KeyHook = RecordScreen;
    seen.clear();
    FillScreen();
  }

  // A screen of varied cells, so that a wrong restore shows.
  static void FillScreen() {
    // Cell (1, 1) becomes c with attribute 8, and a step to the right changes the letter by 1 and
    // the attribute by 7, so even a shift by one column is noticed. Small letters cannot be
    // mistaken for frame characters.
    for (int y = 1; y <= 25; ++y)
      for (int x = 1; x <= 80; ++x)
        platform::CellAt(x, y) = {static_cast<uint8_t>('a' + (x + y) % 26), static_cast<uint8_t>((x * 7 + y) % 128)};
  }

  // Both picks are passed by reference and serve as start and result. A sub pick of 0 starts with
  // the bar alone, and a returned main pick of 0 means the menu was left without a choice.
  std::pair<int, int> Run(int main, int sub, std::initializer_list<std::string_view> keys,
                          const MenuDefinitionLines& definition = MenuDefinition) {
    Type(keys);
    uint8_t m = static_cast<uint8_t>(main), s = static_cast<uint8_t>(sub);
    Run_Menu(definition, m, s);
    EXPECT_EQ(console.KeysLeft(), 0u) << "the menu returned before its last key";
    return {m, s};
  }

  // Columns and rows count from 1, the cells array from 0 with the row first.
  static uint8_t Ch(const platform::TextScreen& s, int x, int y) { return s.cells[y - 1][x - 1].ch; }
  static uint8_t At(const platform::TextScreen& s, int x, int y) { return s.cells[y - 1][x - 1].attr; }
};

TEST_F(PullDownMenuTest, BarShowsTheMainPicksInAFrame) {
  const platform::TextScreen before = platform::Video();
  EXPECT_EQ(Run(2, 0, {"Enter"}), std::make_pair(2, 0));
  ASSERT_EQ(seen.size(), 1u);
  const platform::TextScreen& s = seen[0];

  EXPECT_TRUE(FramedIn(s, 1, 1, 65, 3, SingleLineFrame));
  for (int x = 2; x <= 64; ++x) EXPECT_EQ(At(s, x, 3), FrameAttr);
  EXPECT_EQ(At(s, 1, 1), FrameAttr);
  // Nothing beyond the frame is touched.
  for (int y = 1; y <= 25; ++y) EXPECT_EQ(s.cells[y - 1][65], before.cells[y - 1][65]);
  for (int x = 1; x <= 80; ++x) EXPECT_EQ(s.cells[3][x - 1], before.cells[3][x - 1]);

  const struct {
    const char* text;
    int column;
  } picks[] = {{"File", 4},   {"Edit", 10},   {"Sort", 16},   {"Print", 22}, {"Flag", 29},
               {"Blank", 35}, {"Delete", 42}, {"Locate", 50}, {"Tools", 58}};
  for (const auto& p : picks) {
    SCOPED_TRACE(p.text);
    const int len = static_cast<int>(std::string(p.text).size());
    EXPECT_EQ(RowOf(s, 2, p.column, p.column + len - 1), p.text);
    EXPECT_EQ(Ch(s, p.column - 1, 2), ' ');
    if (std::string(p.text) == "Edit") {
      for (int x = p.column; x < p.column + len; ++x) EXPECT_EQ(At(s, x, 2), HiAttr);
    } else {
      EXPECT_EQ(At(s, p.column, 2), HotAttr);
      for (int x = p.column + 1; x < p.column + len; ++x) EXPECT_EQ(At(s, x, 2), TextAttr);
    }
  }
  EXPECT_EQ(At(s, 3, 2), FrameAttr);  // the gaps are blanks of the frame's colours
  EXPECT_EQ(s.cursor.x, 10);
  EXPECT_EQ(s.cursor.y, 2);
  // Leaving puts the whole screen back.
  EXPECT_TRUE(SameCells(platform::Video(), before));
}

TEST_F(PullDownMenuTest, EachDropDownStandsUnderItsMainPick) {
  const struct {
    int main, x1, x2, count;
    const char* first;
  } drops[] = {{1, 2, 14, 7, "Another"}, {4, 19, 31, 5, "All"},   {5, 26, 41, 6, "Search"},
               {6, 32, 44, 5, "All"},    {7, 39, 51, 5, "Blank"}, {8, 47, 56, 3, "Search"}};
  for (const auto& d : drops) {
    SCOPED_TRACE(d.main);
    seen.clear();
    FillScreen();
    const platform::TextScreen before = platform::Video();
    Run(d.main, 1, {"Esc"});
    ASSERT_EQ(seen.size(), 1u);
    const platform::TextScreen& s = seen[0];
    const int y2 = 4 + d.count;
    EXPECT_EQ(Ch(s, d.x1, 3), 194);
    EXPECT_EQ(Ch(s, d.x2, 3), 194);
    EXPECT_EQ(Ch(s, d.x1, y2), 192);
    EXPECT_EQ(Ch(s, d.x2, y2), 217);
    for (int y = 4; y < y2; ++y) {
      EXPECT_EQ(Ch(s, d.x1, y), 179);
      EXPECT_EQ(Ch(s, d.x2, y), 179);
      EXPECT_EQ(At(s, d.x2, y), FrameAttr);
    }
    for (int x = d.x1 + 1; x < d.x2; ++x) EXPECT_EQ(Ch(s, x, y2), 196);
    // The first sub pick is highlighted between the markers.
    const std::string first = d.first;
    EXPECT_EQ(Ch(s, d.x1 + 1, 4), 16);
    EXPECT_EQ(RowOf(s, 4, d.x1 + 2, d.x1 + 1 + static_cast<int>(first.size())), first);
    EXPECT_EQ(Ch(s, d.x1 + 2 + static_cast<int>(first.size()), 4), 17);
    EXPECT_EQ(At(s, d.x1 + 2, 4), HiAttr);
    // Nothing outside the box changes below the bar.
    for (int y = 4; y <= 25; ++y) {
      EXPECT_EQ(s.cells[y - 1][d.x1 - 2], before.cells[y - 1][d.x1 - 2]);
      EXPECT_EQ(s.cells[y - 1][d.x2], before.cells[y - 1][d.x2]);
    }
    for (int x = 1; x <= 80; ++x) EXPECT_EQ(s.cells[y2][x - 1], before.cells[y2][x - 1]);
    EXPECT_TRUE(SameCells(platform::Video(), before));
  }
}

// Sub pick k stands in row 3 + k, so the third is in row 6. The markers 16 and 17 take the places
// of the blanks either side of the text and share its highlight, and the cursor rests on the left
// marker.
TEST_F(PullDownMenuTest, FlagOpensAtTheCallersSubPick) {
  EXPECT_EQ(Run(5, 3, {"Enter"}), std::make_pair(5, 3));
  const platform::TextScreen& s = seen.at(0);
  EXPECT_EQ(Ch(s, 27, 6), 16);
  EXPECT_EQ(RowOf(s, 6, 28, 39), "Younger than");
  EXPECT_EQ(Ch(s, 40, 6), 17);
  for (int x = 27; x <= 40; ++x) EXPECT_EQ(At(s, x, 6), HiAttr);
  EXPECT_EQ(Ch(s, 41, 6), 179);
  // Plain sub picks: a blank either side, the hot letter in its own colour.
  EXPECT_EQ(RowOf(s, 5, 27, 38), " Older than ");
  EXPECT_EQ(At(s, 28, 5), HotAttr);
  EXPECT_EQ(At(s, 29, 5), TextAttr);
  EXPECT_EQ(RowOf(s, 8, 28, 37), "Unflag All");
  EXPECT_EQ(At(s, 28, 8), HotAttr);
  EXPECT_EQ(s.cursor.x, 27);
  EXPECT_EQ(s.cursor.y, 6);
}

TEST_F(PullDownMenuTest, KeysMoveAndChoose) {
  const struct {
    const char* what;
    int main, sub;
    std::initializer_list<std::string_view> keys;
    int resultMain, resultSub;
  } cases[] = {
      {"enter on a main pick without subs", 2, 0, {"Enter"}, 2, 0},
      {"drop-down follows to Print at its first pick", 1, 1, {"Right", "Right", "Right", "Enter"}, 4, 1},
      {"right wraps from Tools to File", 9, 0, {"Right", "Enter", "Enter"}, 1, 1},
      {"left wraps from File to Tools", 1, 0, {"Left", "Enter", "Enter"}, 9, 1},
      {"mouse right stops at Tools", 9, 0, {"M-Right", "Enter", "Enter"}, 9, 1},
      {"mouse left stops at File", 1, 0, {"M-Left", "Enter", "Enter"}, 1, 1},
      {"up on the bar does nothing, down pulls down", 1, 0, {"Up", "Down", "Enter"}, 1, 1},
      {"mouse down pulls down", 4, 0, {"M-Down", "Enter"}, 4, 1},
      {"down on a main without subs does nothing", 2, 0, {"Down", "Enter"}, 2, 0},
      {"up wraps to the last sub pick", 1, 1, {"Up", "Enter"}, 1, 7},
      {"down wraps to the first sub pick", 1, 7, {"Down", "Enter"}, 1, 1},
      {"mouse down stops at the last sub pick", 1, 7, {"M-Down", "Enter"}, 1, 7},
      {"mouse up stops at the first sub pick", 1, 1, {"M-Up", "Enter"}, 1, 1},
      {"end and home in a drop-down", 5, 1, {"End", "Enter"}, 5, 6},
      {"home in a drop-down", 5, 4, {"Home", "Enter"}, 5, 1},
      {"end on the bar", 1, 0, {"End", "Enter", "Enter"}, 9, 1},
      {"home on the bar", 6, 0, {"Home", "Enter", "Enter"}, 1, 1},
      {"home on an open main without subs", 3, 1, {"Home", "Enter"}, 1, 1},
      {"end on an open main without subs", 2, 1, {"End", "Enter"}, 9, 1},
      {"F reaches File, never Flag", 3, 0, {"f", "q"}, 1, 7},
      {"a letter pulls down but does not choose", 1, 0, {"L", "n"}, 8, 3},
      {"a letter on a main without subs, then Enter", 1, 0, {"e", "Enter"}, 2, 0},
      {"no main pick has the letter", 1, 0, {"z", "Enter", "Enter"}, 1, 1},
      {"letters only search the open drop-down", 1, 1, {"S", "Enter"}, 1, 1},
      {"Flag is reached with arrows", 1, 0, {"Right", "Right", "Right", "Right", "Down", "y"}, 5, 3},
      {"lower-case letters choose", 5, 1, {"t"}, 5, 6},
      {"left button chooses", 6, 2, {"M-LButton"}, 6, 2},
      {"a drop-down reopens at its last pick in one call",
       5,
       1,
       {"Down", "Down", "Down", "Right", "Left", "Enter"},
       5,
       4},
      {"other drop-downs open at their first pick", 5, 4, {"Left", "Enter"}, 4, 1},
      {"sub pick beyond the count opens at 1", 8, 7, {"Enter"}, 8, 1},
      {"main pick 0 is File", 0, 0, {"Enter", "Enter"}, 1, 1},
      {"keys without meaning are ignored", 1, 1, {"F3", "Tab", "PgDn", "5", "Enter"}, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Type(c.keys);
    uint8_t m = static_cast<uint8_t>(c.main), s = static_cast<uint8_t>(c.sub);
    Run_Menu(MenuDefinition, m, s);
    EXPECT_EQ(console.KeysLeft(), 0u);
    console.ClearKeys();
    EXPECT_EQ(m, c.resultMain);
    EXPECT_EQ(s, c.resultSub);
  }
}

TEST_F(PullDownMenuTest, EscAndRightButtonLeaveFromAnywhere) {
  for (auto key : {"Esc", "M-RButton"}) {
    EXPECT_EQ(Run(1, 0, {key}).first, 0);
    EXPECT_EQ(Run(5, 2, {key}).first, 0);
  }
  // With AllowEsc off both Esc keys are ignored: the first Enter opens File and the second takes
  // its first sub pick.
  MenuSettings.AllowEsc = false;
  EXPECT_EQ(Run(1, 0, {"Esc", "Enter", "Esc", "Enter"}), std::make_pair(1, 1));
}

TEST_F(PullDownMenuTest, EscCanCloseOnlyTheDropDown) {
  MenuSettings.EscLeavesAll = false;
  EXPECT_EQ(Run(4, 2, {"Esc", "Esc"}).first, 0);
  ASSERT_EQ(seen.size(), 2u);
  // After the first Esc the bar stands alone, Print still current.
  EXPECT_EQ(Ch(seen[1], 19, 3), 196);
  EXPECT_EQ(Ch(seen[1], 31, 3), 196);
  EXPECT_EQ(At(seen[1], 22, 2), HiAttr);
  // Closing with Esc does not forget the sub pick, so Down reopens Print at 2 and not at 1.
  EXPECT_EQ(Run(4, 2, {"Esc", "Down", "Enter"}), std::make_pair(4, 2));
}

TEST_F(PullDownMenuTest, ClosingADropDownPutsBackExactlyWhatWasUnderIt) {
  MenuSettings.EscLeavesAll = false;
  for (int main : {1, 4, 5, 6, 7, 8, 9}) {
    SCOPED_TRACE(main);
    seen.clear();
    FillScreen();
    // The bar alone, pulled down, closed again.
    Run(main, 0, {"Down", "Esc", "Esc"});
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_FALSE(SameCells(seen[1], seen[0]));
    EXPECT_TRUE(SameCells(seen[2], seen[0]));
  }

  // Moving right from File: Edit and Sort have nothing under them, Print opens.
  seen.clear();
  FillScreen();
  const platform::TextScreen before = platform::Video();
  Run(1, 1, {"Right", "Right", "Right", "Esc", "Esc"});
  ASSERT_EQ(seen.size(), 5u);
  for (int i : {1, 2}) {
    SCOPED_TRACE(i);
    const platform::TextScreen& s = seen[i];
    for (int y = 4; y <= 25; ++y)
      for (int x = 1; x <= 80; ++x) EXPECT_EQ(s.cells[y - 1][x - 1], before.cells[y - 1][x - 1]);
    EXPECT_EQ(Ch(s, 1, 3), 192);
    for (int x = 2; x <= 64; ++x) EXPECT_EQ(Ch(s, x, 3), 196);
    EXPECT_EQ(Ch(s, 65, 3), 217);
  }
  EXPECT_EQ(At(seen[1], 10, 2), HiAttr);
  EXPECT_EQ(At(seen[2], 16, 2), HiAttr);
  EXPECT_EQ(Ch(seen[3], 19, 3), 194);
  EXPECT_EQ(RowOf(seen[3], 4, 21, 23), "All");
}

// Three junction cases at the drop-down's right edge: inside the bar, on the
// bar's right end, past it.
TEST_F(PullDownMenuTest, DropDownsJoinTheBarAtTheirRightEdge) {
  // Bar "\One" "\Two": width 13, columns 1 to 14; Two's drop-down starts at 6.
  const struct {
    const char* sub;
    int x2;
    std::vector<std::pair<int, uint8_t>> row3;  // column, character
  } cases[] = {
      {"abc", 12, {{6, 194}, {12, 194}, {14, 217}}},
      {"Fiver", 14, {{6, 194}, {14, 180}}},
      {"Long sub text", 22, {{6, 194}, {14, 193}, {15, 196}, {22, 191}}},
  };
  // The right side is 6 + the sub pick's length + 3: 12 for "abc", 14 for "Fiver", 22 for the 13
  // characters of "Long sub text". In column 14 the bar's corner stays 217 in the first case,
  // becomes 180 where both right sides meet, and 193 where the drop-down's upper line runs on to
  // its own corner in 22.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sub);
    MenuDefinitionLines d;
    d[0] = "\\One";
    d[1] = "x";
    d[2] = "\\Two";
    d[3] = c.sub;
    d[4] = "\\\\";
    seen.clear();
    FillScreen();
    MenuSettings.EscLeavesAll = false;
    Run(2, 0, {"Down", "Esc", "Esc"}, d);
    ASSERT_EQ(seen.size(), 3u);
    for (const auto& [x, ch] : c.row3) EXPECT_EQ(Ch(seen[1], x, 3), ch) << "column " << x;
    EXPECT_EQ(Ch(seen[1], c.x2, 4), 179);
    EXPECT_EQ(At(seen[1], c.x2, 3), FrameAttr);
    EXPECT_TRUE(SameCells(seen[2], seen[0]));
  }
}

TEST_F(PullDownMenuTest, BarMustEndByColumn80) {
  MenuSettings.Column = 16;  // ends in column 80
  Run(1, 0, {"Enter", "Esc"});
  EXPECT_EQ(Ch(seen.at(0), 80, 1), 191);
  EXPECT_EQ(RowOf(seen.at(0), 2, 19, 22), "File");

  MenuSettings.Column = 17;  // would end in column 81
  FillScreen();
  const platform::TextScreen before = platform::Video();
  Type({"Enter"});
  uint8_t m = 1, s = 0;
  std::string text;
  EXPECT_EQ(ExpectProgramEnd([&] { Run_Menu(MenuDefinition, m, s); }, &text), 12);
  EXPECT_EQ(text, "\nMain menu will not fit in 80 characters");
  EXPECT_TRUE(SameCells(platform::Video(), before));
}

TEST_F(PullDownMenuTest, DropDownPastColumn80MovesLeft) {
  // Tools, the last pick, on a bar that ends in column 80: its drop-down of
  // 20 characters would end in column 93.
  MenuSettings.Column = 16;
  Run(9, 1, {"Esc"});
  const platform::TextScreen& s = seen.at(0);
  EXPECT_EQ(Ch(s, 57, 3), 194);
  EXPECT_EQ(Ch(s, 80, 3), 180);
  EXPECT_EQ(Ch(s, 80, 4), 179);
  EXPECT_EQ(Ch(s, 80, 6), 217);
  EXPECT_EQ(RowOf(s, 5, 58, 79), " Count Values         ");
  EXPECT_EQ(RowOf(s, 4, 59, 78), "Set Field of Flagged");
}

// The definition is checked before the first cell is written, so the screen must be unchanged when
// the program ends with code 12.
TEST_F(PullDownMenuTest, InvalidDefinitionStopsBeforeDrawing) {
  MenuDefinitionLines d;
  d[0] = "\\Only";
  d[1] = "\\\\";
  const platform::TextScreen before = platform::Video();
  uint8_t m = 1, s = 1;
  EXPECT_EQ(ExpectProgramEnd([&] { Run_Menu(d, m, s); }), 12);
  EXPECT_TRUE(SameCells(platform::Video(), before));
}

TEST_F(PullDownMenuTest, KeyHookMayChangeTheKey) {
  MenuSettings.KeyHook = [](int& key, uint8_t main, uint8_t sub) {
    seen.push_back(platform::Video());
    // The hook gets the key by reference together with the current picks. The first x is read at
    // sub pick 1 and becomes Down; the second is read at 2 and becomes Enter, which chooses (5,
    // 2).
    if (key == 'x') key = main == 5 && sub == 2 ? keycode::Enter : keycode::Down;
  };
  EXPECT_EQ(Run(5, 1, {"x", "x"}), std::make_pair(5, 2));
}

TEST_F(PullDownMenuTest, MonochromeColours) {
  VideoSegment = 0xB000;
  MenuStartUp();
  MenuSettings.KeyHook = RecordScreen;
  Run(1, 1, {"Esc"});
  const platform::TextScreen& s = seen.at(0);
  EXPECT_EQ(At(s, 1, 1), 0x07);   // frame
  EXPECT_EQ(At(s, 4, 2), 0x70);   // current main pick
  EXPECT_EQ(At(s, 10, 2), 0x0F);  // hot letter
  EXPECT_EQ(At(s, 11, 2), 0x07);  // text
  EXPECT_EQ(At(s, 3, 4), 0x70);   // current sub pick
}

}  // namespace
