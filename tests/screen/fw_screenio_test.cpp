#include <gtest/gtest.h>

#include "platform/crt.h"
#include "screen/fw.h"
#include "screen/screenio.h"
#include "support_lib/headless_test.h"

namespace {

const std::string On(1, ColourOnChar);
const std::string Off(1, ColourOffChar);

class FWTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    FWStartUp();
    ScreenioStartUp();
  }
};

// The on switch gives attribute 10 whatever the call's own attribute is. The off switch goes back
// to 112 if the call was made with 112, but to 7 if it was made with 11, so it does not simply
// restore the call's attribute. A switch at the very end changes no cell.
TEST_F(FWTest, SwitchCharactersChangeColourAndTakeNoCell) {
  struct Case {
    std::string text;
    uint8_t attribute;
    std::string cells;
    std::vector<uint8_t> attrs;
  } cases[] = {
      {On + "B" + Off + "lank ", 7, "Blank ", {10, 7, 7, 7, 7, 7}},
      {Off + "ab", 112, "ab", {112, 112}},
      {Off + "ab", 11, "ab", {7, 7}},
      {"x" + On + "y" + Off + "z", 112, "xyz", {112, 10, 112}},
      {"ab" + On, 0x1F, "ab", {0x1F, 0x1F}},
  };
  for (const auto& c : cases) {
    // Starts from blank cells, so that the blank looked for after the text cannot be hidden by a
    // longer text from the case before.
    platform::ResetVideo();
    FWWrite(c.text, 24, 3, c.attribute);
    EXPECT_EQ(RowText(24, 3, 2 + static_cast<int>(c.cells.size())), c.cells);
    EXPECT_EQ(CharAt(3 + static_cast<int>(c.cells.size()), 24), ' ') << "no cell for a switch";
    for (size_t i = 0; i < c.attrs.size(); ++i)
      EXPECT_EQ(AttrAt(3 + static_cast<int>(i), 24), c.attrs[i]) << c.cells << " cell " << i;
  }
}

TEST_F(FWTest, WritesRunOnToTheNextRowButNeverPastTheScreen) {
  const auto cursor = Cursor();
  // Six characters fit in columns 75 to 80 and the other four go on in row 2. From the same column
  // of row 25 those four are dropped.
  FWWrite("0123456789", 1, 75, 7);
  EXPECT_EQ(RowText(1, 75, 80), "012345");
  EXPECT_EQ(RowText(2, 1, 4), "6789");
  FWWrite("0123456789", 25, 75, 7);
  EXPECT_EQ(RowText(25, 75, 80), "012345");
  // The count of 10 reaches past the last cell, so only columns 78 to 80 change.
  FWAttr(10, 25, 78, 0x70);
  EXPECT_EQ(AttrAt(78, 25), 0x70);
  EXPECT_EQ(AttrAt(80, 25), 0x70);
  // None of these writes moves the cursor.
  EXPECT_EQ(Cursor(), cursor);
  FWWrite("", 1, 1, 7);
  EXPECT_EQ(CharAt(1, 1), ' ');
}

TEST_F(FWTest, AttrLeavesCharacters) {
  FWWrite("pick me", 5, 10, 7);
  // Four cells from column 10 end at 13, so column 14 keeps its 7.
  FWAttr(4, 5, 10, 112);
  EXPECT_EQ(RowText(5, 10, 16), "pick me");
  EXPECT_EQ(AttrAt(13, 5), 112);
  EXPECT_EQ(AttrAt(14, 5), 7);
}

TEST_F(FWTest, SetColoursSetsTheTextAndAccentColours) {
  FWSetColours(1, 2, 3, 4);
  EXPECT_EQ(TextColour, 1);
  EXPECT_EQ(AccentColour, 2);
}

TEST_F(FWTest, FramedWindowLeavesTheInsideAsWindow) {
  // Marks the whole of row 7, so that the cells just outside the frame, in columns 9 and 41, show
  // whether the window kept within its bounds.
  FWWrite(std::string(80, '#'), 7, 1, 0x1F);
  // The inside is cleared in this colour, while the frame has FrameAttribute; the two differ here
  // so that they cannot be confused.
  platform::CrtSetTextAttr(0x30);
  FramedWindow(10, 5, 40, 10, 1);
  const auto w = platform::CrtGetWindow();
  EXPECT_EQ(w.x1, 11);
  EXPECT_EQ(w.x2, 39);
  EXPECT_EQ(w.y1, 6);
  EXPECT_EQ(w.y2, 9);
  EXPECT_TRUE(Framed(10, 5, 40, 10, SingleLineFrame));
  EXPECT_EQ(AttrAt(10, 7), FrameAttribute);
  EXPECT_EQ(CharAt(20, 7), ' ');
  EXPECT_EQ(AttrAt(20, 7), 0x30) << "cleared in the ordinary output's colour";
  EXPECT_EQ(CharAt(9, 7), '#');
  EXPECT_EQ(CharAt(41, 7), '#');
  EXPECT_EQ(Cursor().x, 11);
  EXPECT_EQ(Cursor().y, 6);
}

// Each style has its own codes for the four sides and the four corners. Style 8 draws code 0
// everywhere.
TEST_F(FWTest, FrameStylesAndStyleZero) {
  struct Case {
    int style;
    uint8_t top, bottom, left, right, tl, tr, bl, br;
  } cases[] = {
      {2, 205, 205, 186, 186, 201, 187, 200, 188},
      {3, 219, 219, 219, 219, 219, 219, 219, 219},
      {4, 220, 223, 221, 222, 220, 220, 223, 223},
      {6, 177, 177, 177, 177, 177, 177, 177, 177},
      {8, 0, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.style);
    FramedWindow(1, 1, 4, 4, c.style);
    EXPECT_EQ(CharAt(2, 1), c.top);
    EXPECT_EQ(CharAt(2, 4), c.bottom);
    EXPECT_EQ(CharAt(1, 2), c.left);
    EXPECT_EQ(CharAt(4, 2), c.right);
    EXPECT_EQ(CharAt(1, 1), c.tl);
    EXPECT_EQ(CharAt(4, 1), c.tr);
    EXPECT_EQ(CharAt(1, 4), c.bl);
    EXPECT_EQ(CharAt(4, 4), c.br);
  }
  // Style 0 draws no frame, so the window is the full rectangle from 1 to 4 and not the inside
  // from 2 to 3. Its top row is blanked as well, which wipes the frame of the last case.
  FramedWindow(1, 1, 4, 4, 0);
  EXPECT_EQ(RowText(1, 1, 4), "    ");
  const auto w = platform::CrtGetWindow();
  EXPECT_EQ(w.x1, 1);
  EXPECT_EQ(w.x2, 4);
  EXPECT_EQ(w.y2, 4);
  FullScreenWindow();
  EXPECT_EQ(platform::CrtGetWindow().x2, 80);
  EXPECT_EQ(platform::CrtGetWindow().y2, 25);
}

TEST_F(FWTest, CursorOnOffAndTheStartShape) {
  platform::Video().cursor.top = 6;
  platform::Video().cursor.bottom = 7;
  ScreenioStartUp();
  CursorOn();
  EXPECT_TRUE(platform::CursorIsBlock(Cursor()));
  EXPECT_EQ(Cursor().top, 1);
  EXPECT_EQ(Cursor().bottom, 16);
  CursorOff();
  EXPECT_TRUE(platform::CursorIsHidden(Cursor()));
  RestoreStartCursor();
  EXPECT_EQ(Cursor().top, 6);
  EXPECT_EQ(Cursor().bottom, 7);
}

TEST_F(FWTest, KeysWithScanCodesPassOverTheMouse) {
  Type({"M-LButton", "F3", "M-Up", "q", "Enter"});
  EXPECT_EQ(ReadKeyWithScan(), platform::ExtendedKey(61));
  EXPECT_EQ(ReadKeyWithScan().ch, 'q');
  EXPECT_EQ(ReadKeyWithScan(), platform::CharKey(13)) << "Enter with its scan code";
}

}  // namespace
