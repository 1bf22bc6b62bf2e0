// Locate in a real terminal: from the edit loop, a key typed without its
// accent found in all fields lands on the card and in the field that holds it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "file_bytes.h"
#include "tmux_session.h"

namespace {

using e2e::TmuxSession;

// The Subject of card n of a card file, in code page 437.
std::string SubjectOf(const std::filesystem::path& path, size_t n) {
  const std::string bytes = ReadFileBytes(path);
  const size_t at = n * 477 + 41;
  return bytes.substr(at + 1, static_cast<unsigned char>(bytes[at]));
}

TEST(LocateInATerminal, AltLFindsMunchenInAllFieldsAndEditsTheFieldThatHoldsIt) {
  TmuxSession tmux;
  std::ofstream(tmux.Dir() / "in.csv") << "Title,Subject,Description\n"
                                          "Harbour,Boats,Quay at dusk\n"
                                          "Alps,Snow,Peaks\n"
                                          "Marienplatz,Blick auf München,Rathaus\n";
  const auto made = e2e::RunProgram(
      {e2e::KelvaneBinary(), "--import-csv", (tmux.Dir() / "in.csv").string(), (tmux.Dir() / "CARDS.VQD").string()});
  ASSERT_EQ(made.code, 0) << made.err;

  tmux.Start({"CARDS.VQD"});
  ASSERT_TRUE(tmux.WaitForText("Version 1.0")) << tmux.Capture();
  tmux.SendKeys({"Space"});
  ASSERT_TRUE(tmux.WaitForText("Another")) << tmux.Capture();
  tmux.SendKeys({"Right", "Enter"});  // Edit, on card 0
  ASSERT_TRUE(tmux.WaitForText("Blank Undo Restore")) << tmux.Capture();

  // Alt-L, Search, All fields (the list's first line), the key in small letters.
  tmux.SendKeys({"M-l"});
  ASSERT_TRUE(tmux.WaitForText("Find Blank")) << tmux.Capture();
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForText("All fields")) << tmux.Capture();
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForText("Search Key:")) << tmux.Capture();
  tmux.SendText("munchen");
  tmux.SendKeys({"Enter"});
  // The closing line stands in the help line's place until the next key.
  ASSERT_TRUE(tmux.WaitForText("Card 2 holds \"munchen\" in Subject (all fields searched)")) << tmux.Capture();

  // On card 2, with the cursor in Subject (row 7, from column 15).
  EXPECT_TRUE(tmux.WaitForText("2 of 3")) << tmux.Capture();
  EXPECT_EQ(tmux.TextAt(15, 7, 17), "Blick auf München");
  EXPECT_EQ(tmux.PaneFormat("#{cursor_y}"), "6") << tmux.Capture();
  // What is typed goes into Subject.
  tmux.SendKeys({"M-d"});
  tmux.SendText("Marktplatz");
  tmux.SendKeys({"F10"});
  ASSERT_TRUE(tmux.WaitForTextGone("Blank Undo Restore")) << tmux.Capture();
  tmux.SendKeys({"Escape"});
  ASSERT_EQ(tmux.WaitForExit(), 0);
  EXPECT_EQ(SubjectOf(tmux.Dir() / "CARDS.VQD", 2), "Marktplatz");
  EXPECT_EQ(SubjectOf(tmux.Dir() / "CARDS.VQD", 0), "Boats");
}

}  // namespace
