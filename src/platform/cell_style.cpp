/*
 * Turns an attribute byte into a CellStyle and the style into a colour pair number; both steps
 * must be given the same ColourMode.
 */
#include "platform/cell_style.h"

namespace platform {

CellStyle StyleOf(uint8_t attr, ColourMode mode) {
  CellStyle s;
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & 0x07;
  s.blink = (attr & 0x80) != 0;
  switch (mode) {
    case ColourMode::Monochrome:
      s.bold = fg == 15;
      s.reverse = bg == 7;
      s.underline = fg == 1 && bg == 0;
      break;
    case ColourMode::Colours8:
      s.fg = fg & 7;
      s.bg = bg;
      s.bold = (fg & 8) != 0;
      break;
    case ColourMode::Colours16:
      s.fg = fg;
      s.bg = bg;
      break;
  }
  return s;
}

int TerminalColourOf(int pcColour) {
  // Swaps bits 0 and 2 of the colour: 1 becomes 4, and bright 9 becomes 12.
  static constexpr int kOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kOrder[pcColour & 7] + ((pcColour & 8) ? 8 : 0);
}

int ColourPairOf(const CellStyle& style, ColourMode mode) {
  if (mode == ColourMode::Monochrome) return 0;
  const int colours = mode == ColourMode::Colours16 ? 16 : 8;
  const int index = style.bg * colours + style.fg;
  // Indexes 0 and 7 trade places, so black on black takes pair 7 and the numbers stay distinct.
  if (index == 7) return 0;
  if (index == 0) return 7;
  return index;
}

int ColourPairCount(ColourMode mode) {
  switch (mode) {
    case ColourMode::Colours16: return 128;
    case ColourMode::Colours8: return 64;
    default: return 1;
  }
}

}  // namespace platform
