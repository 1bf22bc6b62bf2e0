// Kelvane in a real terminal as a person uses it: the menu bar after the
// title, moving along it with the arrows and leaving with Esc; starting
// without a card file name and picking one in a subdirectory with the browser.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tmux_session.h"

namespace {

using e2e::TmuxSession;

// A card file of one card whose Title is the given text.
void WriteOneCardFile(const std::filesystem::path& path, const std::string& title) {
  std::string record(477, '\0');
  record[0] = static_cast<char>(title.size());
  record.replace(1, title.size(), title);
  std::ofstream(path, std::ios::binary) << record;
}

TEST(MenuInATerminal, ArrowsMoveAlongTheBarEscClosesTheDropDownAndQuitsOnTheBar) {
  TmuxSession tmux;
  tmux.Start({"NEW.VQD"});
  ASSERT_TRUE(tmux.WaitForText("Version 1.0"));
  tmux.SendKeys({"Space"});  // a key ends the title
  ASSERT_TRUE(tmux.WaitForText("Another"));
  EXPECT_EQ(tmux.TextAt(4, 2, 4), "File");
  EXPECT_EQ(tmux.TextAt(50, 2, 6), "Locate");
  EXPECT_EQ(tmux.TextAt(3, 4, 9), "\u25BAAnother\u25C4");  // the first sub pick between its marks
  tmux.SendKeys({"Right"});                                // Edit has no drop-down
  ASSERT_TRUE(tmux.WaitForTextGone("Another"));
  tmux.SendKeys({"Right", "Right"});  // Sort, then Print opens at its first pick
  ASSERT_TRUE(tmux.WaitForText("UnFlagged"));
  EXPECT_EQ(tmux.TextAt(21, 4, 3), "All");
  tmux.SendKeys({"Left", "Left", "Left", "Left"});  // back past File to Tools, the last
  ASSERT_TRUE(tmux.WaitForText("Set Field of Flagged"));
  // Esc closes the drop-down; the bar stays, Tools still its current pick.
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForTextGone("Set Field of Flagged")) << tmux.Capture();
  EXPECT_EQ(tmux.TextAt(58, 2, 5), "Tools");
  EXPECT_FALSE(tmux.WaitForExit(300)) << "Esc in a drop-down left the program";
  tmux.SendKeys({"Left", "Down"});
  ASSERT_TRUE(tmux.WaitForText("Next")) << tmux.Capture();
  // Esc on the bar leaves.
  tmux.SendKeys({"Escape", "Escape"});
  EXPECT_EQ(tmux.WaitForExit(), 0);
  EXPECT_TRUE(std::filesystem::exists(tmux.Dir() / "NEW.VQD"));
}

TEST(BrowserInATerminal, StartsWithoutANameAndPicksACardFileInASubdirectory) {
  TmuxSession tmux;
  WriteOneCardFile(tmux.Dir() / "ALPHA.VQD", "Top level card");
  WriteOneCardFile(tmux.Dir() / "beta.vqd", "Lower case name");
  std::filesystem::create_directory(tmux.Dir() / "harbour");
  WriteOneCardFile(tmux.Dir() / "harbour" / "Dawn Shots.VQD", "Harbour at dawn");
  tmux.Start({});
  ASSERT_TRUE(tmux.WaitForText("Version 1.0"));
  ASSERT_TRUE(tmux.WaitForText("Matching files:"));
  ASSERT_TRUE(tmux.WaitForText("beta.vqd"));  // names matched regardless of case
  // Entries: "..", the subdirectory, then the card files; a long name ends in ">".
  tmux.SendKeys({"Down", "Enter"});
  ASSERT_TRUE(tmux.WaitForText("Dawn Shots.>")) << tmux.Capture();
  tmux.SendKeys({"Down", "Enter"});
  ASSERT_TRUE(tmux.WaitForText("Harbour at dawn"));
  EXPECT_EQ(tmux.TextAt(15, 6, 15), "Harbour at dawn");
  EXPECT_EQ(tmux.TextAt(14, 25, 7), "0 of 1 ");
  tmux.SendKeys({"Escape", "Escape"});
  EXPECT_EQ(tmux.WaitForExit(), 0);
}

TEST(BrowserInATerminal, AnEmptyDirectoryAsksForANameAndAnEmptyAnswerMakesDataVqd) {
  TmuxSession tmux;
  tmux.Start({});
  ASSERT_TRUE(tmux.WaitForText("Version 1.0"));
  ASSERT_TRUE(tmux.WaitForText("No files  - enter filename"));
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForText("0 of 0"));
  EXPECT_EQ(tmux.TextAt(1, 25, 4), "DATA");
  EXPECT_TRUE(std::filesystem::exists(tmux.Dir() / "DATA.VQD"));
  tmux.SendKeys({"Escape", "Escape"});
  EXPECT_EQ(tmux.WaitForExit(), 0);
}

}  // namespace
