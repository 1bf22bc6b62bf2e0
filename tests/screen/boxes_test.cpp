#include "screen/boxes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/crt.h"
#include "screen/fw.h"
#include "screen/screen_services.h"
#include "screen/screenio.h"
#include "support_lib/headless_test.h"

namespace fs = std::filesystem;

namespace {

// The switches are single characters inside a text that turn the highlight on and off. They take
// no cell on the screen, but they do count in the length of the string.
const std::string On(1, ColourOnChar);
const std::string Off(1, ColourOffChar);

// Each wait overwrites this copy, so after a call it shows the screen as it stood when the last
// key was awaited.
platform::TextScreen screenAtWait;
void KeepScreenAtWait(platform::KeyWait) { screenAtWait = platform::Video(); }
// Reads from the copy, not from the live screen. Row and columns count from 1, and x2 is included.
std::string WaitRow(int y, int x1, int x2) {
  std::string s;
  for (int x = x1; x <= x2; ++x) s += static_cast<char>(screenAtWait.cells[y - 1][x - 1].ch);
  return s;
}

class BoxesTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    FWStartUp();
    ScreenioStartUp();
    LineEditorStartUp();
    ScreenStartUp();
    // Each row gets a letter of its own, from 'b' in row 1 to 'z' in row 25, so a row put back in
    // the wrong place shows. The attribute 0x17 differs from those the boxes use.
    for (int y = 1; y <= 25; ++y) WriteWithAttribute(1, y, 0x17, std::string(80, 'a' + y % 26));
    // A place away from the boxes and edit lines, so that a cursor not put back is noticed.
    SetCursorAt(33, 17);
    platform::SetBeforeKeyWaitHook(KeepScreenAtWait);
  }
};

TEST_F(BoxesTest, MessageBoxWaitsAndPutsTheScreenBack) {
  const auto before = Snapshot();
  Type({"x"});
  ShowMessageBox("Bad Directory", true);
  EXPECT_EQ(WaitRow(1, 5, 20), "\xc9" + std::string(14, '\xcd') + "\xbb");
  EXPECT_EQ(WaitRow(2, 5, 21),
            "\xba"
            "Bad Directory \xba" +
                std::string(1, before.cells[1][20].ch));
  EXPECT_EQ(WaitRow(3, 5, 20), "\xc8" + std::string(14, '\xcd') + "\xbc");
  EXPECT_EQ(screenAtWait.cells[1][5].attr, 7);
  EXPECT_EQ(screenAtWait.cells[0][3].ch, before.cells[0][3].ch) << "column 4 untouched";
  EXPECT_EQ(console.KeysLeft(), 0u);
  EXPECT_TRUE(SameScreen(Snapshot(), before));
}

// Without a wait the hook does not run, so this test reads the live screen. "Optimizing " takes
// columns 6 to 16, and the highlighted word starts at 17.
TEST_F(BoxesTest, MessageBoxWithoutWaitStays) {
  ShowMessageBox("Optimizing " + On + "photos" + Off, false);
  EXPECT_EQ(RowText(2, 6, 22), "Optimizing photos");
  EXPECT_EQ(AttrAt(17, 2), 10);
  EXPECT_EQ(AttrAt(6, 2), 7);
  EXPECT_EQ(platform::CrtGetWindow().x2, 80) << "the text window is the whole screen again";
}

// A file's name in a message is UTF-8 and shows a character to a cell; a
// code of the screen's own (a highlight switch, a lone code past 127) stays.
TEST_F(BoxesTest, ANameInUtf8ShowsItsCharactersAndTheScreensOwnCodesStay) {
  ShowMessageBox("kept in \xc3\xa4rger.VQD~ and \xe2\x82\xac.VQD, " + On + "\x84" + Off + "!", false);
  EXPECT_EQ(RowText(2, 6, 37), "kept in \x84rger.VQD~ and ?.VQD, \x84!");
  EXPECT_EQ(AttrAt(36, 2), 10);
  EXPECT_EQ(RowText(1, 38, 42), "\xcd\xcd\xcd\xbb" + std::string(1, 'a' + 1)) << "the box ends where the text does";
  // "ü" and "é" have the codes of the highlight switches, and are letters all the same.
  ShowMessageBox(
      "kept in \xc3\xbc"
      "ber caf\xc3\xa9.VQD~ " +
          On + "now" + Off,
      false);
  EXPECT_EQ(RowText(2, 6, 31),
            "kept in \x81"
            "ber caf\x82.VQD~ now");
  EXPECT_EQ(AttrAt(14, 2), 7);
  EXPECT_EQ(AttrAt(30, 2), 10);
}

TEST_F(BoxesTest, ALongMessageGoesOnInMoreLinesOfItsBoxAndLosesNothing) {
  struct Case {
    const char* what;
    std::string message;
    std::vector<std::string> lines;  // as the box shows them from column 6
  };
  const std::string reason =
      "Cannot replace the card file /home/ann/photos/2024/CARDS.VQD: No space left on device; "
      "the old one is kept";
  const Case cases[] = {
      {"a message that fits stays one line", std::string(73, 'm'), {std::string(73, 'm')}},
      {"a word longer than a line breaks where the line is full",
       std::string(100, 'm'),
       {std::string(73, 'm'), std::string(27, 'm')}},
      {"lines break at the last blank that fits",
       reason,
       {"Cannot replace the card file /home/ann/photos/2024/CARDS.VQD: No space",
        "left on device; the old one is kept"}},
      {"the highlight goes on in the next line",
       On + std::string(70, 'h') + " highlighted" + Off + " plain",
       {On + std::string(70, 'h'), On + "highlighted" + Off + " plain"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto before = Snapshot();
    Type({"Enter"});
    ShowMessageBox(c.message, true);
    size_t widest = 0;
    for (const auto& line : c.lines) widest = std::max(widest, line.size());
    const int right = 7 + static_cast<int>(widest);  // the frame's right side, as for one line
    const int bottom = 2 + static_cast<int>(c.lines.size());
    EXPECT_EQ(screenAtWait.cells[0][right - 1].ch, 187);
    EXPECT_EQ(screenAtWait.cells[bottom - 1][4].ch, 200);
    EXPECT_EQ(screenAtWait.cells[bottom - 1][right - 1].ch, 188);
    for (size_t i = 0; i < c.lines.size(); ++i) {
      const int row = 2 + static_cast<int>(i);
      std::string shown;
      for (char ch : c.lines[i])
        if (ch != ColourOnChar && ch != ColourOffChar) shown += ch;
      EXPECT_EQ(WaitRow(row, 6, 5 + static_cast<int>(shown.size())), shown) << "line " << i + 1;
      EXPECT_EQ(screenAtWait.cells[row - 1][4].ch, 186);
      EXPECT_EQ(screenAtWait.cells[row - 1][right - 1].ch, 186);
    }
    EXPECT_EQ(screenAtWait.cells[bottom][0].ch, before.cells[bottom][0].ch) << "the row under the box is untouched";
    EXPECT_TRUE(SameScreen(Snapshot(), before));
  }
  // The highlight carried into the second line shows in the highlight colour.
  Type({"Enter"});
  ShowMessageBox(cases[3].message, true);
  EXPECT_EQ(screenAtWait.cells[2][5].attr, 10);
  EXPECT_EQ(screenAtWait.cells[2][5 + 12].attr, 7);
}

// A message on a row of its own: from column 1 in black on light grey, its
// highlight in green, the rest of the row blank, nothing else touched and no
// key read; one wider than the row is left out whole.
TEST_F(BoxesTest, AMessageRowStandsOnItsRowAloneAndAWiderOneIsNotWritten) {
  const auto before = Snapshot();
  ASSERT_TRUE(ShowMessageRows("Exported to \xc3\xa4rger.VQD " + On + "now" + Off + "!", 24, 1));
  EXPECT_EQ(RowText(24), "Exported to \x84rger.VQD now!" + std::string(54, ' '));
  EXPECT_EQ(AttrAt(1, 24), 112);
  EXPECT_EQ(AttrAt(23, 24), 10);
  EXPECT_EQ(AttrAt(26, 24), 112);
  EXPECT_EQ(AttrAt(27, 24), 7);
  EXPECT_EQ(AttrAt(80, 24), 7);
  for (int y : {23, 25}) EXPECT_EQ(RowText(y), RowOf(before, y)) << "row " << y;
  EXPECT_EQ(Cursor(), before.cursor);

  // The width counts cells, not bytes: 80 cells fit, though their bytes are more.
  const std::string full = std::string(78, 'w') + "\xc3\xa4\xc3\xa4";
  ASSERT_TRUE(ShowMessageRows(full, 24, 1));
  EXPECT_EQ(RowText(24), std::string(78, 'w') + "\x84\x84");

  const auto shown = Snapshot();
  EXPECT_FALSE(ShowMessageRows(std::string(81, 'w'), 24, 1));
  EXPECT_TRUE(SameScreen(Snapshot(), shown));
}

// Over two rows a message too long for one is broken at the last blank that
// fits and ends on the lower row; one that fits one row leaves the upper row
// blank; one that needs a third row, or has no blank to break at, is not written.
TEST_F(BoxesTest, AMessageTooLongForItsRowTakesTheRowAboveBrokenAtABlank) {
  const std::string first = std::string(70, 'a') + " " + std::string(8, 'b');
  ASSERT_TRUE(ShowMessageRows(first + "  " + std::string(30, 'c'), 24, 2));
  EXPECT_EQ(RowText(23), first + std::string(1, ' '));
  EXPECT_EQ(RowText(24), std::string(30, 'c') + std::string(50, ' '));
  EXPECT_EQ(AttrAt(1, 23), 112);
  EXPECT_EQ(AttrAt(1, 24), 112);

  ASSERT_TRUE(ShowMessageRows("short", 24, 2));
  EXPECT_EQ(RowText(23), std::string(80, ' '));
  EXPECT_EQ(AttrAt(1, 23), 7);
  EXPECT_EQ(RowText(24).substr(0, 6), "short ");

  const auto shown = Snapshot();
  EXPECT_FALSE(ShowMessageRows(std::string(79, 'a') + " " + std::string(79, 'b') + " c", 24, 2));
  EXPECT_FALSE(ShowMessageRows(std::string(90, 'w'), 24, 2));
  EXPECT_TRUE(SameScreen(Snapshot(), shown));
}

// The text is given in two parts, left and right of the cursor, as EditTextLine takes it.
struct EditCase {
  const char* what;
  std::string left, right;
  int max;
  std::vector<std::string_view> keys;
  std::string expected;
  int cursorColumn;  // where the cursor stood while the last key was awaited
};

TEST_F(BoxesTest, LineEditorKeys) {
  const EditCase cases[] = {
      {"typing in the middle of a full line loses its last character",
       "abcde",
       "fghij",
       10,
       {"X", "Enter"},
       "abcdeXfghi",
       16},
      {"typing at the end of a full line does nothing", "abcdefghij", "", 10, {"X", "Enter"}, "abcdefghij", 20},
      {"backspace and delete", "abc", "def", 10, {"BS", "Del", "Enter"}, "abef", 12},
      {"left at the start and right at the end do nothing",
       "",
       "ab",
       10,
       {"Left", "End", "Right", "Right", "Right", "Right", "Enter"},
       "ab",
       12},
      {"arrows move through the text", "abc", "", 10, {"Left", "Left", "X", "Right", "Y", "Enter"}, "aXbYc", 14},
      {"escape keeps the typed text", "", "", 10, {"new", "Esc"}, "new", 13},
      {"keys outside the typed range do nothing", "a", "", 10, {"Tab", "C-a", "F1", "Enter"}, "a", 11},
      {"a text longer than the maximum is cut", "abcdefgh", "ijkl", 6, {"Enter"}, "abcdef", 16},
      {"the code 128 is typed", "", "", 10, {"\x80", "Enter"}, "\x80", 11},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    console.ClearKeys();
    for (auto k : c.keys) console.Type(k);
    std::string left = c.left, right = c.right;
    SetCursorAt(33, 17);
    EditTextLine(10, 5, c.max, left, right);
    EXPECT_EQ(left + right, c.expected);
    EXPECT_EQ(screenAtWait.cursor.x, c.cursorColumn);
    EXPECT_EQ(screenAtWait.cursor.y, 5);
    EXPECT_TRUE(platform::CursorIsBlock(screenAtWait.cursor));
    EXPECT_EQ(Cursor().x, 33) << "the cursor goes back";
    EXPECT_EQ(Cursor().y, 17);
    EXPECT_EQ(console.KeysLeft(), 0u);
  }
}

TEST_F(BoxesTest, LineEditorWipesTheCellBehindAShorterText) {
  Type({"BS", "BS", "Enter"});
  std::string text = "abcd";
  EXPECT_EQ(InputLine(10, 5, 10, text), 13);
  EXPECT_EQ(text, "ab");
  EXPECT_EQ(RowText(5, 10, 14), "ab   ");
  EXPECT_EQ(AttrAt(10, 5), TextColour);
}

TEST_F(BoxesTest, InputBoxShowsSwitchedTextInGreen) {
  const auto before = Snapshot();
  Type({"C-q", "sunset", "C-w", "!", "Enter"});
  std::string text;
  InputBox(10, 10, 60, "Search for", text);
  // The switches typed with Ctrl-Q and Ctrl-W stay in the text handed back, although the box shows
  // only their effect.
  EXPECT_EQ(text, On + "sunset" + Off + "!");
  // The box: a double frame from (10, 10) to (73, 12), the prompt on its top side.
  EXPECT_EQ(screenAtWait.cells[9][9].ch, 201);
  EXPECT_EQ(screenAtWait.cells[11][72].ch, 188);
  EXPECT_EQ(WaitRow(10, 12, 21), "Search for");
  EXPECT_EQ(screenAtWait.cells[9][11].attr, 112);
  EXPECT_EQ(WaitRow(11, 11, 18), "sunset! ");
  EXPECT_EQ(screenAtWait.cells[10][10].attr, 10);
  EXPECT_EQ(screenAtWait.cells[10][16].attr, 7);
  EXPECT_EQ(screenAtWait.cursor.x, 18) << "the switches take no cell";
  EXPECT_TRUE(SameScreen(Snapshot(), before));
}

// "ü" and "é" have the codes of the switches: typed, they are letters, and
// stay letters as the cursor moves over them; Ctrl-Q and Ctrl-W still switch.
TEST_F(BoxesTest, InputBoxShowsTypedLettersWithTheSwitchesCodesAsLetters) {
  Type({"\x81", "ber caf", "\x82", " ", "C-q", "now", "C-w", "Left", "Left", "x", "Enter"});
  std::string text;
  InputBox(10, 10, 60, "Search for", text);
  EXPECT_EQ(text,
            "\x81"
            "ber caf\x82 " +
                On + "noxw" + Off);
  EXPECT_EQ(WaitRow(11, 11, 25),
            "\x81"
            "ber caf\x82 noxw ");
  EXPECT_EQ(screenAtWait.cells[10][10].attr, 7) << "the \"\x81\" switches nothing";
  EXPECT_EQ(screenAtWait.cells[10][18].attr, 7) << "nor does the \"\x82\"";
  EXPECT_EQ(screenAtWait.cells[10][20].attr, 10);
  EXPECT_EQ(screenAtWait.cells[10][23].attr, 10);
  EXPECT_EQ(screenAtWait.cursor.x, 11 + 13) << "after the x, each letter a cell";
}

TEST_F(BoxesTest, CursorAfterSwitchedWord) {
  Type({"C-q", "word", "C-w", "Enter"});
  std::string text;
  InputBox(10, 10, 60, "Find", text);
  // The text has six characters by now, but the two switches take no cell, so the cursor is four
  // columns on.
  EXPECT_EQ(screenAtWait.cursor.x, 11 + 4);
}

TEST_F(BoxesTest, EscapeInTheInputBoxKeepsTheText) {
  Type({"typed", "Esc"});
  std::string text = "was ";
  EXPECT_EQ(InputBox(10, 10, 60, "Find", text), 27);
  EXPECT_EQ(text, "was typed");
}

TEST_F(BoxesTest, CountSwitchChars) {
  EXPECT_EQ(CountSwitchChars(""), 0);
  EXPECT_EQ(CountSwitchChars(On + "ab" + Off), 2);
  // The count goes by the code alone, so a letter with the code of a switch is counted as one.
  EXPECT_EQ(CountSwitchChars("caf\x82"), 1);  // 130 is a switch
  EXPECT_EQ(CountSwitchChars("\x80\xe1"), 0) << "other high characters take a cell";
}

// The failure is reported in a message box that waits, so a key must be queued. The current
// directory stays as it was.
TEST_F(BoxesTest, ChangeDirectoryToAMissingOneShowsTheBox) {
  const auto before = Snapshot();
  const auto cwd = fs::current_path();
  Type({"Space"});
  ChangeDirectory("no-such-directory");
  EXPECT_EQ(WaitRow(2, 6, 18), "Bad Directory");
  EXPECT_EQ(fs::current_path(), cwd);
  EXPECT_EQ(console.KeysLeft(), 0u);
  EXPECT_TRUE(SameScreen(Snapshot(), before));
}

TEST_F(BoxesTest, ChangeDirectoryForms) {
  fs::create_directories(tempDir / "photos" / "1989");
  const auto start = fs::current_path();
  ChangeDirectory("");
  EXPECT_EQ(fs::current_path(), start);
  ChangeDirectory("photos/");
  EXPECT_EQ(fs::current_path(), start / "photos");
  ChangeDirectory((start / "photos" / "1989").string() + "/");
  EXPECT_EQ(fs::current_path(), start / "photos" / "1989");
  // The root is the one path whose closing slash must stay: without it the name would be empty,
  // and an empty name changes nothing.
  ChangeDirectory("/");
  EXPECT_EQ(fs::current_path(), fs::path("/"));

  const char* oldHome = std::getenv("HOME");
  // Copied because setenv may invalidate the pointer that getenv returned.
  const std::string savedHome = oldHome ? oldHome : "";
  setenv("HOME", start.c_str(), 1);
  ChangeDirectory("~/photos");
  EXPECT_EQ(fs::current_path(), start / "photos");
  // This last change also takes the process back to the directory it started the test in.
  ChangeDirectory("~");
  EXPECT_EQ(fs::current_path(), start);
  // A HOME that was not set is removed again, not left behind as an empty one.
  if (oldHome)
    setenv("HOME", savedHome.c_str(), 1);
  else
    unsetenv("HOME");
  EXPECT_EQ(console.KeysLeft(), 0u);
}

}  // namespace

TEST_F(BoxesTest, AQuestionIsAnsweredByOneKeyOfItsSetInEitherCase) {
  struct Case {
    std::vector<std::string> keys;
    const char* answers;
    int answer;
    size_t left;
  };
  const Case cases[] = {
      {{"y"}, "YN", 0, 0},
      {{"N"}, "YN", 1, 0},
      {{"x", "Enter", "Down", "M-Up", "n"}, "YN", 1, 0},
      {{"Esc", "y"}, "YN", QuestionCancelled, 1},
      {{"M-RButton", "y"}, "YN", QuestionCancelled, 1},
      {{"y", "r"}, "R", 0, 0},
      {{"k", "K"}, "RK", 1, 1},
  };
  for (const auto& c : cases) {
    const auto before = Snapshot();
    console.ClearKeys();
    for (const auto& k : c.keys) console.Type(k);
    EXPECT_EQ(AskByKeys("Go on? (Y/N)", c.answers, HelpPlace::Question), c.answer) << c.keys.front();
    EXPECT_EQ(console.KeysLeft(), c.left) << c.keys.front();
    EXPECT_EQ(WaitRow(2, 6, 17), "Go on? (Y/N)");
    EXPECT_TRUE(SameScreen(Snapshot(), before)) << "the screen is put back";
  }
}
