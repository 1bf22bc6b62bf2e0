// Whatever arrives from the terminal is only keys: a paste of a hundred
// thousand Esc characters (each one an Esc key, as they come at once) neither
// overflows the key decoder nor leaves the terminal raw.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tmux_session.h"

namespace {

using e2e::TmuxSession;

TEST(PastedInput, ALongRunOfEscIsOnlyEscKeys) {
  TmuxSession tmux;
  tmux.Start({"PASTE.VQD"});
  ASSERT_TRUE(tmux.WaitForText("Version 1.0")) << tmux.Capture();
  tmux.SendKeys({"Space"});
  ASSERT_TRUE(tmux.WaitForText("Another")) << tmux.Capture();
  const auto pasted = tmux.Dir() / "escapes.txt";
  std::ofstream(pasted, std::ios::binary) << std::string(100000, '\x1b');
  tmux.Tmux({"load-buffer", "-b", "escapes", pasted.string()});
  tmux.Tmux({"paste-buffer", "-b", "escapes", "-t", "kelvane"});
  // The first Esc closes the drop-down and the second leaves the menu and so
  // the program, as typed ones do.
  EXPECT_EQ(tmux.WaitForExit(10000), 0) << tmux.Capture();
  EXPECT_EQ(tmux.PaneFormat("#{alternate_on}"), "0");
}

}  // namespace
