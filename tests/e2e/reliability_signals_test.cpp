// The terminal always comes back, and the card file stays whole, when the
// program is told to stop (SIGTERM, SIGHUP, SIGINT) on the menu, in the middle
// of typing into a card, and while a bulk command works through 65,535 cards.
// Terminal sizes: shrunk below 80 x 25 and grown again the screen is the same,
// and a storm of resizes does not harm it.
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "card_bytes.h"
#include "core/card_record.h"
#include "file_bytes.h"
#include "tmux_session.h"

namespace {

using e2e::TmuxSession;

constexpr uint32_t BigFile = 65535;

void ExpectTerminalRestored(TmuxSession& tmux) {
  EXPECT_EQ(tmux.PaneFormat("#{alternate_on}"), "0");
  EXPECT_EQ(tmux.PaneFormat("#{cursor_flag}"), "1");
  std::istringstream words(tmux.TerminalModesAfterExit());
  std::set<std::string> on;
  for (std::string w; words >> w;) on.insert(w);
  for (const char* mode : {"icanon", "echo", "isig", "ixon"}) EXPECT_TRUE(on.count(mode)) << mode << " is off";
}

// Cards titled by number, every ninth one blank.
std::string CardBytes(uint32_t count) {
  std::vector<CardRecord> cards(count);
  for (uint32_t i = 0; i < count; ++i)
    if (i % 9 != 4) PutFieldText(1, "Card " + std::to_string(i), cards[i]);
  return CardFileBytes(cards);
}

// Starts kelvane on CARDS.VQD holding bytes and waits for the menu.
void StartOnMenu(TmuxSession& tmux, const std::string& bytes) {
  std::ofstream(tmux.Dir() / "CARDS.VQD", std::ios::binary) << bytes;
  tmux.Start({"CARDS.VQD"});
  ASSERT_TRUE(tmux.WaitForText("Version 1.0")) << tmux.Capture();
  tmux.SendKeys({"Space"});
  ASSERT_TRUE(tmux.WaitForText("Another")) << tmux.Capture();
}

// Waits until the whole screen is the given one (a repaint takes a moment).
bool ScreenBecomes(TmuxSession& tmux, const std::string& screen, int timeoutMs = 3000) {
  for (int waited = 0; waited < timeoutMs; waited += 20) {
    if (tmux.Capture() == screen) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

struct Situation {
  const char* name;
  uint32_t cards;
  // Brings the program to the moment of the signal (the n-th of the three);
  // false when it could not.
  bool (*reach)(TmuxSession&, int n);
  // What was typed into card 0 and is to be on file afterwards (none: the
  // file is the old or the new one).
  const char* typed = nullptr;
};

const Situation situations[] = {
    {"on the menu", 3, [](TmuxSession&, int) { return true; }},
    {"typing into a card", 3,
     [](TmuxSession& t, int) {
       t.SendKeys({"Right", "Enter"});
       if (!t.WaitForText("Title")) return false;
       t.SendText("sunset over the bay");
       return t.WaitForText("sunset over the bay");
     },
     "sunset over the bay"},
    {"optimizing 65,535 cards", BigFile,
     [](TmuxSession& t, int n) {
       t.SendKeys({"Down", "Down", "Down", "Down"});  // File, Optimize
       if (!t.WaitForText("\u25baOptimize\u25c4")) return false;
       t.SendKeys({"Enter"});
       if (!t.WaitForText("Erase Blank Cards")) return false;
       // The signal follows the answer soon: the command runs for about a
       // tenth of a second, too short to wait for its message on screen.
       t.SendKeys({"Enter"});
       std::this_thread::sleep_for(std::chrono::milliseconds(5 + 12 * n));
       return true;
     }},
};

TEST(StopSignals, EachRestoresTheTerminalAndLeavesTheCardFileWhole) {
  const std::string big = CardBytes(BigFile);
  const std::string small = big.substr(0, 3 * CardRecordSize);
  std::string optimized;
  for (uint32_t off = 0; off < big.size(); off += CardRecordSize)
    if ((off / CardRecordSize) % 9 != 4) optimized.append(big, off, CardRecordSize);

  for (const auto& s : situations) {
    const int signals[] = {SIGTERM, SIGHUP, SIGINT};
    for (int n = 0; n < 3; ++n) {
      const int sig = signals[n];
      SCOPED_TRACE(std::string(s.name) + ", signal " + std::to_string(sig));
      const std::string& before = s.cards == BigFile ? big : small;
      TmuxSession tmux;
      StartOnMenu(tmux, before);
      ASSERT_TRUE(s.reach(tmux, n)) << tmux.Capture();
      const int pid = tmux.Pid();
      ASSERT_GT(pid, 0);  // a kill of -1 would reach every process
      kill(pid, sig);
      EXPECT_EQ(tmux.WaitForExit(5000), 128 + sig) << tmux.Capture();
      ExpectTerminalRestored(tmux);
      const std::string after = ReadFileBytes(tmux.Dir() / "CARDS.VQD");
      EXPECT_EQ(after.size() % CardRecordSize, 0u) << "a torn card";
      if (s.typed) {
        // The card being typed is kept, as q at the size notice keeps it.
        ASSERT_EQ(after.size(), before.size());
        EXPECT_EQ(after.substr(CardRecordSize), before.substr(CardRecordSize)) << "another card changed";
        CardRecord card0;
        std::copy_n(after.begin(), CardRecordSize, card0.bytes.begin());
        EXPECT_EQ(FieldText(1, card0), std::string("Card 0") + s.typed);  // typed at the end of its title
        continue;
      }
      EXPECT_TRUE(after == before || after == optimized ||
                  (after.size() >= before.size() && after.compare(0, before.size(), before) == 0))
          << "the card file holds " << after.size() << " bytes, neither old nor new";
      EXPECT_FALSE(std::filesystem::exists(tmux.Dir() / "$$$$$$$$.$$$")) << "the temporary file was left";
      if (s.cards == BigFile)
        std::cout << "[ signal   ] " << sig << " while optimizing: the card file is "
                  << (after == before      ? "the old one"
                      : after == optimized ? "the optimized one"
                                           : "other")
                  << "\n";
    }
  }
}

TEST(TerminalSize, ShrunkAndGrownAgainShowsTheSameScreenAndResizeStormsDoNoHarm) {
  TmuxSession tmux;
  StartOnMenu(tmux, CardBytes(3));
  tmux.SendKeys({"Right", "Enter"});
  ASSERT_TRUE(tmux.WaitForText("Title")) << tmux.Capture();
  tmux.SendText("harbour");
  ASSERT_TRUE(tmux.WaitForText("harbour"));
  const std::string screen = tmux.Capture();

  tmux.Resize(70, 20);
  ASSERT_TRUE(tmux.WaitForText("Kelvane needs a terminal of at least 80 x 24")) << tmux.Capture();
  tmux.Resize(80, 25);
  EXPECT_TRUE(ScreenBecomes(tmux, screen)) << tmux.Capture();

  std::mt19937 rng(5);
  for (int i = 0; i < 60; ++i) {
    tmux.Resize(20 + static_cast<int>(rng() % 120), 5 + static_cast<int>(rng() % 50));
    if (i % 10 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  tmux.Resize(80, 25);
  EXPECT_TRUE(ScreenBecomes(tmux, screen)) << tmux.Capture();
  // Still at work: the typed text is saved when the card is left.
  tmux.SendKeys({"PgUp"});
  ASSERT_TRUE(tmux.WaitForText("1 of 3")) << tmux.Capture();
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForText("Locate")) << tmux.Capture();
  tmux.SendKeys({"Escape"});
  EXPECT_EQ(tmux.WaitForExit(), 0);
  ExpectTerminalRestored(tmux);
  EXPECT_NE(ReadFileBytes(tmux.Dir() / "CARDS.VQD").find("harbour"), std::string::npos);
}

TEST(TerminalSize, ResizesDuringABulkCommandDoNoHarm) {
  const std::string big = CardBytes(BigFile);
  std::string optimized;
  for (uint32_t off = 0; off < big.size(); off += CardRecordSize)
    if ((off / CardRecordSize) % 9 != 4) optimized.append(big, off, CardRecordSize);
  TmuxSession tmux;
  StartOnMenu(tmux, big);
  tmux.SendKeys({"Down", "Down", "Down", "Down"});
  ASSERT_TRUE(tmux.WaitForText("\u25baOptimize\u25c4")) << tmux.Capture();
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForText("Erase Blank Cards")) << tmux.Capture();
  tmux.SendKeys({"Enter"});
  std::mt19937 rng(9);
  for (int i = 0; i < 30; ++i) tmux.Resize(20 + static_cast<int>(rng() % 120), 5 + static_cast<int>(rng() % 50));
  tmux.Resize(80, 25);
  ASSERT_TRUE(tmux.WaitForTextGone("Kelvane needs a terminal"));
  ASSERT_TRUE(tmux.WaitForText("the previous cards are kept in CARDS.VQD~", 10000)) << tmux.Capture();
  tmux.SendKeys({"Space"});
  ASSERT_TRUE(tmux.WaitForText("Locate")) << tmux.Capture();
  tmux.SendKeys({"Escape", "Escape"});
  EXPECT_EQ(tmux.WaitForExit(), 0) << tmux.Capture();
  ExpectTerminalRestored(tmux);
  EXPECT_TRUE(ReadFileBytes(tmux.Dir() / "CARDS.VQD") == optimized) << "the optimized file is not whole";
}

// A program killed outright (SIGKILL) in the middle of a bulk command leaves
// nothing that troubles the next start: the file opens at once, with the old
// or the new number of cards, no lock is left behind, and the next
// replacement takes the temporary file over.
TEST(KilledProgram, TheNextStartOpensTheFileAsUsual) {
  const std::string big = CardBytes(BigFile);
  uint32_t optimizedCount = 0;
  for (uint32_t n = 0; n < BigFile; ++n) optimizedCount += n % 9 != 4;
  TmuxSession first;
  StartOnMenu(first, big);
  first.SendKeys({"Down", "Down", "Down", "Down"});
  ASSERT_TRUE(first.WaitForText("\u25baOptimize\u25c4")) << first.Capture();
  first.SendKeys({"Enter"});
  ASSERT_TRUE(first.WaitForText("Erase Blank Cards")) << first.Capture();
  first.SendKeys({"Enter"});
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const int pid = first.Pid();
  ASSERT_GT(pid, 0);  // a kill of -1 would reach every process
  kill(pid, SIGKILL);
  EXPECT_EQ(first.WaitForExit(), 128 + SIGKILL);
  const auto cards = first.Dir() / "CARDS.VQD";
  const auto size = std::filesystem::file_size(cards);
  ASSERT_TRUE(size == big.size() || size == size_t{optimizedCount} * CardRecordSize) << size;

  TmuxSession next;
  next.Start({cards.string()});
  ASSERT_TRUE(next.WaitForText("Version 1.0")) << next.Capture();
  next.SendKeys({"Space"});
  ASSERT_TRUE(next.WaitForText("Another")) << next.Capture();
  EXPECT_EQ(next.Capture().find("in use"), std::string::npos);
  const std::string count = std::to_string(size / CardRecordSize);
  EXPECT_NE(next.Capture().find("0 of " + count), std::string::npos) << next.Capture();
  // Optimize again: done at once, whatever the killed run left beside the file.
  next.SendKeys({"Down", "Down", "Down", "Down"});
  ASSERT_TRUE(next.WaitForText("\u25baOptimize\u25c4")) << next.Capture();
  next.SendKeys({"Enter"});
  ASSERT_TRUE(next.WaitForText("Erase Blank Cards")) << next.Capture();
  next.SendKeys({"Enter"});
  // A file the killed run had not optimized yet is optimized now, which says
  // where the old cards are kept; one it had optimized has no blank card left.
  const char* const closing =
      size == big.size() ? "the previous cards are kept in CARDS.VQD~" : "There is no blank card; nothing was removed";
  ASSERT_TRUE(next.WaitForText(closing, 10000)) << next.Capture();
  next.SendKeys({"Space"});
  ASSERT_TRUE(next.WaitForText("0 of " + std::to_string(optimizedCount), 10000)) << next.Capture();
  next.SendKeys({"Escape", "Escape"});
  EXPECT_EQ(next.WaitForExit(), 0);
  EXPECT_EQ(std::filesystem::file_size(cards), size_t{optimizedCount} * CardRecordSize);
  EXPECT_TRUE(ReadFileBytes(first.Dir() / "CARDS.VQD~") == big) << "the backup is not the file before Optimize";
  EXPECT_FALSE(std::filesystem::exists(first.Dir() / "$$$$$$$$.$$$"));
}

}  // namespace
