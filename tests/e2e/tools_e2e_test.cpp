// The Tools menu in a real terminal: one field set on every flagged card,
// the previous cards kept as CARDS.VQD~, and a field's values counted and a
// line of them flagged.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tmux_session.h"

namespace {

using e2e::TmuxSession;

TEST(ToolsInATerminal, SetAFieldOfTheFlaggedCardsThenFlagTheCardsOfAValue) {
  TmuxSession tmux;
  std::ofstream(tmux.Dir() / "in.csv") << "Title,Subject,Equipment,Flagged\n"
                                          "Harbour,Boats,Rolleiflex,1\n"
                                          "Alps,Snow,Nikon F3,0\n"
                                          "Beach,boats,,1\n";
  const auto made = e2e::RunProgram(
      {e2e::KelvaneBinary(), "--import-csv", (tmux.Dir() / "in.csv").string(), (tmux.Dir() / "CARDS.VQD").string()});
  ASSERT_EQ(made.code, 0) << made.err;

  tmux.Start({"CARDS.VQD"});
  ASSERT_TRUE(tmux.WaitForText("Version 1.0"));
  tmux.SendKeys({"Space"});
  ASSERT_TRUE(tmux.WaitForText("Another"));
  // Esc closes File's drop-down; on the bar T opens Tools, S in it runs Set
  // Field of Flagged.
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForTextGone("Another"));
  tmux.SendText("ts");
  ASSERT_TRUE(tmux.WaitForText("Set which field of the 2 flagged cards?")) << tmux.Capture();
  for (int i = 1; i < 9; ++i) tmux.SendKeys({"Down"});
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForText("Set Equipment of 2 flagged cards")) << tmux.Capture();
  tmux.SendText("Leica M6");
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForText("Set Equipment of 2 flagged cards to \"Leica M6\"? (Y/N)")) << tmux.Capture();
  tmux.SendText("y");
  ASSERT_TRUE(tmux.WaitForText("Set Equipment of 2 cards to \"Leica M6\"; the previous cards are kept in"))
      << tmux.Capture();
  EXPECT_NE(tmux.Capture().find("CARDS.VQD~"), std::string::npos);

  // The menu comes back at Tools, Set Field of Flagged: C runs Count Values.
  ASSERT_TRUE(tmux.WaitForText("Count Values")) << tmux.Capture();
  tmux.SendText("c");
  ASSERT_TRUE(tmux.WaitForText("Count the values of which field?")) << tmux.Capture();
  tmux.SendKeys({"Down", "Enter"});
  ASSERT_TRUE(tmux.WaitForText("Subject: 2 values")) << tmux.Capture();
  EXPECT_NE(tmux.Capture().find("      2  Boats"), std::string::npos) << tmux.Capture();
  EXPECT_NE(tmux.Capture().find("3 cards: 0 blank, 2 flagged"), std::string::npos);
  tmux.SendKeys({"End", "Enter"});  // Snow: the other two cards are flagged
  ASSERT_TRUE(tmux.WaitForText("Unflag the 2 other flagged cards first? (Y/N)")) << tmux.Capture();
  tmux.SendText("y");
  ASSERT_TRUE(tmux.WaitForText("Flagged 1 of 3 cards (Subject \"Snow\"); unflagged 2 other cards")) << tmux.Capture();
  // Esc closes the drop-down, Esc on the bar ends the program.
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForTextGone("Count Values"));
  tmux.SendKeys({"Escape"});
  EXPECT_EQ(tmux.WaitForExit(), 0);

  const auto csv = e2e::RunProgram({e2e::KelvaneBinary(), "--export-csv", (tmux.Dir() / "CARDS.VQD").string()});
  ASSERT_EQ(csv.code, 0) << csv.err;
  EXPECT_NE(csv.out.find("Harbour,Boats,,,,,,,Leica M6,,,0,"), std::string::npos) << csv.out;
  EXPECT_NE(csv.out.find("Alps,Snow,,,,,,,Nikon F3,,,1,"), std::string::npos) << csv.out;
  EXPECT_NE(csv.out.find("Beach,boats,,,,,,,Leica M6,,,0,"), std::string::npos) << csv.out;
  EXPECT_TRUE(std::filesystem::exists(tmux.Dir() / "CARDS.VQD~"));
}

}  // namespace
