// Kelvane in a real pane of 80 x 24, the size most terminals open at: every
// screen shows its texts without a resize (row 23 of the screen is left out,
// so the help line and the status line stand on the pane's last two rows),
// F1 shows the keys and puts the screen back, a name typed without an
// extension comes back in the browser; and in a larger pane the screen is
// centred.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tmux_session.h"

namespace {

using e2e::TmuxSession;

std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TmuxSession::Options Pane(int cols, int rows) {
  TmuxSession::Options options;
  options.cols = cols;
  options.rows = rows;
  return options;
}

// Past the title of a program started in a pane of 80 x 24: the menu is open.
void StartOnTheMenu(TmuxSession& tmux, const std::vector<std::string>& args) {
  tmux.Start(args, Pane(80, 24));
  ASSERT_TRUE(tmux.WaitForText("Version 1.0")) << tmux.Capture();
  EXPECT_EQ(tmux.Capture().find("needs a terminal"), std::string::npos);
  tmux.SendKeys({"Space"});
  ASSERT_TRUE(tmux.WaitForText("Another")) << tmux.Capture();
}

TEST(ShortTerminal, EveryScreenShowsItsTextsAndACardIsTypedPagedAndKept) {
  TmuxSession tmux;
  StartOnTheMenu(tmux, {"PHOTOS.VQD"});
  // The menu, and the status line on the pane's last row.
  EXPECT_EQ(tmux.TextAt(4, 2, 4), "File");
  EXPECT_EQ(tmux.TextAt(50, 2, 6), "Locate");
  EXPECT_EQ(tmux.TextAt(1, 24, 20), "PHOTOS       0 of 0 ");

  // The card screen of the edit loop: the fields, the help line on row 23.
  tmux.SendKeys({"Right", "Enter"});
  ASSERT_TRUE(tmux.WaitForText("Blank Undo Restore")) << tmux.Capture();
  EXPECT_EQ(tmux.TextAt(1, 2, 28), "Enter the Title of the Photo");
  EXPECT_EQ(tmux.TextAt(1, 16, 8), "Printing");
  EXPECT_EQ(tmux.TextAt(1, 23, 18), "Blank Undo Restore");
  EXPECT_EQ(tmux.TextAt(1, 24, 20), "PHOTOS       0 of 0 ");
  tmux.SendText("Gull on a post");
  tmux.SendKeys({"PageUp"});
  ASSERT_TRUE(tmux.WaitForText("1 of 1")) << tmux.Capture();
  tmux.SendText("Harbour");
  tmux.SendKeys({"PageDown"});
  ASSERT_TRUE(tmux.WaitForText("0 of 2")) << tmux.Capture();
  EXPECT_EQ(tmux.TextAt(15, 6, 14), "Gull on a post");

  // A confirmation over the card: Alt-Z, answered no.
  tmux.SendKeys({"M-z"});
  ASSERT_TRUE(tmux.WaitForText("Are You Sure?")) << tmux.Capture();
  EXPECT_EQ(tmux.TextAt(5, 3, 21), "Delete Current Record");
  tmux.SendText("n");
  ASSERT_TRUE(tmux.WaitForTextGone("Are You Sure?")) << tmux.Capture();
  ASSERT_TRUE(tmux.WaitForText("Blank Undo Restore")) << tmux.Capture();
  tmux.SendKeys({"F10"});
  ASSERT_TRUE(tmux.WaitForTextGone("Blank Undo Restore")) << tmux.Capture();

  // A range prompt: Print, Range.
  tmux.SendKeys({"Right", "Right", "Down", "Down", "Enter"});
  ASSERT_TRUE(tmux.WaitForText("Print From")) << tmux.Capture();
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForTextGone("Print From")) << tmux.Capture();

  // The zoomed browser: File, Another, Alt-Z; its list reaches the pane's foot.
  for (int i = 0; i < 20; ++i) std::ofstream(tmux.Dir() / ("ROLL" + std::to_string(10 + i) + ".VQD"));
  tmux.SendKeys({"Left", "Left", "Left", "Enter"});
  ASSERT_TRUE(tmux.WaitForText("Matching files: 21")) << tmux.Capture();
  const std::string unzoomed = tmux.WaitForQuiet();
  tmux.SendKeys({"M-z"});
  ASSERT_TRUE(tmux.WaitForQuiet() != unzoomed) << tmux.Capture();
  // The full list fills row 23: the window's top border (row 5, which holds
  // no text) is left out instead, and the list reaches row 24, the window's
  // bottom border row 25.
  const auto zoomed = tmux.Lines();
  EXPECT_NE(zoomed[4].find("F1 Help"), std::string::npos) << tmux.Capture();
  EXPECT_NE(zoomed[22].find(".VQD"), std::string::npos) << tmux.Capture();
  EXPECT_NE(zoomed[23].find("└"), std::string::npos) << tmux.Capture();
  tmux.SendKeys({"F1"});
  ASSERT_TRUE(tmux.WaitForText("(Zoomed)")) << tmux.Capture();
  tmux.SendKeys({"x"});
  ASSERT_TRUE(tmux.WaitForTextGone("(Zoomed)")) << tmux.Capture();
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForTextGone("Matching files")) << tmux.Capture();

  tmux.SendKeys({"Escape", "Escape"});
  ASSERT_EQ(tmux.WaitForExit(), 0);
  const std::string bytes = FileBytes(tmux.Dir() / "PHOTOS.VQD");
  ASSERT_EQ(bytes.size(), 2u * 477u);
  EXPECT_EQ(bytes.substr(0, 15), "\x0EGull on a post");
  EXPECT_EQ(bytes.substr(477, 8), "\x07Harbour");
}

TEST(ShortTerminal, F1ShowsTheKeysOfTheMenuAndOfEditAndPutsTheScreenBack) {
  TmuxSession tmux;
  StartOnTheMenu(tmux, {"HELP.VQD"});
  const std::string menu = tmux.WaitForQuiet();
  tmux.SendKeys({"F1"});
  ASSERT_TRUE(tmux.WaitForText("Keys of the menu")) << tmux.Capture();
  EXPECT_NE(tmux.Capture().find("leave Kelvane"), std::string::npos);
  tmux.SendKeys({"Enter"});  // closes the help and does nothing else
  ASSERT_TRUE(tmux.WaitForTextGone("Keys of the menu")) << tmux.Capture();
  EXPECT_EQ(tmux.WaitForQuiet(), menu);

  tmux.SendKeys({"Right", "Enter"});
  ASSERT_TRUE(tmux.WaitForText("Blank Undo Restore")) << tmux.Capture();
  tmux.SendText("Sun");
  ASSERT_TRUE(tmux.WaitForText("Sun")) << tmux.Capture();
  const std::string card = tmux.WaitForQuiet();
  const std::string cursor = tmux.PaneFormat("#{cursor_x},#{cursor_y}");
  tmux.SendKeys({"Escape", "1"});  // F1 as the terminal file managers type it
  ASSERT_TRUE(tmux.WaitForText("Keys in Edit")) << tmux.Capture();
  const std::string help = tmux.Capture();
  for (const char* text : {"PgUp", "PgDn", "Esc", "F10", "Alt-Z", "Zap", "Alt-A", "Abandon"})
    EXPECT_NE(help.find(text), std::string::npos) << text << "\n" << help;
  EXPECT_NE(tmux.Lines()[22].find("Blank Undo Restore"), std::string::npos) << help;
  tmux.SendText("x");
  ASSERT_TRUE(tmux.WaitForTextGone("Keys in Edit")) << tmux.Capture();
  EXPECT_EQ(tmux.WaitForQuiet(), card);
  EXPECT_EQ(tmux.PaneFormat("#{cursor_x},#{cursor_y}"), cursor);
  tmux.SendText("set");
  tmux.SendKeys({"F10"});
  ASSERT_TRUE(tmux.WaitForTextGone("Blank Undo Restore")) << tmux.Capture();
  tmux.SendKeys({"Escape"});
  ASSERT_EQ(tmux.WaitForExit(), 0);
  EXPECT_EQ(FileBytes(tmux.Dir() / "HELP.VQD").substr(0, 7), "\x06Sunset");
}

TEST(ShortTerminal, ANameTypedWithoutAnExtensionIsOfferedByTheBrowserNextTime) {
  TmuxSession first;
  first.Start({}, Pane(80, 24));
  ASSERT_TRUE(first.WaitForText("Version 1.0")) << first.Capture();
  ASSERT_TRUE(first.WaitForText("No files  - enter filename")) << first.Capture();
  first.SendText("harbour");
  first.SendKeys({"Enter"});
  ASSERT_TRUE(first.WaitForText("0 of 0")) << first.Capture();
  EXPECT_EQ(first.TextAt(1, 24, 7), "harbour");
  first.SendKeys({"Escape", "Escape"});
  ASSERT_EQ(first.WaitForExit(), 0);
  ASSERT_TRUE(std::filesystem::exists(first.Dir() / "harbour.VQD"));

  TmuxSession next;
  std::filesystem::copy_file(first.Dir() / "harbour.VQD", next.Dir() / "harbour.VQD");
  next.Start({}, Pane(80, 24));
  ASSERT_TRUE(next.WaitForText("Version 1.0")) << next.Capture();
  ASSERT_TRUE(next.WaitForText("harbour.VQD")) << next.Capture();
  next.SendKeys({"Down", "Enter"});
  ASSERT_TRUE(next.WaitForText("0 of 0")) << next.Capture();
  next.SendKeys({"Escape", "Escape"});
  EXPECT_EQ(next.WaitForExit(), 0);
}

TEST(LargeTerminal, TheScreenIsCentredBothWays) {
  TmuxSession tmux;
  tmux.Start({"WIDE.VQD"}, Pane(100, 31));
  ASSERT_TRUE(tmux.WaitForText("Version 1.0")) << tmux.Capture();
  // 10 columns and 3 rows to spare on each side.
  EXPECT_EQ(tmux.TextAt(20, 8, 1), "┌");
  EXPECT_EQ(tmux.TextAt(23, 9, 7), "Kelvane");
  EXPECT_EQ(tmux.TextAt(50, 13, 1), "┘");
  tmux.SendKeys({"Space"});
  ASSERT_TRUE(tmux.WaitForText("Another")) << tmux.Capture();
  EXPECT_EQ(tmux.TextAt(14, 5, 4), "File");
  EXPECT_EQ(tmux.TextAt(11, 28, 4), "WIDE");
  const auto lines = tmux.Lines();
  for (int row : {0, 1, 2, 28, 29, 30})
    EXPECT_EQ(lines[static_cast<size_t>(row)].find_first_not_of(' '), std::string::npos) << tmux.Capture();
  // The cursor stands on its cell: in Edit, after the typed Title.
  tmux.SendKeys({"Right", "Enter"});
  ASSERT_TRUE(tmux.WaitForText("Blank Undo Restore")) << tmux.Capture();
  tmux.SendText("Sun");
  ASSERT_TRUE(tmux.WaitForText("Sun")) << tmux.Capture();
  tmux.WaitForQuiet();
  // Column 18, row 6 of the screen, counted from 0 in the pane.
  EXPECT_EQ(tmux.PaneFormat("#{cursor_x},#{cursor_y}"), "27,8");
  tmux.SendKeys({"F10"});
  ASSERT_TRUE(tmux.WaitForTextGone("Blank Undo Restore")) << tmux.Capture();
  tmux.SendKeys({"Escape"});
  EXPECT_EQ(tmux.WaitForExit(), 0);
}

}  // namespace
