// Kelvane in a real terminal: cards flagged by a search through the menu are
// printed to the printer file, exactly and in one job.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "file_bytes.h"
#include "printed_cards.h"
#include "tmux_session.h"

namespace {

using e2e::CardBytes;
using e2e::PrintedBlock;
using e2e::TmuxSession;

TEST(FlagAndPrint, CardsFlaggedBySearchArePrintedToThePrinterFile) {
  TmuxSession tmux;
  {
    std::ofstream out(tmux.Dir() / "PHOTOS.VQD", std::ios::binary);
    out << CardBytes("Harbour", "boats") << CardBytes("Evening", "Sunset at sea") << CardBytes("Dusk", "SUNSET")
        << CardBytes("Caf\x82", "the sunset bar");
  }
  const auto printed = tmux.Dir() / "printed.txt";
  TmuxSession::Options options;
  options.env = {"KELVANE_PRINTER=" + printed.string()};
  tmux.Start({"PHOTOS.VQD"}, options);
  ASSERT_TRUE(tmux.WaitForText("Version 1.0")) << tmux.Capture();
  tmux.SendKeys({"Space"});
  ASSERT_TRUE(tmux.WaitForText("Another")) << tmux.Capture();

  // Flag, Search: in Subject, for "sunset", any case, without asking.
  tmux.SendKeys({"Right", "Right", "Right", "Right"});
  ASSERT_TRUE(tmux.WaitForText("Younger than")) << tmux.Capture();
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForText("Search in which field")) << tmux.Capture();
  tmux.SendKeys({"Down", "Down", "Enter"});
  ASSERT_TRUE(tmux.WaitForText("Search for What String")) << tmux.Capture();
  tmux.SendText("sunset");
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForText("Case Sensitive (Y/N)")) << tmux.Capture();
  tmux.SendText("n");
  ASSERT_TRUE(tmux.WaitForText("Ask before flagging? (Y/N)")) << tmux.Capture();
  tmux.SendText("n");
  ASSERT_TRUE(tmux.WaitForText("Clear Flags before searching? (Y/N)")) << tmux.Capture();
  tmux.SendText("n");
  ASSERT_TRUE(tmux.WaitForText("Press any key to begin searching")) << tmux.Capture();
  tmux.SendKeys({"Space"});
  ASSERT_TRUE(tmux.WaitForTextGone("Press any key to begin searching")) << tmux.Capture();
  // The closing line says what the search flagged, over the card screen on
  // its bottom row but one, and the menu comes back at Flag with no key.
  const std::string flagged = "Flagged 3 of 4 cards (Subject holds \"sunset\")";
  ASSERT_TRUE(tmux.WaitForText(flagged)) << tmux.Capture();
  EXPECT_EQ(tmux.TextAt(1, 24, static_cast<int>(flagged.size())), flagged) << tmux.Capture();

  // Print, Flagged.
  ASSERT_TRUE(tmux.WaitForText("Younger than")) << tmux.Capture();
  tmux.SendKeys({"Left"});
  ASSERT_TRUE(tmux.WaitForText("UnFlagged")) << tmux.Capture();
  tmux.SendKeys({"Down", "Down", "Enter"});
  ASSERT_TRUE(tmux.WaitForText("Printed 3 cards (1 page) to")) << tmux.Capture();
  EXPECT_EQ(tmux.TextAt(1, 24, 27), "Printed 3 cards (1 page) to") << tmux.Capture();
  EXPECT_EQ(tmux.Capture().find(flagged), std::string::npos) << "the line before is gone";
  tmux.SendKeys({"Escape", "Escape"});
  ASSERT_EQ(tmux.WaitForExit(), 0);

  // The accented letter goes out as UTF-8.
  EXPECT_EQ(ReadFileBytes(printed), "\f" + PrintedBlock(1, "Evening", "Sunset at sea") +
                                        PrintedBlock(2, "Dusk", "SUNSET") +
                                        PrintedBlock(3, "Caf\u00e9", "the sunset bar"));
  const std::string cards = ReadFileBytes(tmux.Dir() / "PHOTOS.VQD");
  ASSERT_EQ(cards.size(), 4u * 477);
  for (int n = 0; n < 4; ++n) EXPECT_EQ(cards[n * 477 + 471], n == 0 ? 0 : 1) << "card " << n;
}

}  // namespace
