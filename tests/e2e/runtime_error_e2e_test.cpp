// A card file the system will not let grow, under a file-size limit of 1 KB
// (room for two cards, not for three): a write that fails ends the program
// with the runtime error line and the system's error number, the terminal
// given back and the cards already on file untouched.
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
