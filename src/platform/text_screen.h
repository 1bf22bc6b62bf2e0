// The one text screen of the program: 80 x 25 cells of a code-page-437
// character byte and an attribute byte (background * 16 + foreground), row by
// row from the top-left, plus the hardware cursor. Every screen service writes
// these cells; the console's presenter shows them.
#pragma once
#include <cstdint>

namespace platform {

constexpr int ScreenColumns = 80;
constexpr int ScreenRows = 25;

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 7;
  bool operator==(const Cell&) const = default;
};

// Cursor shape is kept as BIOS start and end scan lines. It is hidden when the
// start line has bit 5 set (the BIOS "no cursor" bit, so 255 too) or lies below
// the end line (14 to 0).
struct CursorState {
  int x = 1;  // column 1..80
  int y = 1;  // row 1..25
  uint8_t top = 6;
  uint8_t bottom = 7;
  bool operator==(const CursorState&) const = default;
};

bool CursorIsHidden(const CursorState& c);
// A block cursor (start line well above the end line) is shown "very visible".
bool CursorIsBlock(const CursorState& c);

struct TextScreen {
  Cell cells[ScreenRows][ScreenColumns];
  CursorState cursor;
};

// The screen buffer. Columns and rows count from 1.
TextScreen& Video();
Cell& CellAt(int x, int y);
// Offset-based access, cell index = (y - 1) * 80 + (x - 1); 0..1999.
Cell* VideoCells();
constexpr int VideoCellCount = ScreenColumns * ScreenRows;

// Clears the screen to blanks in attribute 7 and puts the cursor at (1, 1)
// with the start-up shape (lines 6 to 7).
void ResetVideo();

}  // namespace platform
