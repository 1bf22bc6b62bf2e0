// A copy of what the screen showed: the cells of a rectangle (or of the whole
// screen, rows 1..ScreenLines), row by row, and the cursor, place and shape,
// as they were when it was taken. Whatever draws over the screen and puts it
// back keeps one: the ten screen slots, the boxes, the menu, the file picker
// and its prompts.
#pragma once
#include <vector>

#include "platform/text_screen.h"

class ScreenCopy {
 public:
  // Takes columns x1..x2, rows y1..y2, cut to the screen, and the cursor.
  // False, the copy left empty, when there is no memory for it.
  bool Take(int x1, int y1, int x2, int y2);
  bool TakeWholeScreen();

  bool Empty() const { return !held_; }
  // The number of rows taken.
  int Rows() const { return held_ ? y2_ - y1_ + 1 : 0; }
  const platform::CursorState& Cursor() const { return cursor_; }
  bool SameCells(const ScreenCopy& other) const;

  // The cells back where they were taken; PutBack puts the cursor back too.
  // An empty copy puts back nothing.
  void PutBackCells() const;
  void PutBack() const;
  // count cells of row y from column x, as far as they lie in the copy.
  void PutBackCells(int x, int y, int count) const;

  // Empties the copy; Drop also gives its memory back.
  void Clear();
  void Drop();

 private:
  bool held_ = false;
  int x1_ = 1, y1_ = 1, x2_ = 0, y2_ = 0;
  std::vector<platform::Cell> cells_;
  platform::CursorState cursor_;
};
