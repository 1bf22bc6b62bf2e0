// A name under /proc is no card file: the real program refuses it at
// start-up with the reason, on the screen and then on one console line, and
// ends with exit status 1, having written nothing to it.
#include <gtest/gtest.h>

#include <string>

#include "tmux_session.h"

namespace {

using e2e::TmuxSession;

TEST(SystemFiles, AProcFileIsRefusedAtStartUpWithExitStatus1) {
  TmuxSession tmux;
  // Its own name, which its owner may write: it would have taken the first card.
  tmux.Start({"/proc/self/comm"});
  ASSERT_TRUE(tmux.WaitForText("Version 1.0")) << tmux.Capture();
  tmux.SendKeys({"Space"});
  ASSERT_TRUE(tmux.WaitForText("Cannot open comm: it is on the system's own proc file system")) << tmux.Capture();
  tmux.SendKeys({"Space"});
  const auto code = tmux.WaitForExit();
  ASSERT_TRUE(code.has_value()) << tmux.Capture();
  EXPECT_EQ(*code, 1);
  int lines = 0;
  for (const auto& l : tmux.Lines()) lines += l.find("kelvane: Cannot open comm: it is on the system's own proc") == 0;
  EXPECT_EQ(lines, 1) << tmux.Capture();
  EXPECT_EQ(tmux.PaneFormat("#{alternate_on}"), "0");
}

}  // namespace
