#include "headless_test.h"

#include <unistd.h>

#include <cstdlib>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/crt.h"

void HeadlessTest::SetUp() {
  oldDir = std::filesystem::current_path();
  std::string pattern = (std::filesystem::temp_directory_path() / "kelvane-test-XXXXXX").string();
  // mkdtemp fills in the X's in place, so it needs the string's own writable buffer.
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
  // Leave the directory before deleting it; with ec a filesystem error does not throw out of
  // TearDown.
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

std::string MessageBoxTextOf(const platform::TextScreen& screen) {
  constexpr uint8_t TopLeft = 201, Side = 186, BottomLeft = 200;
  const auto ch = [&](int x, int y) { return screen.cells[y - 1][x - 1].ch; };
  if (ch(5, 1) != TopLeft) return {};
  // The left edge is fixed at column 5, the right one is searched for.
  int right = 6;
  while (right < platform::ScreenColumns && ch(right, 1) != 187) ++right;
  std::string text;
  for (int y = 2; y < platform::ScreenRows && ch(5, y) == Side; ++y) {
    std::string line;
    for (int x = 6; x < right; ++x) line += static_cast<char>(ch(x, y));
    while (!line.empty() && line.back() == ' ') line.pop_back();
    // Empty rows inside the box still add a blank: rows A, empty and B give A and B two blanks
    // apart. Empty rows before the first text add nothing.
    if (!text.empty()) text += ' ';
    text += line;
    if (ch(5, y + 1) == BottomLeft) break;
  }
  return text;
}

std::string HeadlessTest::MessageBoxText() { return MessageBoxTextOf(platform::Video()); }

namespace {

// The text of each screen kept at a key wait, as read, one that stays over
// several key waits once.
std::vector<std::string> ShownOnScreens(const std::vector<platform::TextScreen>& screens,
                                        std::string (*read)(const platform::TextScreen&)) {
  std::vector<std::string> shown;
  std::string last;
  for (const auto& screen : screens) {
    std::string text = read(screen);
    if (!text.empty() && text != last) shown.push_back(text);
    last = std::move(text);
  }
  return shown;
}

}  // namespace

std::vector<std::string> HeadlessTest::MessagesShown() const {
  return ShownOnScreens(console.screens, MessageBoxTextOf);
}

std::string ClosingRowTextOf(const platform::TextScreen& screen) {
  constexpr int Row = 24;
  constexpr uint8_t LineColour = 112;
  if (screen.cells[Row - 1][0].attr != LineColour) return {};
  const auto trimmed = [&](int row) {
    std::string text = RowOf(screen, row);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  };
  // A line too long for one row begins on the row above, broken at a blank.
  if (screen.cells[Row - 2][0].attr == LineColour) return trimmed(Row - 1) + " " + trimmed(Row);
  return trimmed(Row);
}

std::string HeadlessTest::ClosingRowText() { return ClosingRowTextOf(platform::Video()); }

std::vector<std::string> HeadlessTest::ClosingLinesShown() const {
  return ShownOnScreens(console.screens, ClosingRowTextOf);
}
