// How a cell's attribute byte looks on a terminal: foreground bits 0-3,
// background bits 4-6, blink bit 7; reduced for terminals of 8 colours
// (bright foregrounds as bold) and for monochrome.
#pragma once
#include <cstdint>

namespace platform {

enum class ColourMode { Monochrome, Colours8, Colours16 };

struct CellStyle {
  int fg = -1;  // PC colour 0..15 (0..7 with 8 colours); -1 in monochrome
  int bg = -1;  // PC colour 0..7; -1 in monochrome
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool underline = false;
  bool operator==(const CellStyle&) const = default;
};

CellStyle StyleOf(uint8_t attr, ColourMode mode);

// The terminal's colour number of a PC colour (the PC orders blue before
// red; bright colours are 8 above their dim ones on both).
int TerminalColourOf(int pcColour);

// The colour pair of a style: background * colours + foreground, with pair 0
// kept for light grey on black (the terminal's pair 0 is fixed to it).
int ColourPairOf(const CellStyle& style, ColourMode mode);
int ColourPairCount(ColourMode mode);

}  // namespace platform
