// Where the cells of the 80 x 25 screen go on the terminal. A larger terminal
// shows the screen centred both ways, the rest blank. A terminal of 24 rows
// shows it with one row left out: row 23 (blank on every screen but the
// zoomed file browser), or, while row 23 holds text, the row nearest to it
// that holds none, rows below first on a tie. A row holds text when one of
// its cells is neither a blank nor a line, corner, block or shade, or when
// the shown cursor stands on it. Rows 24 and 25 (the help and status lines)
// then stand on the terminal's last two rows, and a screen change moves only
// the rows between the old and the new row left out.
#pragma once
#include "platform/text_screen.h"

namespace platform {

// The smallest terminal the screen is shown on; below it, the size notice.
constexpr int MinTerminalColumns = ScreenColumns;
constexpr int MinTerminalRows = ScreenRows - 1;
// The row left out on a terminal of 24 rows while it holds no text.
constexpr int PreferredRowLeftOut = 23;

bool IsTextCell(const Cell& cell);
bool RowHoldsText(const TextScreen& screen, int y);
// The row the screen loses on a terminal of 24 rows. When every row holds
// text, the row with the fewest text cells, nearest to the preferred one.
int RowLeftOut(const TextScreen& screen);

struct TerminalView {
  int top = 0;      // terminal row (from 0) of the screen's first shown row
  int left = 0;     // terminal column (from 0) of column 1
  int leftOut = 0;  // the screen row not shown; 0: every row is shown
  int Rows() const { return leftOut == 0 ? ScreenRows : ScreenRows - 1; }
};

bool TerminalTooSmall(int rows, int cols);
// The view of the screen on a terminal of rows x cols, at least the minimum.
TerminalView ViewOn(const TextScreen& screen, int rows, int cols);
// The screen row shown as the view's i-th row (i from 0 to Rows() - 1).
int ScreenRowAt(const TerminalView& view, int i);
// The terminal row (from 0) of screen row y; -1 for the row left out.
int TerminalRowOf(const TerminalView& view, int y);

}  // namespace platform
