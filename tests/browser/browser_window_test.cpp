// The browser window: its place, frame, header and path line, the page of
// entries in both views, scrolling, switching views and zooming.
#include <cstdio>

#include "browser/browser_window.h"
#include "browser/file_picker.h"
#include "browser_fixture.h"
#include "platform/headless_console.h"

namespace {

// Tests that need only the drawn window call Load; those that need keys call Browse or run
// FilePicker themselves, then read Picker and the screen.
class BrowserWindowTest : public BrowserTest {
 protected:
  // ".." and f01.vqd to f42.vqd: 43 entries, which by name are ".." first.
  void MakeFortyTwoFiles() {
    for (int i = 1; i <= 42; ++i) {
      char name[16];
      // Two digits make the order by name the order by number, so after Alt-N file fNN is entry NN
      // + 1, with ".." as entry 1.
      std::snprintf(name, sizeof name, "f%02d.vqd", i);
      MakeFile(name, static_cast<size_t>(i));
    }
  }
  // Runs the picker over the keys and an Esc; the last window stays on screen.
  void Browse(std::initializer_list<std::string_view> keys) {
    // Each run starts on a blank screen, so whatever is found there afterwards was drawn by this
    // run.
    platform::ResetVideo();
    PickerSettings.RestoreOnExit = false;
    console.Type(keys);
    // The closing Esc ends the browse; with no key left FilePicker would throw KeysExhausted
    // instead of returning.
    console.Type("Esc");
    int16_t status = -1;
    FilePicker("*.vqd", status);
    ASSERT_EQ(status, PickCancelled);
  }
  // Entry text of the name view at (x, y): the 12-character field.
  static std::string NameAt(int x, int y) { return RowText(y, x + 1, x + 12); }
};

TEST_F(BrowserWindowTest, DefaultWindowFrameRuleAndHeader) {
  MakeFile("photos.vqd", 477);
  MakeDir("DOCS");
  Load("*.VQD");
  EXPECT_EQ(Picker.WinLeft, 13);
  EXPECT_EQ(Picker.WinRight, 67);
  EXPECT_EQ(Picker.WinTop, 5);
  EXPECT_EQ(Picker.WinSeparator, 9);
  EXPECT_EQ(Picker.WinBottom, 18);
  EXPECT_EQ(CharAt(13, 5), 218);
  EXPECT_EQ(CharAt(67, 5), 191);
  EXPECT_EQ(CharAt(13, 18), 192);
  EXPECT_EQ(CharAt(67, 18), 217);
  EXPECT_EQ(CharAt(13, 9), 195);
  EXPECT_EQ(CharAt(67, 9), 180);
  EXPECT_EQ(RowText(9, 14, 66), std::string(53, static_cast<char>(196)));
  EXPECT_EQ(RowText(8, 15, 31), "Matching files: 1");
  // Only photos.vqd counts here: neither ".." nor DOCS adds to the files or the bytes.
  EXPECT_EQ(RowText(8, 50, 65), "Total bytes: 477");
  EXPECT_EQ(RowText(6, 15, 21), "F1 Help");
  EXPECT_EQ(CharAt(33, 6), 17);
  EXPECT_EQ(CharAt(34, 6), 217);
  EXPECT_EQ(RowText(6, 36, 41), "Select");
  EXPECT_EQ(RowText(6, 54, 65), "Space Toggle");
  // Colours: frame 7 on 1, key labels 14 on 1, the bar 0 on 3, directories 14 on 0.
  EXPECT_EQ(AttrAt(13, 5), 0x17);
  // An attribute holds the background in its high four bits and the foreground in its low four, so
  // 0x1E is 14 on 1.
  EXPECT_EQ(AttrAt(15, 6), 0x1E);
  EXPECT_EQ(AttrAt(18, 6), 0x17);
  // Row 10 is ".." under the bar, row 11 is DOCS and row 12 is photos.vqd, since directories come
  // before files.
  EXPECT_EQ(AttrAt(14, 10), 0x30);
  EXPECT_EQ(AttrAt(14, 11), 0x0E);
  EXPECT_EQ(AttrAt(14, 12), 0x0F);
  // No shadow in style 1.
  EXPECT_EQ(CharAt(68, 6), ' ');
}

// The rule under the header meets the sides in the junction of the box's
// lines; styles 5 to 9 are 0 to 4 with a shadow, others one character.
TEST_F(BrowserWindowTest, TheHeaderRuleJoinsTheSidesInEveryBoxStyle) {
  MakeFile("a.vqd");
  struct Case {
    int style;
    uint8_t side, left, rule, right;
  } cases[] = {
      {0, ' ', ' ', ' ', ' '}, {1, 179, 195, 196, 180}, {2, 186, 204, 205, 185},  {3, 186, 199, 196, 182},
      {4, 179, 198, 205, 181}, {5, ' ', ' ', 5, ' '},   {6, 179, 195, 196, 180},  {7, 186, 204, 205, 185},
      {8, 186, 199, 196, 182}, {9, 179, 198, 205, 181}, {42, '*', ' ', '*', ' '},
  };
  for (const Case& c : cases) {
    platform::ResetVideo();
    PickerSettings.BoxStyle = c.style;
    Load("*.vqd");
    SCOPED_TRACE(c.style);
    EXPECT_EQ(CharAt(13, 7), c.side);
    EXPECT_EQ(CharAt(13, 9), c.left);
    EXPECT_EQ(CharAt(40, 9), c.rule);
    EXPECT_EQ(CharAt(67, 9), c.right);
  }
}

TEST_F(BrowserWindowTest, LongPathIsShortenedSoThePatternStaysVisible) {
  const std::string deep = "a_rather_long_directory_name/and_another_long_one";
  MakeDir(deep);
  Load(Dir() + deep + "/*.VQD");
  const std::string path = Picker.Dir + "*.VQD";
  // The path line has 52 columns, 15 to 66. The directory names, a slash and the pattern make 49 +
  // 1 + 5 = 55 characters even before the temporary directory is counted, so the path must be cut:
  // an arrow in column 15, the last 50 characters in 16 to 65, and a blank in 66.
  ASSERT_GT(path.size(), 52u);
  EXPECT_EQ(CharAt(15, 7), 17);
  EXPECT_EQ(RowText(7, 16, 65), path.substr(path.size() - 50));
  EXPECT_EQ(CharAt(66, 7), ' ');
}

TEST_F(BrowserWindowTest, ShadowOnlyWhereTheWindowLeavesRoomForIt) {
  MakeFile("a.vqd");
  PickerSettings.BoxStyle = 6;
  Load("*.vqd");
  EXPECT_EQ(CharAt(13, 5), 218);
  EXPECT_EQ(CharAt(68, 6), 219);
  EXPECT_EQ(AttrAt(68, 6), 8);
  EXPECT_EQ(CharAt(68, 19), 219);
  // The shadow lies one column right of and one row below the frame: column 68 from row 6 on, and
  // row 19 from column 14 to 68, which is 55 characters. Row 5 therefore has none.
  EXPECT_EQ(RowText(19, 14, 68), std::string(55, static_cast<char>(219)));
  EXPECT_EQ(CharAt(68, 5), ' ');

  platform::ResetVideo();
  PickerSettings.WindowColumn = 40;  // pushed back to column 26: the frame reaches column 80
  Load("*.vqd");
  // The window is 67 - 13 + 1 = 55 columns wide, so 80 - 55 + 1 = 26 is the last column it can
  // start in. With no column left on the right, the row below the frame stays blank too.
  EXPECT_EQ(Picker.WinLeft, 26);
  EXPECT_EQ(Picker.WinRight, 80);
  EXPECT_EQ(RowText(19), std::string(80, ' '));
}

TEST_F(BrowserWindowTest, OversizedPageStillFitsTheScreen) {
  PickerSettings.PageRows = 23;
  MakeFile("a.vqd");
  Load("*.vqd");
  // Frame, three header rows and rule take 6 of the 25 rows, which leaves 19 for entries: top 1,
  // rule 5, entries 6 to 24, bottom 25.
  EXPECT_EQ(Picker.ListRows, 19);
  EXPECT_EQ(Picker.WinTop, 1);
  EXPECT_EQ(Picker.WinSeparator, 5);
  EXPECT_EQ(Picker.WinBottom, 25);
}

TEST_F(BrowserWindowTest, NarrowNameViewHasTheShortHeader) {
  PickerSettings.StartDetailed = false;
  PickerSettings.NameColumns = 2;
  MakeFile("a.vqd", 3);
  Browse({});
  // Two name fields of 14 columns and the two sides make 30 columns, 25 to 54. That is too narrow
  // for the byte total, which is left out.
  EXPECT_EQ(Picker.WinLeft, 25);
  EXPECT_EQ(Picker.WinRight, 54);
  EXPECT_EQ(RowText(8, 27, 33), "Files: ");
  EXPECT_EQ(RowText(8, 34, 34), "1");
  EXPECT_EQ(ScreenText().find("Total bytes"), std::string::npos);
  EXPECT_EQ(RowText(6, 30, 35), "Select");
}

TEST_F(BrowserWindowTest, DetailViewScrollsAndPages) {
  MakeFortyTwoFiles();
  struct Case {
    std::vector<std::string_view> keys;
    int first, last, current;
  };
  // A page is 8 entries, so the last page of 43 starts at 43 - 8 + 1 = 36. Five PgDn move the
  // highlight 1, 9, 17, 25, 33, 41 while the page stops at 36; a sixth would reach 49 and is held
  // at 43.
  const Case cases[] = {
      {{"A-n"}, 1, 8, 1},
      {{"A-n", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down"}, 2, 9, 9},
      {{"A-n", "Down", "Up"}, 1, 8, 1},
      {{"A-n", "PgDn"}, 9, 16, 9},
      {{"A-n", "PgDn", "PgUp"}, 1, 8, 1},
      {{"A-n", "End"}, 36, 43, 43},
      {{"A-n", "End", "Home"}, 1, 8, 1},
      {{"A-n", "C-End"}, 36, 43, 43},
      {{"A-n", "C-End", "Up", "C-Home"}, 1, 8, 1},
      {{"A-n", "PgDn", "PgDn", "PgDn", "PgDn", "PgDn"}, 36, 43, 41},
      {{"A-n", "PgDn", "PgDn", "PgDn", "PgDn", "PgDn", "PgDn"}, 36, 43, 43},
      {{"A-n", "M-Down", "M-Down", "M-Down", "M-Up"}, 1, 8, 3},
      {{"A-n", "M-Right", "M-Left"}, 1, 8, 1},  // one column: the side steps do nothing
      {{"A-n", "Right", "Right", "Left"}, 1, 8, 2},
  };
  for (const Case& c : cases) {
    platform::ResetVideo();
    PickerSettings.RestoreOnExit = false;
    for (auto k : c.keys) console.Type(k);
    console.Type("Esc");
    int16_t status = -1;
    FilePicker("*.vqd", status);
    EXPECT_EQ(Picker.FirstShown, c.first) << c.keys.size() << " keys ending " << c.keys.back();
    EXPECT_EQ(Picker.LastShown, c.last) << c.keys.size() << " keys ending " << c.keys.back();
    EXPECT_EQ(Picker.Current, c.current) << c.keys.size() << " keys ending " << c.keys.back();
  }
  // The page on screen matches: the last case shows entries 1 to 8, entry 2 lit.
  EXPECT_EQ(RowText(10, 15, 26), "..          ");
  // These checks read the screen left by the last case in the table, so a case added after it
  // changes them. Entry n of this page stands on row 9 + n.
  EXPECT_EQ(RowText(11, 15, 26), "f01.vqd     ");
  EXPECT_EQ(RowText(17, 15, 26), "f07.vqd     ");
  EXPECT_EQ(AttrAt(15, 11), 0x30);
  EXPECT_EQ(AttrAt(15, 10), 0x0E);
}

TEST_F(BrowserWindowTest, SwitchingViewsKeepsTheHighlightedEntryOnThePage) {
  MakeFortyTwoFiles();
  Browse({"A-n", "C-End", "Left", "Space"});
  EXPECT_FALSE(Picker.Detailed);
  EXPECT_EQ(Picker.WinLeft, 4);
  EXPECT_EQ(Picker.WinRight, 75);
  // The name view holds 5 * 8 = 40 entries, so the last page starts at 43 - 40 + 1 = 4. Entry 42
  // is 38 places further on: row 10 + 7 = 17, fourth field, at 5 + 3 * 14.
  EXPECT_EQ(Picker.FirstShown, 4);
  EXPECT_EQ(Picker.LastShown, 43);
  EXPECT_EQ(Picker.Current, 42);
  EXPECT_EQ(NameAt(5, 10), "f03.vqd     ");
  EXPECT_EQ(NameAt(5 + 4 * 14, 17), "f42.vqd     ");
  EXPECT_EQ(NameAt(5 + 3 * 14, 17), "f41.vqd     ");
  EXPECT_EQ(AttrAt(5 + 3 * 14, 17), 0x30);
  // Back to the detail view: the detail window replaces the wide one entirely.
  Browse({"A-n", "C-End", "Space", "Space"});
  EXPECT_TRUE(Picker.Detailed);
  EXPECT_EQ(Picker.FirstShown, 36);
  EXPECT_EQ(Picker.Current, 43);
  // Column 4 was the left side of the wide window drawn by the first Space of this same run, so a
  // blank there shows that the second Space wiped it.
  EXPECT_EQ(CharAt(4, 5), ' ');
  EXPECT_EQ(CharAt(13, 5), 218);
}

TEST_F(BrowserWindowTest, NameViewMovesByRowsAndBlanksTheLastPartRow) {
  MakeFortyTwoFiles();
  Browse({"A-n", "Space", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down"});
  EXPECT_EQ(Picker.Current, 41);
  EXPECT_EQ(Picker.FirstShown, 6);
  EXPECT_EQ(Picker.LastShown, 43);
  // Row 17 holds 41, 42 and 43 and nothing left over from the first page.
  EXPECT_EQ(NameAt(5, 17), "f40.vqd     ");
  EXPECT_EQ(NameAt(5 + 2 * 14, 17), "f42.vqd     ");
  EXPECT_EQ(RowText(17, 5 + 3 * 14, 74), std::string(28, ' '));
  struct Case {
    std::vector<std::string_view> keys;
    int current;
  };
  const Case cases[] = {
      {{"Right", "Right", "Home"}, 1},  // Home: start of the row
      {{"Right", "Right", "End"}, 5},   // End: end of the row
      {{"Down", "Right", "Home"}, 6},
      {{"Down", "M-Right", "M-Right"}, 8},
      {{"Down", "M-Right", "M-Left"}, 6},
      {{"Right", "Right", "Right", "Right", "M-Right"}, 5},  // no mouse step past the row's end
      {{"C-End", "Home"}, 41},
      {{"Down", "Up"}, 1},
  };
  for (const Case& c : cases) {
    std::vector<std::string_view> keys = {"A-n", "Space"};
    keys.insert(keys.end(), c.keys.begin(), c.keys.end());
    platform::ResetVideo();
    PickerSettings.RestoreOnExit = false;
    for (auto k : keys) console.Type(k);
    console.Type("Esc");
    int16_t status = -1;
    FilePicker("*.vqd", status);
    EXPECT_EQ(Picker.Current, c.current) << c.keys.back();
  }
}

TEST_F(BrowserWindowTest, ZoomLengthensTheWindowAndBackPullsTheHighlightIn) {
  MakeFortyTwoFiles();
  Browse({"A-n", "A-z"});
  EXPECT_TRUE(Picker.Zoomed);
  EXPECT_EQ(Picker.WinTop, 5);
  EXPECT_EQ(Picker.WinBottom, 25);
  // The rule stays on row 9 and the bottom moves to 25, leaving rows 10 to 24: 15 entries, the
  // last of them f14.vqd.
  EXPECT_EQ(Picker.ListRows, 15);
  EXPECT_EQ(Picker.LastShown, 15);
  EXPECT_EQ(CharAt(13, 25), 192);
  EXPECT_EQ(RowText(24, 15, 26), "f14.vqd     ");

  Browse({"A-n", "A-z", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "A-z"});
  EXPECT_FALSE(Picker.Zoomed);
  EXPECT_EQ(Picker.WinBottom, 18);
  EXPECT_EQ(Picker.ListRows, 8);
  EXPECT_EQ(Picker.FirstShown, 1);
  EXPECT_EQ(Picker.LastShown, 8);
  // Ten Downs put the highlight on entry 11, which fits the 15 rows of the long window. Back at 8
  // rows the page still starts at 1, so the highlight is drawn in to entry 8, on row 17.
  EXPECT_EQ(Picker.Current, 8);
  EXPECT_EQ(AttrAt(15, 17), 0x30);
  // The longer window is gone again.
  EXPECT_EQ(RowText(25, 13, 67), std::string(55, ' '));
}

TEST_F(BrowserWindowTest, ZoomingWhenItCannotGrowDoesNothing) {
  // Row 12 is above the normal bottom, row 18, so there is nothing to gain and Alt-Z changes
  // neither the window nor the Zoomed flag.
  PickerSettings.ZoomBottom = 12;
  MakeFile("a.vqd");
  Browse({"A-z"});
  EXPECT_FALSE(Picker.Zoomed);
  EXPECT_EQ(Picker.WinBottom, 18);
}

}  // namespace
