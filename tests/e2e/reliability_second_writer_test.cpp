// Two Kelvane programs on one card file, each in its own terminal: the second
// is turned away with one line saying the file is in use, at start-up with a
// non-zero exit code, and through File Another keeping its own file.
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tmux_session.h"

namespace {

using e2e::TmuxSession;

TEST(SecondWriter, ASecondProgramOnTheSameFileIsTurnedAway) {
  TmuxSession first;
  std::ofstream(first.Dir() / "CARDS.VQD", std::ios::binary) << std::string(477 * 2, '\0');
  const std::string cards = (first.Dir() / "CARDS.VQD").string();
  first.Start({"CARDS.VQD"});
  ASSERT_TRUE(first.WaitForText("Version 1.0")) << first.Capture();
  first.SendKeys({"Space"});
  ASSERT_TRUE(first.WaitForText("Another")) << first.Capture();

  // At start-up: one line, a non-zero exit code, the file untouched.
  TmuxSession second;
  second.Start({cards});
  ASSERT_TRUE(second.WaitForText("Version 1.0")) << second.Capture();
  second.SendKeys({"Space"});
  ASSERT_TRUE(second.WaitForText("in use by another program")) << second.Capture();
  second.SendKeys({"Space"});
  const auto code = second.WaitForExit();
  ASSERT_TRUE(code.has_value()) << second.Capture();
  EXPECT_NE(*code, 0);
  int lines = 0;
  for (const auto& l : second.Lines()) lines += l.find("in use by another program") != std::string::npos;
  EXPECT_EQ(lines, 1) << second.Capture();
  EXPECT_EQ(std::filesystem::file_size(cards), 477u * 2);

  // File Another onto the busy file keeps the third program's own file.
  TmuxSession third;
  std::ofstream(third.Dir() / "OWN.VQD", std::ios::binary) << std::string(477, '\0');
  third.Start({"OWN.VQD"});
  ASSERT_TRUE(third.WaitForText("Version 1.0")) << third.Capture();
  third.SendKeys({"Space"});
  ASSERT_TRUE(third.WaitForText("Another")) << third.Capture();
  third.SendKeys({"Enter"});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  third.SendText(cards);
  third.SendKeys({"Enter"});
  ASSERT_TRUE(third.WaitForText("in use by another program")) << third.Capture();
  third.SendKeys({"Space"});
  ASSERT_TRUE(third.WaitForText("OWN ")) << third.Capture();
  EXPECT_TRUE(third.WaitForTextGone("in use by another program")) << third.Capture();
  const int pid = third.Pid();
  ASSERT_GT(pid, 0);  // a kill of -1 would reach every process
  kill(pid, SIGTERM);
  EXPECT_EQ(third.WaitForExit(), 143);

  first.SendKeys({"Escape", "Escape"});
  EXPECT_EQ(first.WaitForExit(), 0);
}

}  // namespace
