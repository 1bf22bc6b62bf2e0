// A card file the system will not let grow, under a file-size limit of 1 KB
// (room for two cards, not for three). A card typed in Edit that does not fit
// is kept on the screen, and the program goes on; a write of another command
// that fails ends the program with the runtime error line and the system's
// error number, the terminal given back and the cards already on file
// untouched.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "file_bytes.h"
#include "tmux_session.h"

namespace {

using e2e::TmuxSession;

// A card of the given Title and nothing else.
std::string CardBytes(const std::string& title) {
  std::string card(477, '\0');
  card[0] = static_cast<char>(title.size());
  card.replace(1, title.size(), title);
  return card;
}

void StartUnderTheLimit(TmuxSession& tmux, const std::string& cards) {
  std::ofstream(tmux.Dir() / "CARDS.VQD", std::ios::binary) << cards;
  TmuxSession::Options options;
  options.fileSizeLimitKb = 1;
  tmux.Start({"CARDS.VQD"}, options);
  ASSERT_TRUE(tmux.WaitForText("Version 1.0"));
  tmux.SendKeys({"Space"});
  ASSERT_TRUE(tmux.WaitForText("Another"));
}

TEST(RuntimeError, ACardTypedInEditThatDoesNotFitIsKeptOnTheScreen) {
  TmuxSession tmux;
  const std::string first = CardBytes("first");
  StartUnderTheLimit(tmux, first);
  tmux.SendKeys({"Right", "Enter"});
  ASSERT_TRUE(tmux.WaitForText("lank"));  // the help line of the edit loop
  tmux.SendKeys({"PageUp"});
  ASSERT_TRUE(tmux.WaitForText("1 of 1"));
  tmux.SendText("second");
  tmux.SendKeys({"PageUp"});
  ASSERT_TRUE(tmux.WaitForText("2 of 2"));
  tmux.SendText("third");
  tmux.SendKeys({"PageUp"});
  // The message goes on in a second line of its box.
  ASSERT_TRUE(tmux.WaitForText("Card 2 could not be saved: the disk is full; R to retry, Esc to go back"))
      << tmux.Capture();
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForTextGone("could not be saved")) << tmux.Capture();
  EXPECT_EQ(tmux.TextAt(15, 6, 5), "third");
  EXPECT_EQ(tmux.TextAt(14, 25, 6), "2 of 2");
  EXPECT_EQ(ReadFileBytes(tmux.Dir() / "CARDS.VQD").size(), 2u * 477) << "no part of the third card";

  // Alt-A leaves it; the program ends as usual.
  tmux.SendKeys({"M-a"});
  ASSERT_TRUE(tmux.WaitForTextGone("Blank Undo Restore")) << tmux.Capture();
  tmux.SendKeys({"Escape"});
  EXPECT_EQ(tmux.WaitForExit(), 0);
  const std::string bytes = ReadFileBytes(tmux.Dir() / "CARDS.VQD");
  ASSERT_EQ(bytes.size(), 2u * 477);
  EXPECT_EQ(bytes.substr(0, 477), first);
  EXPECT_EQ(bytes.substr(478, 6), "second");
}

// Flag Current rewrites the third card of a file already past the limit.
TEST(RuntimeError, AFileSizeLimitEndsTheProgramWithTheErrorNumber) {
  TmuxSession tmux;
  const std::string first = CardBytes("first");
  StartUnderTheLimit(tmux, first + CardBytes("second") + CardBytes("third"));
  // Edit, on to the third card and back to the menu, then Flag, Current.
  tmux.SendKeys({"Right", "Enter"});
  ASSERT_TRUE(tmux.WaitForText("lank"));
  tmux.SendKeys({"PageUp", "PageUp"});
  ASSERT_TRUE(tmux.WaitForText("2 of 3"));
  tmux.SendKeys({"F10"});
  ASSERT_TRUE(tmux.WaitForTextGone("Blank Undo Restore")) << tmux.Capture();
  tmux.SendKeys({"Right", "Right", "Right", "Enter", "c"});

  const auto code = tmux.WaitForExit();
  ASSERT_TRUE(code.has_value()) << tmux.Capture();
  EXPECT_EQ(*code, EFBIG);
  EXPECT_TRUE(tmux.WaitForText("Runtime error " + std::to_string(EFBIG))) << tmux.Capture();
  EXPECT_EQ(tmux.PaneFormat("#{alternate_on}"), "0");
  // The first card is still the first card.
  EXPECT_EQ(ReadFileBytes(tmux.Dir() / "CARDS.VQD").substr(0, 477), first);
}

}  // namespace
