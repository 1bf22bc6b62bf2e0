// The photograph of a card over the screen: its picture in the screen's own
// cells and colours, as large as the screen allows with its proportions, the
// screen exactly as it was after the key; and the messages when there is no
// picture to show.
#include "photos/photo_window.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "file_bytes.h"
#include "headless_test.h"
#include "made_images.h"
#include "photos/photo_cells.h"
#include "photos/photo_links.h"
#include "photos/photo_picture.h"
#include "unit_start_ups.h"

namespace {

constexpr Rgb Red{230, 20, 20}, Blue{20, 20, 230}, Black{0, 0, 0}, White{255, 255, 255};

// The colour a cell shows, where it shows one only: the foreground of a full
// block, the background of a blank; -1 for a cell of two.
int OneColourOf(const platform::Cell& c) {
  if (c.ch == 219) return c.attr & 15;
  if (c.ch == ' ') return c.attr >> 4 & 7;
  return (c.attr & 7) == (c.attr >> 4 & 7) ? c.attr & 7 : -1;
}

// The corners of the window's double frame stand there (its top and bottom
// lines carry the file's name and the key's note).
bool WindowAt(const platform::TextScreen& s, int x1, int y1, int x2, int y2) {
  const auto ch = [&](int x, int y) { return s.cells[y - 1][x - 1].ch; };
  return ch(x1, y1) == 201 && ch(x2, y1) == 187 && ch(x1, y2) == 200 && ch(x2, y2) == 188 && ch(x1, y1 + 1) == 186 &&
         ch(x2, y2 - 1) == 186 && (x1 == 1 || ch(x1 - 1, y1) != 205) && (x2 == 80 || ch(x2 + 1, y2) != 205);
}

// A colour of the screen without its brightness: 4 red, 1 blue, ...
int HueOf(int colour) { return colour < 0 ? -1 : colour & 7; }

class PhotoWindowTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    StartScreenUnits();
    PhotoLinksStartUp();
    cardFile = (tempDir / "CARDS.VQD").string();
    WriteFileBytes(cardFile, "");
    // Something to come back: a screen of letters.
    for (int y = 1; y <= 25; ++y)
      for (int x = 1; x <= 80; ++x) platform::CellAt(x, y) = {static_cast<uint8_t>('a' + (x + y) % 26), 0x17};
  }
  // Shows the photograph of the Cat/Neg #, the screen kept at the key that ends it.
  platform::TextScreen Show(const std::string& catNeg) {
    console.keepScreens = true;
    console.screens.clear();
    Type({"x"});
    ShowCardPhotograph(cardFile, catNeg);
    EXPECT_EQ(console.KeysLeft(), 0u);
    return console.screens.empty() ? platform::TextScreen{} : console.screens.back();
  }
  std::string cardFile;
};

TEST_F(PhotoWindowTest, APictureOfTwoColoursShowsThemInItsCells) {
  WriteJpeg("IMG_0001.jpg", 400, 200, Red, Blue);
  const platform::TextScreen before = Snapshot();
  const platform::TextScreen s = Show("IMG_0001");
  // Twice as wide as tall, in cells twice as tall as wide: 78 x 20 in a frame, centred.
  EXPECT_TRUE(WindowAt(s, 1, 2, 80, 23));
  EXPECT_EQ(RowOf(s, 2, 34, 47), " IMG_0001.jpg ");
  EXPECT_NE(RowOf(s, 23).find(" any key: back to the card "), std::string::npos);
  std::set<int> left, right;
  for (int y = 3; y <= 22; ++y) {
    for (int x = 2; x <= 33; ++x) left.insert(HueOf(OneColourOf(s.cells[y - 1][x - 1])));
    for (int x = 48; x <= 79; ++x) right.insert(HueOf(OneColourOf(s.cells[y - 1][x - 1])));
  }
  EXPECT_EQ(left, std::set<int>{4});   // red
  EXPECT_EQ(right, std::set<int>{1});  // blue
  // The key took the picture away, and the screen is as it was, cursor and all.
  EXPECT_TRUE(SameScreen(Snapshot(), before));
}

// A tall picture keeps its proportions: as tall as the window, narrow.
TEST_F(PhotoWindowTest, ATallPictureIsAsTallAsTheWindowAllows) {
  WritePng("portrait.png", 100, 150, Blue, Blue);
  const platform::TextScreen s = Show("portrait");
  // 23 rows; 100 / (150 / 2) * 23 = 31 columns.
  EXPECT_TRUE(WindowAt(s, 24, 1, 56, 25));
}

TEST_F(PhotoWindowTest, OnAMonochromeScreenThePictureIsInShadesOfGrey) {
  platform::HeadlessConsole mono(true);
  platform::InstallConsole(&mono);
  StartScreenUnits();
  WriteJpeg("IMG_0002.jpg", 400, 200, Black, White);
  mono.keepScreens = true;
  mono.Type({"x"});
  ShowCardPhotograph(cardFile, "IMG_0002");
  ASSERT_EQ(mono.screens.size(), 1u);
  const platform::TextScreen& s = mono.screens[0];
  for (int y = 3; y <= 22; ++y) {
    for (int x = 2; x <= 79; ++x) EXPECT_EQ(s.cells[y - 1][x - 1].attr, 7) << x << "," << y;
    EXPECT_EQ(s.cells[y - 1][10].ch, ' ');
    EXPECT_EQ(s.cells[y - 1][70].ch, 219);
  }
}

TEST_F(PhotoWindowTest, WithoutAPhotographAMessageSaysWhy) {
  WriteFileBytes("IMG_0005.jpg", "not a picture at all");
  const struct {
    const char* catNeg;
    std::string message;
  } cases[] = {
      {"IMG_1234", "No photograph found for IMG_1234 in " + PhotoFoldersText(cardFile)},
      {"   ", "This card has no Cat/Neg # to find its photograph by"},
      {"IMG_0005", "Cannot draw IMG_0005.jpg: "},
  };
  for (const auto& c : cases) {
    const platform::TextScreen before = Snapshot();
    const std::string shown = MessageBoxTextOf(Show(c.catNeg));
    EXPECT_EQ(shown.substr(0, c.message.size()), c.message) << shown;
    EXPECT_TRUE(SameScreen(Snapshot(), before)) << c.catNeg;
  }
}

TEST(PhotoPictureTest, PicturesOfEveryKindAreDecodedNoLargerThanNeeded) {
  const std::string dir = ::testing::TempDir();
  WriteJpeg(dir + "big.jpg", 1600, 1200, Red, Blue);
  WritePng(dir + "p.png", 120, 60, Red, Blue);
  WriteTiff(dir + "t.tif", 120, 60, Red, Blue);
  WriteWebp(dir + "w.webp", 120, 60, Red, Blue);
  const struct {
    const char* name;
    int width, height;
  } cases[] = {{"big.jpg", 800, 600}, {"p.png", 120, 60}, {"t.tif", 120, 60}, {"w.webp", 120, 60}};
  for (const auto& c : cases) {
    PhotoPixels pixels;
    std::string reason;
    ASSERT_TRUE(ReadPhotoPicture(dir + c.name, 624, 184, pixels, reason)) << c.name << ": " << reason;
    EXPECT_EQ(pixels.width, c.width) << c.name;
    EXPECT_EQ(pixels.height, c.height) << c.name;
    const uint8_t* first = &pixels.rgba[0];
    const uint8_t* last = &pixels.rgba[pixels.rgba.size() - 4];
    EXPECT_GT(first[0], 150) << c.name;  // red at the left
    EXPECT_GT(last[2], 150) << c.name;   // blue at the right
  }
}

// A camera's raw file is drawn from the preview it carries, not from its own
// pixels; its orientation turns the preview upright.
TEST(PhotoPictureTest, ARawFileIsDrawnFromItsPreviewTurnedUpright) {
  const std::string dir = ::testing::TempDir();
  WriteJpeg(dir + "preview.jpg", 160, 80, Red, Blue);
  WriteTiff(dir + "DSC_0001.NEF", 64, 64, Black, Black);
  WriteMetadata(dir + "DSC_0001.NEF", {.orientation = 6});
  WritePreview(dir + "DSC_0001.NEF", dir + "preview.jpg");
  PhotoPixels pixels;
  std::string reason;
  ASSERT_TRUE(ReadPhotoPicture(dir + "DSC_0001.NEF", 80, 40, pixels, reason)) << reason;
  // The preview's 160 x 80, decoded at half its size and turned a quarter round.
  EXPECT_EQ(pixels.width, 40);
  EXPECT_EQ(pixels.height, 80);
  const uint8_t* top = &pixels.rgba[0];
  const uint8_t* bottom = &pixels.rgba[pixels.rgba.size() - 4];
  EXPECT_GT(top[0], 150);     // the preview's left (red) is now at the top
  EXPECT_GT(bottom[2], 150);  // and its right (blue) at the bottom
}

// EXIF numbers the eight ways a stored picture is seen; 3 x 2 pixels 0..5,
// as seen once turned upright.
TEST(PhotoPictureTest, EveryOrientationIsTurnedUpright) {
  const struct {
    int orientation, width;
    std::vector<uint8_t> seen;
  } cases[] = {
      {1, 3, {0, 1, 2, 3, 4, 5}}, {2, 3, {2, 1, 0, 5, 4, 3}}, {3, 3, {5, 4, 3, 2, 1, 0}}, {4, 3, {3, 4, 5, 0, 1, 2}},
      {5, 2, {0, 3, 1, 4, 2, 5}}, {6, 2, {3, 0, 4, 1, 5, 2}}, {7, 2, {5, 2, 4, 1, 3, 0}}, {8, 2, {2, 5, 1, 4, 0, 3}},
  };
  for (const auto& c : cases) {
    PhotoPixels p{3, 2, {}};
    for (uint8_t i = 0; i < 6; ++i) p.rgba.insert(p.rgba.end(), {i, i, i, 255});
    TurnUpright(p, c.orientation);
    EXPECT_EQ(p.width, c.width) << c.orientation;
    std::vector<uint8_t> seen;
    for (size_t i = 0; i < p.rgba.size(); i += 4) seen.push_back(p.rgba[i]);
    EXPECT_EQ(seen, c.seen) << c.orientation;
  }
}

TEST(PhotoPictureTest, TheFileDrawnOfOnePhotographIsTheQuickestToDraw) {
  EXPECT_EQ(FileToDraw({"IMG_1.CR2", "IMG_1.JPG", "IMG_1.tif"}), "IMG_1.JPG");
  EXPECT_EQ(FileToDraw({"IMG_1.HEIC", "IMG_1.DNG"}), "IMG_1.DNG");
  EXPECT_EQ(FileToDraw({"scan.tif"}), "scan.tif");
}

}  // namespace
