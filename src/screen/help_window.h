// The help window: a framed box over the screen that lists keys and what
// they do, in one or more columns side by side, with a title on its top line,
// an optional note under the columns and "press any key" on its bottom line.
// Any key closes it, F1 too, and the screen and the cursor come back exactly
// as they were (it keeps them in screen slot 4). The box stands centred in columns
// 1 to 80 and rows 1 to 22, so that the help and status lines of rows 24 and
// 25 stay in view.
#pragma once
#include <string>
#include <vector>

struct HelpLine {
  std::string Keys;  // empty: the text goes on from the line before
  std::string Text;
};
using HelpColumn = std::vector<HelpLine>;

struct HelpPage {
  std::string Title;
  std::vector<HelpColumn> Columns;
  std::string Note;  // a line under the columns; empty: none
};

// Where the box of a page stands.
struct HelpBox {
  int x1, y1, x2, y2;
};
HelpBox HelpBoxOf(const HelpPage& page);

// Shows the page until a key is pressed; the key is dropped.
void ShowHelpWindow(const HelpPage& page);
