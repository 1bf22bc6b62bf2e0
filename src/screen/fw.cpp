// FW: fixed texts written straight into the screen's cells. Character 129 in
// a text switches to light green, 130 back; neither takes a cell. Writing
// runs on past column 80 into the next row but stops at the screen's last cell.
#include "screen/fw.h"

#include "platform/text_screen.h"

uint8_t TextColour = 7;
uint8_t AccentColour = 11;

namespace {

constexpr uint8_t HighlightAttribute = 10;

platform::Cell* FWCell(int index) {
  if (index < 0 || index >= platform::VideoCellCount) return nullptr;
  return platform::VideoCells() + index;
}

int IndexOf(int row, int column) { return (row - 1) * platform::ScreenColumns + (column - 1); }

}  // namespace

void FWStartUp() { FWSetColours(7, 11, 112, 11); }

void FWWrite(const std::string& text, int row, int column, uint8_t attribute) {
  int index = IndexOf(row, column);
  uint8_t current = attribute;
  for (char c : text) {
    if (c == ColourOnChar) {
      current = HighlightAttribute;
    } else if (c == ColourOffChar) {
      current = attribute == 112 ? 112 : 7;
    } else {
      if (platform::Cell* cell = FWCell(index)) *cell = platform::Cell{static_cast<uint8_t>(c), current};
      ++index;
    }
  }
}

void FWAttr(int count, int row, int column, uint8_t attribute) {
  const int start = IndexOf(row, column);
  for (int i = 0; i < count; ++i)
    if (platform::Cell* cell = FWCell(start + i)) cell->attr = attribute;
}

void FWSetColours(uint8_t a, uint8_t b, uint8_t, uint8_t) {
  TextColour = a;
  AccentColour = b;
}
