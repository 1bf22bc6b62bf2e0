// The pick list that scrolls: a window of 5 lines over 12, in a frame of the
// test's own whose right side shows the arrows.
#include "menus/scrolling_list.h"

#include <gtest/gtest.h>

#include "headless_test.h"
#include "screen/fw.h"
#include "screen/screen_services.h"
#include "screen/screenio.h"

namespace {

constexpr int X = 10, Y = 4, Width = 20, Rows = 5, Count = 12;
constexpr uint8_t Highlight = 112;
constexpr char Side = static_cast<char>(179);

const char* const Names[Count] = {"Harbour", "sunset", "Market", "Bridge", "Alps",  "harvest",
                                  "Snow",    "Mill",   "Bay",    "Lake",   "Dunes", "Ferry"};

class ScrollingListTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    ScreenStartUp();
    ScreenioStartUp();
    FWStartUp();
    list.x = X;
    list.y = Y;
    list.width = Width;
    list.rows = Rows;
    list.count = Count;
    list.nameAt = 4;
    list.text = [](int line) {
      return std::string(line < 10 ? " " : "") + std::to_string(line) + "  " + Names[line - 1];
    };
    list.help = {"Keys of the list", {{{"Enter", "choose"}}}, ""};
    console.keepScreens = true;
  }
  // The frame drawn, as a caller draws it before each call, then the list.
  int Pick(std::initializer_list<std::string_view> keys) {
    DrawFrame(X, Y, X + Width + 1, Y + Rows + 1, 7, 0, 1);
    Type(keys);
    const int chosen = Pick_From_Scrolling_List(list, at);
    EXPECT_EQ(console.KeysLeft(), 0u) << "the list ended before its last key";
    console.ClearKeys();
    return chosen;
  }
  // The line numbers in view, top to bottom, read off the screen.
  static std::vector<int> InView() {
    std::vector<int> lines;
    for (int row = Y + 1; row <= Y + Rows; ++row) lines.push_back(std::stoi(RowText(row, X + 1, X + 3)));
    return lines;
  }
  static int HighlightedRow() {
    int found = 0;
    for (int row = Y + 1; row <= Y + Rows; ++row)
      if (AttrAt(X + 1, row) == Highlight && AttrAt(X + Width, row) == Highlight) {
        EXPECT_EQ(found, 0) << "two lines highlighted";
        found = row;
      }
    return found;
  }

  ScrollingList list;
  ScrollPosition at;
};

TEST_F(ScrollingListTest, TheHighlightScrollsTheWindowAndStopsAtTheEnds) {
  const struct {
    const char* what;
    std::initializer_list<std::string_view> keys;
    int chosen;
    int top;
  } cases[] = {
      {"Enter at once", {"Enter"}, 1, 1},
      {"Up on the first line stays there", {"Up", "Enter"}, 1, 1},
      {"Down within the window", {"Down", "Down", "Enter"}, 3, 1},
      {"Down past the last line in view scrolls by one", {"Down", "Down", "Down", "Down", "Down", "Enter"}, 6, 2},
      {"PgDn a window's worth", {"PgDn", "Enter"}, 6, 6},
      {"PgDn past the end stops at the last window", {"PgDn", "PgDn", "PgDn", "Enter"}, 12, 8},
      {"End, then Down stays on the last line", {"End", "Down", "Enter"}, 12, 8},
      {"End then PgUp", {"End", "PgUp", "Enter"}, 7, 3},
      {"Home after End", {"End", "Home", "Enter"}, 1, 1},
      {"a letter, either case, to the next name", {"h", "Enter"}, 6, 2},
      {"the letter again goes round", {"h", "h", "Enter"}, 1, 1},
      {"a letter of no name", {"q", "Enter"}, 1, 1},
      {"Esc", {"Down", "Esc"}, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    at = ScrollPosition{};
    EXPECT_EQ(Pick(c.keys), c.chosen);
    EXPECT_EQ(at.top, c.top);
    const std::vector<int> view = InView();
    EXPECT_EQ(view.front(), c.top);
    EXPECT_EQ(view.back(), c.top + Rows - 1);
    if (c.chosen != 0) {
      EXPECT_EQ(HighlightedRow(), Y + 1 + c.chosen - c.top);
      EXPECT_EQ(RowText(HighlightedRow(), X + 5, X + 4 + static_cast<int>(std::string(Names[c.chosen - 1]).size())),
                Names[c.chosen - 1]);
    }
  }
}

TEST_F(ScrollingListTest, ArrowsOnTheFrameTellOfLinesAboveAndBelow) {
  EXPECT_EQ(Pick({"Enter"}), 1);
  EXPECT_EQ(CharAt(X + Width + 1, Y + 1), static_cast<uint8_t>(Side));
  EXPECT_EQ(CharAt(X + Width + 1, Y + Rows), 25);
  EXPECT_EQ(Pick({"PgDn", "Enter"}), 6);
  EXPECT_EQ(CharAt(X + Width + 1, Y + 1), 24);
  EXPECT_EQ(CharAt(X + Width + 1, Y + Rows), 25);
  EXPECT_EQ(Pick({"End", "Enter"}), 12);
  EXPECT_EQ(CharAt(X + Width + 1, Y + 1), 24);
  EXPECT_EQ(CharAt(X + Width + 1, Y + Rows), static_cast<uint8_t>(Side));
}

// The list comes back where it was left, and a list shorter than its window
// leaves the rows under it empty.
TEST_F(ScrollingListTest, ItComesBackWhereItWasLeftAndAShortListScrollsNot) {
  EXPECT_EQ(Pick({"PgDn", "Down", "Esc"}), 0);
  EXPECT_EQ(Pick({"Enter"}), 7);
  EXPECT_EQ(at.top, 6);

  list.count = 3;
  at = ScrollPosition{};
  EXPECT_EQ(Pick({"PgDn", "Down", "Enter"}), 3);
  EXPECT_EQ(RowText(Y + 4, X + 1, X + Width), std::string(Width, ' '));
  EXPECT_EQ(CharAt(X + Width + 1, Y + Rows), static_cast<uint8_t>(Side));
}

TEST_F(ScrollingListTest, F1ShowsTheHelpAndTheListGoesOn) {
  EXPECT_EQ(Pick({"Down", "F1", "x", "Down", "Enter"}), 3);
  bool shown = false;
  for (const auto& s : console.screens)
    for (int row = 1; row <= 22; ++row) shown = shown || RowOf(s, row).find("Keys of the list") != std::string::npos;
  EXPECT_TRUE(shown);
  EXPECT_EQ(RowText(Y + 2, X + 5, X + 10), "sunset");
}

}  // namespace
