/*
 * Holds the one screen buffer and hands out unchecked references into it, so a caller's x and y
 * must already lie on the screen.
 */
#include "platform/text_screen.h"

namespace platform {

namespace {
TextScreen screen;
}

bool CursorIsHidden(const CursorState& c) { return (c.top & 0x20) != 0 || c.top > c.bottom; }

bool CursorIsBlock(const CursorState& c) { return !CursorIsHidden(c) && c.bottom - c.top >= 3; }

TextScreen& Video() { return screen; }

Cell& CellAt(int x, int y) { return screen.cells[y - 1][x - 1]; }

Cell* VideoCells() { return &screen.cells[0][0]; }

void ResetVideo() {
  for (auto& row : screen.cells)
    for (auto& c : row) c = Cell{};
  screen.cursor = CursorState{};
}

}  // namespace platform
