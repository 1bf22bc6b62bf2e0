// The runtime's ordinary screen output on the screen buffer.
#include "platform/crt.h"

#include "headless_test.h"

namespace {

// Two sets of coordinates, both counted from 1, meet in these tests: the Crt calls place and
// report the cursor relative to the window, while RowText, AttrAt, CharAt, CellAt and Cursor use
// the whole screen.
class CrtOutput : public HeadlessTest {};

TEST_F(CrtOutput, WriteGoesAtTheCursorInTheTextAttribute) {
  platform::Video().cursor.x = 5;
  platform::Video().cursor.y = 3;
  platform::CrtSetTextAttr(0x1E);
  platform::CrtWrite("Card");
  EXPECT_EQ(RowText(3, 5, 8), "Card");
  EXPECT_EQ(AttrAt(5, 3), 0x1E);
  EXPECT_EQ(AttrAt(9, 3), 7);
  EXPECT_EQ(Cursor().x, 9);
  EXPECT_EQ(Cursor().y, 3);
  platform::CrtWriteLn("!");
  EXPECT_EQ(Cursor().x, 1);
  EXPECT_EQ(Cursor().y, 4);
}

TEST_F(CrtOutput, TextWrapsAtTheWindowsRightEdge) {
  platform::CrtSetWindow(11, 6, 15, 9);
  platform::CrtWrite("abcdefg");
  EXPECT_EQ(RowText(6, 10, 16), " abcde ");
  EXPECT_EQ(RowText(7, 10, 16), " fg    ");
  EXPECT_EQ(Cursor().x, 13);
  EXPECT_EQ(Cursor().y, 7);
}

TEST_F(CrtOutput, LineEndOnTheLastRowScrollsOnlyTheWindow) {
  platform::CellAt(20, 2) = {'#', 7};
  platform::CrtSetWindow(11, 2, 20, 4);
  platform::CrtSetTextAttr(0x20);
  platform::CrtWriteLn("one");
  platform::CrtWriteLn("two");
  platform::CrtWriteLn("three");
  EXPECT_EQ(RowText(2, 11, 15), "two  ");
  EXPECT_EQ(RowText(3, 11, 15), "three");
  EXPECT_EQ(RowText(4, 11, 15), "     ");
  EXPECT_EQ(AttrAt(11, 4), 0x20);
  EXPECT_EQ(Cursor().y, 4);
  EXPECT_EQ(CharAt(21, 2), ' ');  // outside the window nothing moved
  platform::CellAt(21, 3) = {'x', 7};
  platform::CrtWriteLn();
  EXPECT_EQ(CharAt(21, 3), 'x');
}

TEST_F(CrtOutput, WritingTheLastCellOfTheWindowScrollsIt) {
  platform::CrtSetWindow(1, 1, 3, 2);
  platform::CrtWrite("abcdef");
  EXPECT_EQ(RowText(1, 1, 3), "def");
  EXPECT_EQ(RowText(2, 1, 3), "   ");
  EXPECT_EQ(Cursor().y, 2);
}

TEST_F(CrtOutput, ClearScreenClearsTheWindowInTheTextAttribute) {
  for (int y = 1; y <= 25; ++y)
    for (int x = 1; x <= 80; ++x) platform::CellAt(x, y) = {'*', 7};
  platform::CrtSetWindow(10, 5, 40, 10);
  platform::CrtSetTextAttr(0x17);
  platform::Video().cursor.x = 13;
  platform::Video().cursor.y = 8;
  platform::CrtClrScr();
  EXPECT_EQ(RowText(5, 9, 41), "*" + std::string(31, ' ') + "*");
  EXPECT_EQ(RowText(10, 10, 40), std::string(31, ' '));
  EXPECT_EQ(RowText(11, 10, 40), std::string(31, '*'));
  EXPECT_EQ(AttrAt(10, 5), 0x17);
  EXPECT_EQ(Cursor().x, 10);
  EXPECT_EQ(Cursor().y, 5);
}

TEST_F(CrtOutput, ResetGivesTheWholeScreenAndAttributeSeven) {
  platform::CrtSetWindow(5, 5, 10, 10);
  platform::CrtSetTextAttr(0x4F);
  platform::CrtReset();
  const auto w = platform::CrtGetWindow();
  EXPECT_EQ(w.x1, 1);
  EXPECT_EQ(w.y1, 1);
  EXPECT_EQ(w.x2, 80);
  EXPECT_EQ(w.y2, 25);
  EXPECT_EQ(platform::CrtTextAttr(), 7);
}

}  // namespace
