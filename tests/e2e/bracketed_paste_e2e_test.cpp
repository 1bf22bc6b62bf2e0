// Pasting in a real terminal: the program asks for bracketed paste, so that
// tmux's paste-buffer -p sends the text between the markers as a terminal
// does, and the text goes into the field it lands in; every way the program
// ends turns the mode off again.
#include <signal.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "card_bytes.h"
#include "core/card_record.h"
#include "file_bytes.h"
#include "tmux_session.h"

namespace {

using e2e::TmuxSession;

// Pastes the text as a terminal pastes it for a program that asked for
// bracketed paste: tmux puts the markers around it only then.
void Paste(TmuxSession& tmux, const std::string& text) {
  const auto file = tmux.Dir() / "pasted.txt";
  std::ofstream(file, std::ios::binary) << text;
  tmux.Tmux({"load-buffer", "-b", "pasted", file.string()});
  tmux.Tmux({"paste-buffer", "-p", "-b", "pasted", "-t", "kelvane"});
}

void StartEditing(TmuxSession& tmux, const std::string& cardFile, const TmuxSession::Options& options = {}) {
  tmux.Start({cardFile}, options);
  ASSERT_TRUE(tmux.WaitForText("Version 1.0")) << tmux.Capture();
  tmux.SendKeys({"Space"});
  ASSERT_TRUE(tmux.WaitForText("Another")) << tmux.Capture();
  tmux.SendKeys({"Right", "Enter"});
  ASSERT_TRUE(tmux.WaitForText("Blank Undo Restore")) << tmux.Capture();
}

// A row copied from a spreadsheet, pasted into Description: its tab and line
// break are blanks there, and Desc [2] and Cat/Neg # keep what they held.
TEST(BracketedPaste, APastedRowStaysInTheFieldItLandsIn) {
  TmuxSession tmux;
  CardRecord card;
  PutFieldText(1, "Pier", card);
  PutFieldText(4, "kept line", card);
  PutFieldText(5, "C-7", card);
  WriteFileBytes(tmux.Dir() / "PASTE.VQD", CardFileBytes(std::vector<CardRecord>{card}));
  StartEditing(tmux, "PASTE.VQD");
  tmux.SendKeys({"Tab", "Tab"});
  ASSERT_TRUE(tmux.WaitForText("Provide a description of the Photo")) << tmux.Capture();
  Paste(tmux, "Nice light\tat dusk\nfrom the pier");
  ASSERT_TRUE(tmux.WaitForText("Nice light at dusk from the pier")) << tmux.Capture();
  EXPECT_EQ(tmux.TextAt(15, 9, 9), "kept line") << tmux.Capture();
  EXPECT_EQ(tmux.TextAt(15, 10, 3), "C-7") << tmux.Capture();
  tmux.SendKeys({"F10"});
  ASSERT_TRUE(tmux.WaitForTextGone("Blank Undo Restore")) << tmux.Capture();
  tmux.SendKeys({"Escape"});
  ASSERT_EQ(tmux.WaitForExit(), 0) << tmux.Capture();

  const auto cards = CardsInFile(tmux.Dir() / "PASTE.VQD");
  ASSERT_EQ(cards.size(), 1u);
  EXPECT_EQ(FieldText(1, cards[0]), "Pier");
  EXPECT_EQ(FieldText(3, cards[0]), "Nice light at dusk from the pier");
  EXPECT_EQ(FieldText(4, cards[0]), "kept line");
  EXPECT_EQ(FieldText(5, cards[0]), "C-7");
}

// On the menu a paste is no keys: its "q" and its line break would have
// quit (File, Quit) had they been typed.
TEST(BracketedPaste, OnTheMenuAPasteDoesNothing) {
  TmuxSession tmux;
  tmux.Start({"MENU.VQD"});
  ASSERT_TRUE(tmux.WaitForText("Version 1.0")) << tmux.Capture();
  tmux.SendKeys({"Space"});
  ASSERT_TRUE(tmux.WaitForText("Another")) << tmux.Capture();
  const std::string menu = tmux.WaitForQuiet();
  Paste(tmux, "q\nq\n");
  EXPECT_EQ(tmux.WaitForQuiet(300), menu);
  EXPECT_FALSE(tmux.WaitForExit(200)) << "the paste was taken as keys";
  tmux.SendKeys({"Escape", "Escape"});
  EXPECT_EQ(tmux.WaitForExit(), 0) << tmux.Capture();
}

// Once the program has ended, by whatever road, a paste into the terminal
// reaches the shell without the markers: the mode was turned off.
TEST(BracketedPaste, EveryWayOutTurnsPasteModeOff) {
  const struct {
    const char* what;
    std::function<void(TmuxSession&)> end;
    int code;
  } ways[] = {
      {"Esc on the menu bar",
       [](TmuxSession& t) {
         t.SendKeys({"Escape", "Escape"});
       },
       0},
      {"Alt-X in Edit",
       [](TmuxSession& t) {
         t.SendKeys({"Right", "Enter"});
         ASSERT_TRUE(t.WaitForText("Blank Undo Restore")) << t.Capture();
         t.SendKeys({"M-x"});
       },
       0},
      {"SIGTERM", [](TmuxSession& t) { kill(t.Pid(), SIGTERM); }, 128 + SIGTERM},
      {"a crash", [](TmuxSession& t) { kill(t.Pid(), SIGSEGV); }, 128 + SIGSEGV},
      {"q at the size notice",
       [](TmuxSession& t) {
         t.Resize(60, 20);
         ASSERT_TRUE(t.WaitForText("Kelvane needs a terminal")) << t.Capture();
         t.SendKeys({"q"});
       },
       0},
      {"a runtime error",
       [](TmuxSession& t) {
         t.SendKeys({"Right", "Enter"});
         ASSERT_TRUE(t.WaitForText("Blank Undo Restore")) << t.Capture();
         // On to the third card, which lies past the limit, back to the
         // menu, and Flag Current writes it.
         t.SendKeys({"PageUp", "PageUp"});
         ASSERT_TRUE(t.WaitForText("2 of 3")) << t.Capture();
         t.SendKeys({"F10"});
         ASSERT_TRUE(t.WaitForTextGone("Blank Undo Restore")) << t.Capture();
         t.SendKeys({"Right", "Right", "Right", "Enter", "c"});
       },
       EFBIG},
  };
  for (const auto& w : ways) {
    SCOPED_TRACE(w.what);
    TmuxSession tmux;
    WriteFileBytes(tmux.Dir() / "CARDS.VQD", CardFileBytes(std::vector<CardRecord>(3)));
    TmuxSession::Options options;
    options.fileSizeLimitKb = 1;  // room for two cards: the third lies past it
    tmux.Start({"CARDS.VQD"}, options);
    ASSERT_TRUE(tmux.WaitForText("Version 1.0")) << tmux.Capture();
    tmux.SendKeys({"Space"});
    ASSERT_TRUE(tmux.WaitForText("Another")) << tmux.Capture();
    w.end(tmux);
    ASSERT_EQ(tmux.WaitForExit(), w.code) << tmux.Capture();
    tmux.Resize(80, 25);
    Paste(tmux, "after the end");
    ASSERT_TRUE(tmux.WaitForText("after the end")) << tmux.Capture();
    EXPECT_EQ(tmux.Capture().find("200~"), std::string::npos) << tmux.Capture();
  }
}

}  // namespace
