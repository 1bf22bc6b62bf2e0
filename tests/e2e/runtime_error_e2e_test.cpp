// A card file the system will not let grow: the program ends with the
// runtime error line and the system's error number, the terminal given back
// and the cards already on file untouched.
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

TEST(RuntimeError, AFileSizeLimitEndsTheProgramWithTheErrorNumber) {
  TmuxSession tmux;
  std::string card(477, '\0');
  card[0] = 5;
  card.replace(1, 5, "first");
  std::ofstream(tmux.Dir() / "CARDS.VQD", std::ios::binary) << card;

  TmuxSession::Options options;
  options.fileSizeLimitKb = 1;  // room for two cards, not for three
  tmux.Start({"CARDS.VQD"}, options);
  ASSERT_TRUE(tmux.WaitForText("Version 1.0"));
  tmux.SendKeys({"Space"});
  ASSERT_TRUE(tmux.WaitForText("Another"));
  // Edit, then page on past the last card: the second new card does not fit.
  tmux.SendKeys({"Right", "Enter"});
  ASSERT_TRUE(tmux.WaitForText("lank"));  // the help line of the edit loop
  tmux.SendKeys({"PageUp"});
  ASSERT_TRUE(tmux.WaitForText("1 of 1"));
  tmux.SendKeys({"PageUp"});
  ASSERT_TRUE(tmux.WaitForText("2 of 2"));
  tmux.SendKeys({"PageUp"});

  const auto code = tmux.WaitForExit();
  ASSERT_TRUE(code.has_value()) << tmux.Capture();
  EXPECT_EQ(*code, EFBIG);
  EXPECT_TRUE(tmux.WaitForText("Runtime error " + std::to_string(EFBIG))) << tmux.Capture();
  EXPECT_EQ(tmux.PaneFormat("#{alternate_on}"), "0");
  // The first card is still the first card.
  EXPECT_EQ(ReadFileBytes(tmux.Dir() / "CARDS.VQD").substr(0, 477), card);
}

}  // namespace
