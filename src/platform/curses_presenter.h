// The presenter: puts the text screen on the terminal through ncursesw,
// centred on a larger terminal and with one row left out on a terminal of 24
// rows (platform/terminal_view.h), only the cells that changed since the last
// time, and a centred notice instead while the terminal is smaller than
// 80 x 24.
#pragma once
#include <cstdio>

#include "platform/cell_style.h"
#include "platform/terminal_view.h"
#include "platform/text_screen.h"

namespace platform {

class CursesPresenter {
 public:
  // After newterm: sets up the colour pairs and the glyph set; asks a
  // terminal that opened smaller than 80 x 24, once, to become large enough.
  void Start(ColourMode mode, bool utf8, FILE* out);
  void Present(const TextScreen& screen);
  // After a resize: everything is drawn again at the next Present.
  void Resized();
  bool TooSmall() const;
  ColourMode Mode() const { return mode_; }

 private:
  // Draws the cell at terminal row row, column col (both from 0).
  void DrawCell(int col, int row, const Cell& cell);
  void ShowNotice(int rows, int cols);
  void SetCursorVisibility(int visibility);
  void Blank();

  ColourMode mode_ = ColourMode::Monochrome;
  bool utf8_ = true;
  bool valid_ = false;  // shown_ holds what the terminal shows
  bool clearAll_ = false;
  TerminalView view_;
  // What the view's rows show, by their place in the view (not by screen row).
  Cell shown_[ScreenRows][ScreenColumns];
  int noticeRows_ = -1, noticeCols_ = -1;
  int visibility_ = -1;
};

}  // namespace platform
