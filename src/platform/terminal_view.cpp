/*
 * Fits the text screen onto a terminal of another size. A terminal with enough rows shows the
 * screen centred; on a shorter one ViewOn picks a row to leave out, the one whose loss costs least
 * text. ScreenRowAt and TerminalRowOf then translate rows both ways from the view it returns.
 */
#include "platform/terminal_view.h"

#include <algorithm>

#include "platform/cp437.h"

namespace platform {

namespace {

int TextCells(const TextScreen& screen, int y) {
  int n = 0;
  for (const Cell& c : screen.cells[y - 1]) n += IsTextCell(c) ? 1 : 0;
  return n;
}

bool CursorOnRow(const TextScreen& screen, int y) {
  // A cursor above or below the screen counts as on the nearest edge row.
  return !CursorIsHidden(screen.cursor) && std::clamp(screen.cursor.y, 1, ScreenRows) == y;
}

// The rows by their distance from the preferred row, the lower row first on a tie.
template <class F>
int FirstRowByDistance(F accept) {
  for (int d = 0; d < ScreenRows; ++d) {
    for (int y : {PreferredRowLeftOut + d, PreferredRowLeftOut - d}) {
      if (y < 1 || y > ScreenRows) continue;
      if (accept(y)) return y;
      // At distance 0 both candidates are the same row, so one try is enough.
      if (d == 0) break;
    }
  }
  return 0;
}

}  // namespace

bool IsTextCell(const Cell& cell) {
  if (cell.ch == 0 || cell.ch == ' ' || cell.ch == 255) return false;
  return Cp437LineGlyph(cell.ch) == LineGlyph::None;
}

bool RowHoldsText(const TextScreen& screen, int y) { return CursorOnRow(screen, y) || TextCells(screen, y) > 0; }

int RowLeftOut(const TextScreen& screen) {
  // Row 0 means none was free, as rows count from 1.
  if (const int free = FirstRowByDistance([&](int y) { return !RowHoldsText(screen, y); })) return free;
  // More than any row can hold, so the first row without the cursor replaces it.
  int fewest = VideoCellCount + 1;
  for (int y = 1; y <= ScreenRows; ++y)
    if (!CursorOnRow(screen, y)) fewest = std::min(fewest, TextCells(screen, y));
  return FirstRowByDistance([&](int y) { return !CursorOnRow(screen, y) && TextCells(screen, y) == fewest; });
}

bool TerminalTooSmall(int rows, int cols) { return rows < MinTerminalRows || cols < MinTerminalColumns; }

TerminalView ViewOn(const TextScreen& screen, int rows, int cols) {
  TerminalView view;
  view.left = std::max(0, (cols - ScreenColumns) / 2);
  if (rows < ScreenRows) {
    view.leftOut = RowLeftOut(screen);
  } else {
    view.top = (rows - ScreenRows) / 2;
  }
  return view;
}

int ScreenRowAt(const TerminalView& view, int i) {
  const int y = i + 1;
  // With row 5 left out, i = 3 gives row 4 and i = 4 gives row 6.
  return view.leftOut != 0 && y >= view.leftOut ? y + 1 : y;
}

int TerminalRowOf(const TerminalView& view, int y) {
  if (view.leftOut == 0 || y < view.leftOut) return view.top + y - 1;
  if (y == view.leftOut) return -1;
  return view.top + y - 2;
}

}  // namespace platform
