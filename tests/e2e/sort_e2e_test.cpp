// Sort in a real terminal as a person uses it: the fields chosen from their
// labels in the window Sort's browser opens, the order kept as NAME.QXS,
// and that file sorting the same in the next run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tmux_session.h"

namespace {

using e2e::TmuxSession;

std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The Title of every card of a card file, in record order.
std::vector<std::string> TitlesOf(const std::filesystem::path& path) {
  const std::string bytes = FileBytes(path);
  std::vector<std::string> titles;
  for (size_t at = 0; at + 477 <= bytes.size(); at += 477)
    titles.push_back(bytes.substr(at + 1, static_cast<unsigned char>(bytes[at])));
  return titles;
}

void WriteCards(const TmuxSession& tmux) {
  std::ofstream(tmux.Dir() / "in.csv") << "Title,Subject,Date\n"
                                          "Harbour,Boats,2010-10-10\n"
                                          "Alps,Snow,1999-01-02\n"
                                          "Beach,Sand,2010-10-10\n"
                                          "City,Night,\n";
  const auto made = e2e::RunProgram(
      {e2e::KelvaneBinary(), "--import-csv", (tmux.Dir() / "in.csv").string(), (tmux.Dir() / "CARDS.VQD").string()});
  ASSERT_EQ(made.code, 0) << made.err;
}

// Starts kelvane on CARDS.VQD, ends the title and runs Sort from the menu:
// its browser shows.
void StartSorting(TmuxSession& tmux) {
  tmux.Start({"CARDS.VQD"});
  ASSERT_TRUE(tmux.WaitForText("Version 1.0"));
  tmux.SendKeys({"Space"});
  ASSERT_TRUE(tmux.WaitForText("Another"));
  tmux.SendKeys({"Right", "Right", "Enter"});
  ASSERT_TRUE(tmux.WaitForText("Choose the fields to sort by...")) << tmux.Capture();
}

// Esc on the menu bar ends the program. The closing line stands under the
// menu and needs no key: on the bottom row, or, when wider, from the row above.
void EndAfterClosingLine(TmuxSession& tmux, bool wide) {
  if (wide)
    EXPECT_EQ(tmux.TextAt(1, 23, 14), "Sorted 4 cards") << tmux.Capture();
  else
    EXPECT_EQ(tmux.TextAt(1, 24, 14), "Sorted 4 cards") << tmux.Capture();
  tmux.SendKeys({"Escape"});
  EXPECT_EQ(tmux.WaitForExit(), 0);
}

TEST(SortInATerminal, ByDateThenTitleChosenFromTheLabelsKeptAndUsedAgain) {
  const std::vector<std::string> byDateTitle = {"City", "Alps", "Beach", "Harbour"};
  {
    TmuxSession tmux;
    WriteCards(tmux);
    ASSERT_NO_FATAL_FAILURE(StartSorting(tmux));
    tmux.SendKeys({"Enter"});
    ASSERT_TRUE(tmux.WaitForText("Sort by which fields?")) << tmux.Capture();
    tmux.SendText("ddd");
    tmux.SendKeys({"Enter"});
    tmux.SendText("t");
    tmux.SendKeys({"Enter"});
    ASSERT_TRUE(tmux.WaitForText(" 2 Title")) << tmux.Capture();
    EXPECT_NE(tmux.Capture().find(" 1 Date"), std::string::npos);
    tmux.SendKeys({"F10"});
    ASSERT_TRUE(tmux.WaitForText("Keep this order for next time? (Y/N)")) << tmux.Capture();
    tmux.SendText("y");
    ASSERT_TRUE(tmux.WaitForText("BYDATE.QXS")) << tmux.Capture();
    tmux.SendKeys({"Enter"});
    ASSERT_TRUE(tmux.WaitForText("Sorted 4 cards in the order Date, Title (saved as BYDATE.QXS)")) << tmux.Capture();
    ASSERT_NO_FATAL_FAILURE(EndAfterClosingLine(tmux, true));
    EXPECT_EQ(TitlesOf(tmux.Dir() / "CARDS.VQD"), byDateTitle);
    EXPECT_EQ(FileBytes(tmux.Dir() / "BYDATE.QXS"), std::string({8, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11}));
  }
  {
    // The next run lists the file below the two lines and "..", and sorts by it.
    TmuxSession tmux;
    WriteCards(tmux);
    std::ofstream(tmux.Dir() / "BYDATE.QXS", std::ios::binary) << std::string({8, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11});
    ASSERT_NO_FATAL_FAILURE(StartSorting(tmux));
    ASSERT_TRUE(tmux.WaitForText("BYDATE.QXS")) << tmux.Capture();
    tmux.SendKeys({"Down", "Down", "Down", "Enter"});
    ASSERT_TRUE(tmux.WaitForText("Sorted 4 cards")) << tmux.Capture();
    ASSERT_NO_FATAL_FAILURE(EndAfterClosingLine(tmux, false));
    EXPECT_EQ(TitlesOf(tmux.Dir() / "CARDS.VQD"), byDateTitle);
  }
}

}  // namespace
