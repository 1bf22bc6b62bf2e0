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

std::string HeadlessTest::RowText(int y, int x1, int x2) { return RowOf(platform::Video(), y, x1, x2); }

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
