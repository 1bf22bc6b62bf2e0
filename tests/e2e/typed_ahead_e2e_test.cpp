// Kelvane in a real terminal with keys sent all at once, faster than the
// screen is drawn: every key is acted on in order, the screen ends on the
// card the keys lead to, and the card file holds exactly what was typed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "card_bytes.h"
#include "core/card_record.h"
#include "file_bytes.h"
#include "tmux_session.h"

namespace {

using e2e::TmuxSession;

TEST(TypedAhead, ABurstOfPagesAndTypingEndsOnTheRightCardWithEveryChangeOnFile) {
  std::vector<CardRecord> cards(300);
  for (int i = 0; i < 300; ++i) {
    PutFieldText(1, "Card " + std::to_string(i), cards[i]);
    cards[i].bytes[StampOffset] = 0x40;
    cards[i].bytes[StampOffset + 1] = 0x9c;
  }
  TmuxSession tmux;
  WriteFileBytes(tmux.Dir() / "BURST.VQD", CardFileBytes(cards));
  tmux.Start({"BURST.VQD"});
  ASSERT_TRUE(tmux.WaitForText("Version 1.0")) << tmux.Capture();
  tmux.SendKeys({"Space"});
  ASSERT_TRUE(tmux.WaitForText("Another")) << tmux.Capture();
  tmux.SendKeys({"Right", "Enter"});
  ASSERT_TRUE(tmux.WaitForText("Blank Undo Restore")) << tmux.Capture();

  // One command: tmux puts all of it into the terminal's input at once.
  std::vector<std::string> burst = {"send-keys", "-t", "kelvane"};
  for (int i = 0; i < 200; ++i) burst.push_back("PPage");
  for (const char* k : {"M-d", "Sunset", "Tab", "Harbour", "PPage", "NPage", "NPage", "NPage", "M-f", "PPage"})
    burst.push_back(k);
  tmux.Tmux(burst);

  ASSERT_TRUE(tmux.WaitForText("199 of 300")) << tmux.Capture();
  tmux.WaitForQuiet();
  EXPECT_EQ(tmux.TextAt(15, 6, 8), "Card 199") << tmux.Capture();
  EXPECT_EQ(tmux.TextAt(40, 25, 7), "       ") << "card 199 is not flagged";
  tmux.SendKeys({"F10"});
  ASSERT_TRUE(tmux.WaitForTextGone("Blank Undo Restore")) << tmux.Capture();
  tmux.SendKeys({"Escape"});
  ASSERT_EQ(tmux.WaitForExit(), 0) << tmux.Capture();

  std::vector<CardRecord> expected = cards;
  PutFieldText(1, "Sunset", expected[200]);
  PutFieldText(2, "Harbour", expected[200]);
  SetCardFlag(expected[198]);
  const std::vector<CardRecord> onFile = CardsInFile(tmux.Dir() / "BURST.VQD");
  ASSERT_EQ(onFile.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_TRUE(onFile[i] == expected[i]) << "card " << i;
}

}  // namespace
