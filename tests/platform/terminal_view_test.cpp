// Where the screen's cells go on terminals of other sizes: the row a terminal
// of 24 rows leaves out, and the centring on a larger one.
#include "platform/terminal_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::TextScreen;

// A blank screen with the cursor hidden, and the given texts written from
// column 1 of their rows.
TextScreen ScreenWith(const std::vector<std::pair<int, std::string>>& rows) {
  TextScreen s;
  // A top line below the bottom line hides the cursor. A shown cursor would hold its row on the
  // screen and so change the answer of RowLeftOut.
  s.cursor.top = 14;
  s.cursor.bottom = 0;
  // Rows count from 1 and cells from 0, so row 23 goes to cells[22]. The cast keeps codes past
  // 127, such as those of the frames, from turning negative.
  for (const auto& [y, text] : rows)
    for (size_t i = 0; i < text.size(); ++i) s.cells[y - 1][i].ch = static_cast<uint8_t>(text[i]);
  return s;
}

// A row with only the two sides of a frame on it: for 40 columns, code 179, 38 blanks and code
// 186. The width must be at least 2, or the count of blanks wraps round.
std::string Frame(int width) {
  std::string line(1, static_cast<char>(179));
  line += std::string(static_cast<size_t>(width - 2), ' ');
  return line + static_cast<char>(186);
}

TEST(RowLeftOut, RowTwentyThreeUnlessItHoldsTextThenTheNearestRowWithout) {
  const std::string corner = {static_cast<char>(200), static_cast<char>(205), static_cast<char>(188)};
  const std::string shades = {static_cast<char>(176), static_cast<char>(219), static_cast<char>(223)};
  struct Case {
    const char* what;
    std::vector<std::pair<int, std::string>> rows;
    int leftOut;
  } cases[] = {
      {"a blank screen", {}, 23},
      {"the card screen's rows", {{2, "Enter the Title"}, {6, "Title"}, {24, "Blank Undo"}, {25, "PHOTOS"}}, 23},
      {"frame sides only on row 23", {{22, "Some"}, {23, Frame(40)}, {24, "text"}}, 23},
      {"a frame corner and rule", {{23, corner}}, 23},
      {"blocks and shades", {{23, shades}}, 23},
      {"text on 23: the row below", {{23, "a"}}, 24},
      {"text on 23 and 24: the row above", {{23, "a"}, {24, "b"}}, 22},
      {"text on 22 to 24: two rows below", {{22, "a"}, {23, "b"}, {24, "c"}}, 25},
      {"text from 10 to 25: row 9",
       {{10, "a"},
        {11, "a"},
        {12, "a"},
        {13, "a"},
        {14, "a"},
        {15, "a"},
        {16, "a"},
        {17, "a"},
        {18, "a"},
        {19, "a"},
        {20, "a"},
        {21, "a"},
        {22, "a"},
        {23, "a"},
        {24, "a"},
        {25, "a"}},
       9},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::RowLeftOut(ScreenWith(c.rows)), c.leftOut) << c.what;
}

TEST(RowLeftOut, TheShownCursorsRowIsNeverLeftOut) {
  TextScreen s = ScreenWith({});
  // The fields are x, y, top and bottom. Row 23 is blank here, but the cursor shows on it, so the
  // choice moves on to 24 as it does for text.
  s.cursor = {5, 23, 6, 7};
  EXPECT_EQ(platform::RowLeftOut(s), 24);
  s.cursor = {5, 23, 14, 0};  // hidden
  EXPECT_EQ(platform::RowLeftOut(s), 23);
}

TEST(RowLeftOut, WhenEveryRowHoldsTextTheRowWithTheFewestGoes) {
  std::vector<std::pair<int, std::string>> rows;
  // Rows 4 and 17 tie with one character each against four elsewhere. The tie goes to 17, which is
  // the nearer to row 23.
  for (int y = 1; y <= 25; ++y) rows.push_back({y, y == 4 || y == 17 ? "x" : "text"});
  EXPECT_EQ(platform::RowLeftOut(ScreenWith(rows)), 17);
}

TEST(TerminalView, CentredOnLargerTerminalsAndOneRowShortOnTwentyFour) {
  const TextScreen blank = ScreenWith({});
  struct Case {
    int rows, cols;
    int top, left, leftOut;
  } cases[] = {
      {25, 80, 0, 0, 0},   {24, 80, 0, 0, 23}, {24, 120, 0, 20, 23},
      {31, 100, 3, 10, 0}, {26, 81, 0, 0, 0},  {50, 200, 12, 60, 0},
  };
  for (const Case& c : cases) {
    const auto view = platform::ViewOn(blank, c.rows, c.cols);
    EXPECT_EQ(view.top, c.top) << c.cols << " x " << c.rows;
    EXPECT_EQ(view.left, c.left) << c.cols << " x " << c.rows;
    EXPECT_EQ(view.leftOut, c.leftOut) << c.cols << " x " << c.rows;
  }
  EXPECT_TRUE(platform::TerminalTooSmall(23, 80));
  EXPECT_TRUE(platform::TerminalTooSmall(24, 79));
  EXPECT_FALSE(platform::TerminalTooSmall(24, 80));
}

TEST(TerminalView, EveryScreenRowButTheOneLeftOutHasItsOwnTerminalRow) {
  // No row left out, then the first, one in the middle, the usual one and the last.
  for (int leftOut : {0, 1, 9, 23, 25}) {
    platform::TerminalView view;
    // With a top other than 0, a mapping that forgets to add it fails.
    view.top = 2;
    view.leftOut = leftOut;
    std::vector<int> shown;
    for (int i = 0; i < view.Rows(); ++i) {
      // With row 9 left out, i = 7 gives row 8 and i = 8 gives row 10, which then stands on
      // terminal row 2 + 8 = 10.
      const int y = platform::ScreenRowAt(view, i);
      shown.push_back(y);
      EXPECT_EQ(platform::TerminalRowOf(view, y), view.top + i) << "row " << y << ", " << leftOut << " left out";
    }
    std::vector<int> expected;
    for (int y = 1; y <= 25; ++y)
      if (y != leftOut) expected.push_back(y);
    EXPECT_EQ(shown, expected) << leftOut << " left out";
    if (leftOut != 0) {
      // The row left out has no place on the terminal, and -1 says so.
      EXPECT_EQ(platform::TerminalRowOf(view, leftOut), -1);
    }
  }
}

}  // namespace
