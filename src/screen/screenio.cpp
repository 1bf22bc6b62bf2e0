// Screenio: framed windows through the runtime's ordinary screen output, the
// hardware cursor on and off, keys with their scan codes, and the cursor
// shape of the start put back when the program ends.
#include "screen/screenio.h"

#include "platform/console.h"
#include "platform/crt.h"
#include "platform/text_screen.h"
#include "screen/frames.h"
#include "screen/key_codes.h"
#include "screen/key_help.h"

uint8_t FrameAttribute = 7;

namespace {

platform::CursorState startCursor;

}  // namespace

void ScreenioStartUp() {
  startCursor = platform::Video().cursor;
  FrameAttribute = 7;
}

// Clears the box in the ordinary output's text attribute and frames it; the
// text window is left on the inside (on the whole box for style 0). Styles
// other than 1 to 8 draw no frame, like style 0.
void FramedWindow(int x1, int y1, int x2, int y2, int style) {
  platform::CrtSetWindow(x1, y1, x2, y2);
  platform::CrtClrScr();
  const FrameSet* frame = WindowFrame(style);
  if (!frame) return;
  platform::CrtSetWindow(x1 + 1, y1 + 1, x2 - 1, y2 - 1);
  platform::CrtClrScr();
  DrawFrameWith(x1, y1, x2, y2, FrameAttribute, *frame);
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

namespace {

// The key read by ReadKeyWithScan; with pasted, a paste too.
platform::Key ReadKeyWithScanInto(std::string* pasted) {
  for (;;) {
    const platform::Key key = platform::ReadBiosKey();
    if (pasted) pasted->clear();
    // The right button cancels wherever Esc does, so these readers get it as Esc.
    if (key.Cancels()) return platform::CharKey(keycode::Esc);
    if (key.paste && pasted) {
      *pasted = platform::PastedText();
      return key;
    }
    if (key.mouse != 0 || key.paste) continue;
    if (ShowKeyHelpFor(key.Code())) continue;
    return key;
  }
}

}  // namespace

platform::Key ReadKeyWithScan() { return ReadKeyWithScanInto(nullptr); }

platform::Key ReadKeyWithScanOrPaste(std::string& pasted) { return ReadKeyWithScanInto(&pasted); }

void RestoreStartCursor() {
  platform::Video().cursor.top = startCursor.top;
  platform::Video().cursor.bottom = startCursor.bottom;
}
