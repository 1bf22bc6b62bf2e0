#include "headless_test.h"

#include <unistd.h>

#include <cstdlib>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/crt.h"

void HeadlessTest::SetUp() {
  oldDir = std::filesystem::current_path();
  std::string pattern = (std::filesystem::temp_directory_path() / "kelvane-test-XXXXXX").string();
  char* made = mkdtemp(pattern.data());
  ASSERT_NE(made, nullptr);
  tempDir = made;
  std::filesystem::current_path(tempDir);
  platform::ResetVideo();
  platform::CrtReset();
  platform::ClearPendingSignal();
  platform::InstallConsole(&console);
}

void HeadlessTest::TearDown() {
  platform::InstallConsole(nullptr);
  platform::SetBeforeKeyWaitHook(nullptr);
  platform::ClearFixedToday();
  std::filesystem::current_path(oldDir);
  std::error_code ec;
  std::filesystem::remove_all(tempDir, ec);
}

std::string HeadlessTest::RowText(int y, int x1, int x2) {
  std::string s;
  for (int x = x1; x <= x2; ++x) s += static_cast<char>(platform::CellAt(x, y).ch);
  return s;
}

std::string HeadlessTest::ScreenText() {
  std::string s;
  for (int y = 1; y <= platform::ScreenRows; ++y) {
    s += RowText(y);
    if (y < platform::ScreenRows) s += '\n';
  }
  return s;
}

uint8_t HeadlessTest::AttrAt(int x, int y) { return platform::CellAt(x, y).attr; }
uint8_t HeadlessTest::CharAt(int x, int y) { return platform::CellAt(x, y).ch; }
platform::CursorState HeadlessTest::Cursor() { return platform::Video().cursor; }
platform::TextScreen HeadlessTest::Snapshot() { return platform::Video(); }

bool SameScreen(const platform::TextScreen& a, const platform::TextScreen& b) {
  for (int y = 0; y < platform::ScreenRows; ++y)
    for (int x = 0; x < platform::ScreenColumns; ++x)
      if (!(a.cells[y][x] == b.cells[y][x])) return false;
  return a.cursor == b.cursor;
}
