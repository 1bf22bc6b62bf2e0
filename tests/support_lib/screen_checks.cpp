#include "screen_checks.h"

std::string RowOf(const platform::TextScreen& screen, int y, int x1, int x2) {
  std::string s;
  for (int x = x1; x <= x2; ++x) s += static_cast<char>(screen.cells[y - 1][x - 1].ch);
  return s;
}

bool SameCells(const platform::TextScreen& a, const platform::TextScreen& b) {
  for (int y = 0; y < platform::ScreenRows; ++y)
    for (int x = 0; x < platform::ScreenColumns; ++x)
      if (!(a.cells[y][x] == b.cells[y][x])) return false;
  return true;
}

bool SameScreen(const platform::TextScreen& a, const platform::TextScreen& b) {
  return SameCells(a, b) && a.cursor == b.cursor;
}

::testing::AssertionResult FramedIn(const platform::TextScreen& screen, int x1, int y1, int x2, int y2,
                                    const FrameLook& look) {
  auto expect = [&](int x, int y, uint8_t ch, const char* part) -> ::testing::AssertionResult {
    const uint8_t shown = screen.cells[y - 1][x - 1].ch;
    if (shown == ch) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the frame's " << part << " at column " << x << ", row " << y << " is "
                                         << int{shown} << ", not " << int{ch};
  };
  for (auto r :
       {expect(x1, y1, look.topLeft, "top-left corner"), expect(x2, y1, look.topRight, "top-right corner"),
        expect(x1, y2, look.bottomLeft, "bottom-left corner"), expect(x2, y2, look.bottomRight, "bottom-right corner")})
    if (!r) return r;
  for (int x = x1 + 1; x < x2; ++x)
    for (auto r : {expect(x, y1, look.across, "top"), expect(x, y2, look.across, "bottom")})
      if (!r) return r;
  for (int y = y1 + 1; y < y2; ++y)
    for (auto r : {expect(x1, y, look.down, "left side"), expect(x2, y, look.down, "right side")})
      if (!r) return r;
  return ::testing::AssertionSuccess();
}
