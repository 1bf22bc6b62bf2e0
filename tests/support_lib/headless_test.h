// The base of the headless tests: a headless console, a clean temporary
// directory as the current directory, and helpers to read the screen.
#pragma once
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "child_process.h"
#include "file_bytes.h"
#include "platform/headless_console.h"
#include "platform/program_end.h"
#include "platform/text_screen.h"
#include "screen_checks.h"

class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Keys for the program to read.
  void Type(std::initializer_list<std::string_view> entries) { console.Type(entries); }

  // The characters of row y, columns x1..x2 (1-based), as bytes.
  static std::string RowText(int y, int x1 = 1, int x2 = 80);
  static std::string ScreenText();  // all 25 rows joined with '\n'
  static uint8_t AttrAt(int x, int y);
  static uint8_t CharAt(int x, int y);
  static platform::CursorState Cursor();
  // A copy of every cell and the cursor, to compare screens.
  static platform::TextScreen Snapshot();
  // Whether the box is outlined in the frame (FramedIn) on the screen now.
  static ::testing::AssertionResult Framed(int x1, int y1, int x2, int y2, const FrameLook& look) {
    return FramedIn(platform::Video(), x1, y1, x2, y2, look);
  }

  // The lines of the message box at the top of the screen, joined by a blank
  // ("" when no box shows there).
  static std::string MessageBoxText();
  // Every message box that showed at a key wait since console.keepScreens was
  // set (one that stays over several key waits once).
  std::vector<std::string> MessagesShown() const;
  // The closing line standing on row 24 now ("" when none stands there).
  static std::string ClosingRowText();
  // Every closing line that stood on row 24 at a key wait since
  // console.keepScreens was set (one that stands over several key waits once).
  std::vector<std::string> ClosingLinesShown() const;

  // Runs f and returns the exit code of the program end it must reach.
  template <class F>
  static int ExpectProgramEnd(F&& f, std::string* consoleText = nullptr) {
    try {
      f();
    } catch (const platform::ProgramEnd& end) {
      if (consoleText) *consoleText = end.consoleText;
      return end.code;
    }
    ADD_FAILURE() << "the program did not end";
    return -1;
  }

  std::filesystem::path tempDir;
  std::filesystem::path oldDir;
  platform::HeadlessConsole console;
};

// The lines of the message box at the top of a screen, joined by a blank ("" when none shows).
std::string MessageBoxTextOf(const platform::TextScreen& screen);

// The closing line standing on row 24 of a screen: the row's characters,
// its trailing blanks cut, when it is drawn in a closing line's colour ("" when
// none stands there); a line on rows 23 and 24 is joined with a blank.
std::string ClosingRowTextOf(const platform::TextScreen& screen);

// Runs body as an ordinary user when the tests run as root, since root may
// open any file for writing whatever its mode. The body's failures fail the test.
template <class F>
void AsOrdinaryUser(const std::filesystem::path& dir, F body) {
  if (geteuid() != 0) {
    body();
    return;
  }
  std::filesystem::permissions(dir, std::filesystem::perms::all);
  const pid_t child = StartChild([&] {
    if (setgid(65534) != 0 || setuid(65534) != 0) return 3;
    body();
    return ::testing::Test::HasFailure() ? 1 : 0;
  });
  EXPECT_EQ(WaitChild(child), 0) << "the unprivileged part failed";
}
