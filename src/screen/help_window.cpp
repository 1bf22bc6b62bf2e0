#include "screen/help_window.h"

#include <algorithm>

#include "screen/key_help.h"
#include "screen/screen_services.h"

namespace {

constexpr int HelpSlot = 4;
constexpr int LastHelpRow = 22;
constexpr int KeyGap = 2;     // between a line's keys and its text
constexpr int ColumnGap = 3;  // between two columns

struct ColumnWidths {
  int keys = 0, text = 0;
  int Total() const { return keys + KeyGap + text; }
};

ColumnWidths WidthsOf(const HelpColumn& column) {
  ColumnWidths w;
  for (const HelpLine& line : column) {
    w.keys = std::max(w.keys, static_cast<int>(line.Keys.size()));
    w.text = std::max(w.text, static_cast<int>(line.Text.size()));
  }
  return w;
}

int LineCount(const HelpPage& page) {
  size_t lines = 0;
  for (const HelpColumn& column : page.Columns) lines = std::max(lines, column.size());
  // The longest column sets the height; a note adds two rows, a blank one and its own.
  return static_cast<int>(lines) + (page.Note.empty() ? 0 : 2);
}

struct HelpColours {
  uint8_t frame, keys, text;
};

HelpColours ColoursOf() {
  // Segment 0xB000 is monochrome text memory, where the keys stand out by brightness instead of by
  // colour.
  if (VideoSegment == 0xB000) return {ColourAttribute(7, 0), ColourAttribute(15, 0), ColourAttribute(7, 0)};
  return {ColourAttribute(7, 1), ColourAttribute(14, 1), ColourAttribute(7, 1)};
}

void WriteCentred(int x1, int x2, int y, uint8_t attr, const std::string& text) {
  const int span = x2 - x1 + 1;
  const int length = static_cast<int>(text.size());
  // A text as wide as the span or wider starts at x1 and loses its end, so it cannot run over the
  // right corner.
  WriteWithAttribute(length < span ? x1 + (span - length) / 2 : x1, y, attr, text.substr(0, span));
}

}  // namespace

HelpBox HelpBoxOf(const HelpPage& page) {
  int inner = 0;
  for (const HelpColumn& column : page.Columns) inner += WidthsOf(column).Total();
  inner += ColumnGap * std::max(0, static_cast<int>(page.Columns.size()) - 1);
  // The 2 added is a blank column inside each side; the title is written with a blank at either
  // end and so still fits.
  inner = std::max({inner, static_cast<int>(page.Note.size()), static_cast<int>(page.Title.size())}) + 2;
  const int width = std::min(inner + 2, 80);
  const int height = std::min(LineCount(page) + 2, ScreenLines);
  HelpBox box;
  box.x1 = 1 + (80 - width) / 2;
  box.x2 = box.x1 + width - 1;
  // A height of 10 gives rows 7 to 16. Above 22 rows the formula can fall to 0 or less, hence the
  // lower limit of 1.
  box.y1 = std::max(1, 1 + (LastHelpRow - height) / 2);
  box.y2 = std::min(ScreenLines, box.y1 + height - 1);
  return box;
}

void ShowHelpWindow(const HelpPage& page) {
  if (SaveScreenSlot(HelpSlot) != 0) return;
  const HelpColours colours = ColoursOf();
  const HelpBox box = HelpBoxOf(page);
  const int fore = colours.frame & 0x0F, back = colours.frame >> 4;
  DrawFilledFrame(box.x1, box.y1, box.x2, box.y2, fore, back, 1);
  WriteCentred(box.x1 + 1, box.x2 - 1, box.y1, colours.keys, " " + page.Title + " ");
  int x = box.x1 + 2;
  for (const HelpColumn& column : page.Columns) {
    const ColumnWidths w = WidthsOf(column);
    int y = box.y1 + 1;
    for (const HelpLine& line : column) {
      if (y >= box.y2) break;
      WriteWithAttribute(x, y, colours.keys, line.Keys);
      WriteWithAttribute(x + w.keys + KeyGap, y, colours.text, line.Text);
      ++y;
    }
    x += w.Total() + ColumnGap;
  }
  if (!page.Note.empty()) WriteWithAttribute(box.x1 + 2, box.y2 - 1, colours.text, page.Note);
  WriteCentred(box.x1 + 1, box.x2 - 1, box.y2, colours.frame, " press any key ");
  CursorHidden();
  {
    const NoKeyHelp anyKeyCloses;
    (void)ReadKeyCode();
  }
  RestoreScreenSlot(HelpSlot);
  DisposeScreenSlot(HelpSlot);
}
