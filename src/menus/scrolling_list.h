// A pick list of as many lines as the caller has, shown a window of them at
// a time: the list draws the lines in view itself (their texts come from the
// caller) and scrolls them as the highlight moves past either end. The caller
// draws the frame around it before each call; line rows are y + 1 to
// y + rows, from column x + 1, and the frame's right side stands in column
// x + width + 1, where the list marks with an arrow that there are more
// lines above or below.
#pragma once
#include <functional>
#include <string>

#include "screen/help_window.h"

struct ScrollingList {
  int x = 0, y = 0;  // the top-left corner of the caller's frame
  int width = 0;     // cells of a line
  int rows = 0;      // lines in view at once
  int count = 0;     // lines in all
  // The text of line 1 to count, cut or filled with blanks to the width.
  std::function<std::string(int line)> text;
  // Where in a line's text its name starts: a letter moves to the next line
  // whose name starts with it.
  int nameAt = 0;
  HelpPage help;  // what F1 shows
};

// The highlighted line and the first line in view, kept by the caller so that
// the list comes back as it was left.
struct ScrollPosition {
  int line = 1;
  int top = 1;
};

// Up and Down (and the mouse wheel) move the highlight, stopping at the first
// and the last line; PgUp and PgDn move it a window's worth; Home and End go
// to the first and the last line; a letter to the next line whose name starts
// with it (in either case, round from the last line to the first); F1 shows
// the help. Gives the line chosen with Enter (or the left button), or 0 after
// Esc (or the right button). The last highlight stays on the screen.
int Pick_From_Scrolling_List(const ScrollingList& list, ScrollPosition& at);
