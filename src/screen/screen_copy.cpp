// Taking screen cells into a ScreenCopy and putting them back.
#include "screen/screen_copy.h"

#include <algorithm>
#include <new>

#include "screen/screen_services.h"

// Keeps the corners after clipping, not those asked for: columns -3 to 10 are held as 1 to 10, and
// putting back uses these.
bool ScreenCopy::Take(int x1, int y1, int x2, int y2) {
  Clear();
  const int left = std::max(x1, 1), right = std::min(x2, platform::ScreenColumns);
  const int top = std::max(y1, 1), bottom = std::min({y2, ScreenLines, platform::ScreenRows});
  // Each side is limited to 0 before multiplying, or two negative sides would give a positive
  // count.
  const int cells = std::max(right - left + 1, 0) * std::max(bottom - top + 1, 0);
  try {
    cells_.reserve(static_cast<size_t>(cells));
  } catch (const std::bad_alloc&) {
    // The copy was cleared and is not yet marked as held, so a later PutBack does nothing.
    return false;
  }
  SaveScreenRect(left, top, right, bottom, cells_);
  x1_ = left;
  y1_ = top;
  x2_ = right;
  y2_ = bottom;
  cursor_ = platform::Video().cursor;
  held_ = true;
  return true;
}

bool ScreenCopy::TakeWholeScreen() { return Take(1, 1, platform::ScreenColumns, ScreenLines); }

// The cursor is left out: copies that differ only in it count as the same.
bool ScreenCopy::SameCells(const ScreenCopy& other) const {
  return held_ == other.held_ && x1_ == other.x1_ && y1_ == other.y1_ && x2_ == other.x2_ && y2_ == other.y2_ &&
         cells_ == other.cells_;
}

void ScreenCopy::PutBackCells() const {
  if (held_) RestoreScreenRect(x1_, y1_, x2_, y2_, cells_);
}

void ScreenCopy::PutBack() const {
  if (!held_) return;
  PutBackCells();
  platform::Video().cursor = cursor_;
}

void ScreenCopy::PutBackCells(int x, int y, int count) const {
  if (!held_ || y < y1_ || y > y2_) return;
  const int width = x2_ - x1_ + 1;
  const int from = std::max(x, x1_), to = std::min(x + count - 1, x2_);
  // In a copy 10 wide from (5, 3), cell (7, 4) has index 1 * 10 + 2 = 12.
  for (int column = from; column <= to; ++column)
    platform::CellAt(column, y) = cells_[static_cast<size_t>((y - y1_) * width + (column - x1_))];
}

// The vector keeps its capacity for the next Take; Drop asks for the memory back as well.
void ScreenCopy::Clear() {
  held_ = false;
  cells_.clear();
}

void ScreenCopy::Drop() {
  Clear();
  cells_.shrink_to_fit();
}
