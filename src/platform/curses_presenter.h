// The presenter: puts the text screen on the terminal through ncursesw, the
// screen at the top-left, only the cells that changed since the last time,
// and a centred notice instead while the terminal is smaller than 80 x 25.
#pragma once
#include <cstdio>

#include "platform/cell_style.h"
#include "platform/text_screen.h"

namespace platform {

class CursesPresenter {
 public:
  // After newterm: sets up the colour pairs and the glyph set; asks a
  // terminal that opened too small, once, to become large enough.
  void Start(ColourMode mode, bool utf8, FILE* out);
  void Present(const TextScreen& screen);
  // After a resize: everything is drawn again at the next Present.
  void Resized();
  bool TooSmall() const;
  ColourMode Mode() const { return mode_; }

 private:
  void DrawCell(int x, int y, const Cell& cell);
  void ShowNotice(int rows, int cols);
  void SetCursorVisibility(int visibility);
  void Blank();

  ColourMode mode_ = ColourMode::Monochrome;
  bool utf8_ = true;
  bool valid_ = false;  // shown_ holds what the terminal shows
  bool clearAll_ = false;
  Cell shown_[ScreenRows][ScreenColumns];
  int noticeRows_ = -1, noticeCols_ = -1;
  int visibility_ = -1;
};

}  // namespace platform
