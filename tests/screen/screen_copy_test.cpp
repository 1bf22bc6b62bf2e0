#include "screen/screen_copy.h"

#include <gtest/gtest.h>

#include "screen/screen_services.h"
#include "support_lib/headless_test.h"

namespace {

class ScreenCopyTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    ScreenStartUp();
  }
};

// A rectangle partly off the screen keeps what is on it; putting it back
// leaves every other cell and, unless asked, the cursor alone.
TEST_F(ScreenCopyTest, ARectangleComesBackWhereItWasTaken) {
  WriteWithAttribute(77, 24, 0x1E, "wxyz");
  WriteWithAttribute(77, 25, 0x2F, "WXYZ");
  SetCursorAt(3, 4);
  ScreenCopy copy;
  ASSERT_TRUE(copy.Take(78, 24, 90, 30));
  EXPECT_EQ(copy.Rows(), 2);

  BlankArea(1, 1, 80, 25, 7, 0);
  SetCursorAt(50, 10);
  copy.PutBackCells();
  EXPECT_EQ(RowText(24, 77, 80), " xyz");
  EXPECT_EQ(RowText(25, 77, 80), " XYZ");
  EXPECT_EQ(AttrAt(78, 25), 0x2F);
  EXPECT_EQ(Cursor().x, 50) << "the cells alone leave the cursor";

  copy.PutBack();
  EXPECT_EQ(Cursor().x, 3);
  EXPECT_EQ(Cursor().y, 4);
}

// Part of one row comes back only as far as the copy reaches.
TEST_F(ScreenCopyTest, PartOfARowStaysInsideTheCopy) {
  WriteWithAttribute(1, 5, 7, "0123456789");
  ScreenCopy copy;
  ASSERT_TRUE(copy.Take(3, 5, 6, 5));
  WriteWithAttribute(1, 5, 7, "----------");

  struct Case {
    int x, y, count;
    const char* row;
  } cases[] = {
      {1, 5, 10, "--2345----"},  // asks for more than the copy holds
      {4, 5, 2, "---34-----"},
      {5, 4, 3, "----------"},  // a row the copy does not hold
      {6, 5, 0, "----------"},
  };
  for (const Case& c : cases) {
    WriteWithAttribute(1, 5, 7, "----------");
    copy.PutBackCells(c.x, c.y, c.count);
    EXPECT_EQ(RowText(5, 1, 10), c.row) << c.x << "," << c.y << " count " << c.count;
  }
}

TEST_F(ScreenCopyTest, AnEmptyCopyPutsBackNothing) {
  WriteWithAttribute(1, 1, 7, "kept");
  ScreenCopy copy;
  ASSERT_TRUE(copy.TakeWholeScreen());
  copy.Clear();
  WriteWithAttribute(1, 1, 7, "mine");
  SetCursorAt(9, 9);
  copy.PutBack();
  EXPECT_TRUE(copy.Empty());
  EXPECT_EQ(RowText(1, 1, 4), "mine");
  EXPECT_EQ(Cursor().x, 9);
}

TEST_F(ScreenCopyTest, CopiesCompareByTheirCells) {
  WriteWithAttribute(10, 3, 7, "same");
  ScreenCopy a, b;
  ASSERT_TRUE(a.Take(10, 3, 13, 3));
  SetCursorAt(20, 20);
  ASSERT_TRUE(b.Take(10, 3, 13, 3));
  EXPECT_TRUE(a.SameCells(b)) << "the cursor is no cell";
  ASSERT_TRUE(b.Take(11, 3, 14, 3));
  EXPECT_FALSE(a.SameCells(b)) << "another place";
  WriteWithAttribute(10, 3, 0x70, "same");
  ASSERT_TRUE(b.Take(10, 3, 13, 3));
  EXPECT_FALSE(a.SameCells(b)) << "other colours";
}

}  // namespace
