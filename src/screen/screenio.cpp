// Screenio: framed windows through the runtime's ordinary screen output, the
// hardware cursor on and off, keys with their scan codes, and the cursor
// shape of the start put back when the program ends.
#include "screen/screenio.h"

#include "platform/console.h"
#include "platform/crt.h"
#include "platform/text_screen.h"
#include "screen/key_codes.h"

uint8_t FrameAttribute = 7;
uint8_t LastScanCode = 0;

namespace {

platform::CursorState startCursor;

struct FrameSet {
  uint8_t top, bottom, left, right, topLeft, topRight, bottomLeft, bottomRight;
};

// Frame styles 1 to 8.
constexpr FrameSet FrameChars[] = {
    {196, 196, 179, 179, 218, 191, 192, 217}, {205, 205, 186, 186, 201, 187, 200, 188},
    {219, 219, 219, 219, 219, 219, 219, 219}, {220, 223, 221, 222, 220, 220, 223, 223},
    {176, 176, 176, 176, 176, 176, 176, 176}, {177, 177, 177, 177, 177, 177, 177, 177},
    {178, 178, 178, 178, 178, 178, 178, 178}, {0, 0, 0, 0, 0, 0, 0, 0},
};

}  // namespace

void ScreenioStartUp() {
  startCursor = platform::Video().cursor;
  FrameAttribute = 7;
  LastScanCode = 0;
}

// Clears the box in the ordinary output's text attribute and frames it; the
// text window is left on the inside (on the whole box for style 0). Styles
// other than 1 to 8 draw no frame, like style 0.
void FramedWindow(int x1, int y1, int x2, int y2, int style) {
  platform::CrtSetWindow(x1, y1, x2, y2);
  platform::CrtClrScr();
  if (style < 1 || style > 8) return;
  platform::CrtSetWindow(x1 + 1, y1 + 1, x2 - 1, y2 - 1);
  platform::CrtClrScr();
  const FrameSet& f = FrameChars[style - 1];
  for (int x = x1; x <= x2; ++x) {
    PutCell(x, y1, FrameAttribute, f.top);
    PutCell(x, y2, FrameAttribute, f.bottom);
  }
  for (int y = y1; y <= y2; ++y) {
    PutCell(x1, y, FrameAttribute, f.left);
    PutCell(x2, y, FrameAttribute, f.right);
  }
  PutCell(x1, y1, FrameAttribute, f.topLeft);
  PutCell(x1, y2, FrameAttribute, f.bottomLeft);
  PutCell(x2, y1, FrameAttribute, f.topRight);
  PutCell(x2, y2, FrameAttribute, f.bottomRight);
}

void PutCell(int column, int row, uint8_t attribute, uint8_t ch) {
  if (column < 1 || column > platform::ScreenColumns || row < 1 || row > platform::ScreenRows) return;
  platform::CellAt(column, row) = platform::Cell{ch, attribute};
}

void FullScreenWindow() { platform::CrtSetWindow(1, 1, platform::ScreenColumns, platform::ScreenRows); }

void CursorOn() {
  platform::Video().cursor.top = 1;
  platform::Video().cursor.bottom = 16;
}

void CursorOff() {
  platform::Video().cursor.top = 255;
  platform::Video().cursor.bottom = 255;
}

uint8_t ReadKeyWithScan() {
  for (;;) {
    const platform::BiosKey key = platform::ReadBiosKey();
    if (keycode::IsCancelKey(KeyCodeOf(key))) {
      // The right button cancels wherever Esc does, so these readers get it as Esc.
      LastScanCode = platform::scan::Esc;
      return keycode::Esc;
    }
    if (key.mouse != 0) continue;
    LastScanCode = key.scan;
    return key.ch;
  }
}

void RestoreStartCursor() {
  platform::Video().cursor.top = startCursor.top;
  platform::Video().cursor.bottom = startCursor.bottom;
}
