#include "menus/scrolling_list.h"

#include <algorithm>

#include "screen/key_codes.h"
#include "screen/key_help.h"
#include "screen/screen_services.h"
#include "screen/text_utils.h"

namespace {

constexpr uint8_t HighlightAttribute = 112;
constexpr uint8_t PlainAttribute = 7;
constexpr uint8_t MarkAttribute = 7;
constexpr char UpArrow = 24, DownArrow = 25;

// The line's text, exactly as wide as the list. Written cell for cell, so
// that every code of a card's text shows as its glyph.
void DrawLine(const ScrollingList& list, const ScrollPosition& at, int line) {
  const int row = list.y + 1 + (line - at.top);
  std::string text = list.text ? list.text(line) : std::string();
  text.resize(static_cast<size_t>(list.width), ' ');
  WriteWithAttribute(list.x + 1, row, line == at.line ? HighlightAttribute : PlainAttribute, text);
}

// The cells of the frame's right side beside the first and the last line in
// view, as the caller drew them: where no arrow is, they are shown.
struct SideCells {
  int column = 0;
  platform::Cell first{}, last{};
};

SideCells TakeSideCells(const ScrollingList& list) {
  SideCells side{.column = list.x + list.width + 1};
  if (side.column < 1 || side.column > 80) return side;
  CopyCellsFromVideo((list.y) * 80 + side.column - 1, &side.first, 1);
  CopyCellsFromVideo((list.y + list.rows - 1) * 80 + side.column - 1, &side.last, 1);
  return side;
}

// The lines in view, and on the frame's right side whether more lie above
// the first or below the last.
void DrawView(const ScrollingList& list, const ScrollPosition& at, const SideCells& side) {
  const int shown = std::min(list.rows, list.count - at.top + 1);
  for (int k = 0; k < list.rows; ++k) {
    if (k < shown)
      DrawLine(list, at, at.top + k);
    else
      WriteWithAttribute(list.x + 1, list.y + 1 + k, PlainAttribute, std::string(static_cast<size_t>(list.width), ' '));
  }
  if (side.column < 1 || side.column > 80) return;
  const int firstIndex = list.y * 80 + side.column - 1, lastIndex = (list.y + list.rows - 1) * 80 + side.column - 1;
  CopyCellsToVideo(&side.first, firstIndex, 1);
  CopyCellsToVideo(&side.last, lastIndex, 1);
  if (at.top > 1) WriteWithAttribute(side.column, list.y + 1, MarkAttribute, std::string(1, UpArrow));
  if (at.top + list.rows - 1 < list.count)
    WriteWithAttribute(side.column, list.y + list.rows, MarkAttribute, std::string(1, DownArrow));
}

// Keeps the highlighted line in view, moving the window no more than needed.
void KeepInView(const ScrollingList& list, ScrollPosition& at) {
  at.line = std::clamp(at.line, 1, std::max(list.count, 1));
  if (at.line < at.top) at.top = at.line;
  if (at.line > at.top + list.rows - 1) at.top = at.line - list.rows + 1;
  at.top = std::clamp(at.top, 1, std::max(1, list.count - list.rows + 1));
}

// The next line after the highlighted one whose name starts with the letter,
// round from the last line to the first; 0 for none.
int NextLineOfLetter(const ScrollingList& list, const ScrollPosition& at, int key) {
  const unsigned char letter = UpperCaseChar(static_cast<unsigned char>(key));
  for (int step = 1; step <= list.count; ++step) {
    const int line = (at.line - 1 + step) % list.count + 1;
    const std::string text = list.text(line);
    const size_t i = static_cast<size_t>(list.nameAt);
    if (i < text.size() && UpperCaseChar(static_cast<unsigned char>(text[i])) == letter) return line;
  }
  return 0;
}

}  // namespace

int Pick_From_Scrolling_List(const ScrollingList& list, ScrollPosition& at) {
  if (list.count < 1 || list.rows < 1) return 0;
  const KeyHelpFor help(list.help);
  KeepInView(list, at);
  const SideCells side = TakeSideCells(list);
  DrawView(list, at, side);
  CursorHidden();
  for (;;) {
    const int key = ReadKeyCode();
    if (keycode::IsCancelKey(key)) return 0;
    if (key == keycode::Enter || key == keycode::LeftButton) return at.line;
    const ScrollPosition was = at;
    if (key == keycode::Up || key == keycode::MouseUp)
      --at.line;
    else if (key == keycode::Down || key == keycode::MouseDown)
      ++at.line;
    else if (key == keycode::PgUp)
      at.line -= list.rows, at.top -= list.rows;
    else if (key == keycode::PgDn)
      at.line += list.rows, at.top += list.rows;
    else if (key == keycode::Home || key == keycode::CtrlHome || key == keycode::CtrlPgUp)
      at.line = 1;
    else if (key == keycode::End || key == keycode::CtrlEnd || key == keycode::CtrlPgDn)
      at.line = list.count;
    else if (const int line = keycode::IsCharacter(key) && key != ' ' ? NextLineOfLetter(list, at, key) : 0; line != 0)
      at.line = line;
    KeepInView(list, at);
    if (at.top != was.top) {
      DrawView(list, at, side);
    } else if (at.line != was.line) {
      DrawLine(list, at, was.line);
      DrawLine(list, at, at.line);
    }
  }
}
