#include "platform/curses_presenter.h"

#include <curses.h>

#include <algorithm>
#include <string>

#include "platform/cp437.h"

namespace platform {

namespace {

attr_t CursesAttrs(const CellStyle& s) {
  attr_t a = A_NORMAL;
  if (s.bold) a |= A_BOLD;
  if (s.blink) a |= A_BLINK;
  if (s.reverse) a |= A_REVERSE;
  if (s.underline) a |= A_UNDERLINE;
  return a;
}

// The ACS values are looked up in a map that curses fills when the terminal is set up, so they
// cannot be a constant table. A result of 0 tells DrawCell to use the ASCII form.
chtype AcsOf(LineGlyph g) {
  switch (g) {
    case LineGlyph::HLine: return ACS_HLINE;
    case LineGlyph::VLine: return ACS_VLINE;
    case LineGlyph::UpperLeft: return ACS_ULCORNER;
    case LineGlyph::UpperRight: return ACS_URCORNER;
    case LineGlyph::LowerLeft: return ACS_LLCORNER;
    case LineGlyph::LowerRight: return ACS_LRCORNER;
    case LineGlyph::LeftTee: return ACS_LTEE;
    case LineGlyph::RightTee: return ACS_RTEE;
    case LineGlyph::TopTee: return ACS_TTEE;
    case LineGlyph::BottomTee: return ACS_BTEE;
    case LineGlyph::Cross: return ACS_PLUS;
    case LineGlyph::Block: return ACS_BLOCK;
    case LineGlyph::Shade: return ACS_CKBOARD;
    case LineGlyph::None: break;
  }
  return 0;
}

}  // namespace

void CursesPresenter::Start(ColourMode mode, bool utf8, FILE* out) {
  mode_ = mode;
  utf8_ = utf8;
  valid_ = false;
  if (mode_ != ColourMode::Monochrome) {
    assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    const int colours = mode_ == ColourMode::Colours16 ? 16 : 8;
    for (int bg = 0; bg < 8; ++bg)
      for (int fg = 0; fg < colours; ++fg) {
        CellStyle s;
        s.fg = fg;
        s.bg = bg;
        const int pair = ColourPairOf(s, mode_);
        if (pair != 0)
          init_pair(static_cast<short>(pair), static_cast<short>(TerminalColourOf(fg)),
                    static_cast<short>(TerminalColourOf(bg)));
      }
  }
  if (TooSmall()) {
    // The xterm window-size request; terminals that do not know it ignore it.
    int rows = 0, cols = 0;
    getmaxyx(stdscr, rows, cols);
    std::fprintf(out, "\033[8;%d;%dt", std::max(rows, MinTerminalRows), std::max(cols, MinTerminalColumns));
    std::fflush(out);
  }
}

bool CursesPresenter::TooSmall() const {
  int rows = 0, cols = 0;
  getmaxyx(stdscr, rows, cols);
  return TerminalTooSmall(rows, cols);
}

// Draws nothing itself. The notice size of -1 matches no real terminal, so the notice is also
// drawn again if the terminal is still too small.
void CursesPresenter::Resized() {
  valid_ = false;
  clearAll_ = true;
  noticeRows_ = noticeCols_ = -1;
}

// Blanks the window; after a resize the terminal is cleared and drawn anew,
// whatever the terminal made of its old contents.
void CursesPresenter::Blank() {
  if (clearAll_) {
    // wclear also makes the next refresh repaint the whole terminal, whereas werase lets curses
    // send only the differences.
    wclear(stdscr);
    clearAll_ = false;
  } else {
    werase(stdscr);
  }
}

// Draws one cell; cell bytes only ever reach the terminal as glyphs.
void CursesPresenter::DrawCell(int col, int row, const Cell& cell) {
  const CellStyle style = StyleOf(cell.attr, mode_);
  const attr_t attrs = CursesAttrs(style);
  const int pair = ColourPairOf(style, mode_);
  if (utf8_) {
    const wchar_t text[2] = {static_cast<wchar_t>(Cp437ToUnicode(cell.ch)), L'\0'};
    cchar_t cc;
    // The colour pair travels as its own argument here; in the other branch it is merged into the
    // character's attribute bits.
    setcchar(&cc, text, attrs, static_cast<short>(pair), nullptr);
    mvwadd_wch(stdscr, row, col, &cc);
  } else {
    chtype ch = AcsOf(Cp437LineGlyph(cell.ch));
    if (ch == 0) ch = static_cast<unsigned char>(Cp437ToAscii(cell.ch));
    mvwaddch(stdscr, row, col, ch | attrs | COLOR_PAIR(pair));
  }
}

// Returns at once for a size already shown, so repeated calls to Present do not redraw it.
void CursesPresenter::ShowNotice(int rows, int cols) {
  if (rows == noticeRows_ && cols == noticeCols_) return;
  noticeRows_ = rows;
  noticeCols_ = cols;
  Blank();
  const std::string lines[3] = {
      "Kelvane needs a terminal of at least " + std::to_string(MinTerminalColumns) + " x " +
          std::to_string(MinTerminalRows),
      "This one is " + std::to_string(cols) + " x " + std::to_string(rows),
      "Press q to quit",
  };
  // The lines go to offsets 0, 2 and 3, leaving a gap after the first: with 20 rows, top is 7 and
  // they land on rows 7, 9 and 10. Rows that do not fit are dropped and long lines are cut at the
  // right edge.
  const int top = std::max(0, (rows - 5) / 2);
  for (int i = 0; i < 3; ++i) {
    const int row = top + (i == 0 ? 0 : i + 1);
    if (row >= rows) break;
    const int len = static_cast<int>(lines[i].size());
    const int col = std::max(0, (cols - len) / 2);
    mvwaddnstr(stdscr, row, col, lines[i].c_str(), std::max(0, cols - col));
  }
  SetCursorVisibility(0);
  wnoutrefresh(stdscr);
  doupdate();
}

// Remembers what was asked for, not what the terminal managed, so a refused visibility is not
// tried again at each Present.
void CursesPresenter::SetCursorVisibility(int visibility) {
  if (visibility == visibility_) return;
  visibility_ = visibility;
  // A terminal without a very visible cursor shows the normal one.
  if (curs_set(visibility) == ERR && visibility == 2) curs_set(1);
}

void CursesPresenter::Present(const TextScreen& screen) {
  int rows = 0, cols = 0;
  getmaxyx(stdscr, rows, cols);
  if (TerminalTooSmall(rows, cols)) {
    // The notice overwrites the cells that shown_ describes, so the copy no longer holds.
    valid_ = false;
    ShowNotice(rows, cols);
    return;
  }
  const TerminalView view = ViewOn(screen, rows, cols);
  // A different origin shifts every cell on the terminal, so comparing with the copy would leave
  // old cells behind.
  if (view.top != view_.top || view.left != view_.left) valid_ = false;
  view_ = view;
  if (!valid_) {
    // Forgetting the notice's size makes it appear again if the terminal later shrinks back to
    // that same size.
    noticeRows_ = noticeCols_ = -1;
    Blank();
  }
  // A change of the row left out redraws only the rows whose cells differ.
  for (int i = 0; i < view.Rows(); ++i) {
    const int y = ScreenRowAt(view, i);
    for (int x = 1; x <= ScreenColumns; ++x) {
      const Cell& c = screen.cells[y - 1][x - 1];
      Cell& s = shown_[i][x - 1];
      if (valid_ && s == c) continue;
      DrawCell(view.left + x - 1, view.top + i, c);
      s = c;
    }
  }
  valid_ = true;
  const CursorState& cur = screen.cursor;
  const int cursorRow = TerminalRowOf(view, std::clamp(cur.y, 1, ScreenRows));
  // A negative row means that the cursor is on the screen row the view leaves out, so there is no
  // place to show it.
  if (CursorIsHidden(cur) || cursorRow < 0) {
    SetCursorVisibility(0);
  } else {
    SetCursorVisibility(CursorIsBlock(cur) ? 2 : 1);
    // Has to follow the drawing, because adding a character moves the curses cursor as well.
    wmove(stdscr, cursorRow, view.left + std::clamp(cur.x, 1, ScreenColumns) - 1);
  }
  wnoutrefresh(stdscr);
  doupdate();
}

}  // namespace platform
