#include "platform/crt.h"

#include <algorithm>

#include "platform/text_screen.h"

namespace platform {

namespace {
CrtWindow window;
uint8_t textAttr = 7;

// Copies from the top row down, so each row is read before it is overwritten. A window of one row
// is just blanked.
void ScrollWindowUp() {
  for (int y = window.y1; y < window.y2; ++y)
    for (int x = window.x1; x <= window.x2; ++x) CellAt(x, y) = CellAt(x, y + 1);
  for (int x = window.x1; x <= window.x2; ++x) CellAt(x, window.y2) = Cell{' ', textAttr};
}

void NewLine() {
  auto& c = Video().cursor;
  c.x = window.x1;
  if (c.y >= window.y2)
    ScrollWindowUp();
  else
    ++c.y;
}
}  // namespace

void CrtReset() {
  window = CrtWindow{};
  textAttr = 7;
  Video().cursor.x = 1;
  Video().cursor.y = 1;
}

// Coordinates are clamped to the screen first; if they are then still reversed, the window and the
// cursor both stay as they were.
void CrtSetWindow(int x1, int y1, int x2, int y2) {
  x1 = std::clamp(x1, 1, ScreenColumns);
  x2 = std::clamp(x2, 1, ScreenColumns);
  y1 = std::clamp(y1, 1, ScreenRows);
  y2 = std::clamp(y2, 1, ScreenRows);
  if (x1 > x2 || y1 > y2) return;
  window = CrtWindow{x1, y1, x2, y2};
  Video().cursor.x = x1;
  Video().cursor.y = y1;
}

CrtWindow CrtGetWindow() { return window; }
uint8_t CrtTextAttr() { return textAttr; }
void CrtSetTextAttr(uint8_t attr) { textAttr = attr; }

void CrtClrScr() {
  for (int y = window.y1; y <= window.y2; ++y)
    for (int x = window.x1; x <= window.x2; ++x) CellAt(x, y) = Cell{' ', textAttr};
  Video().cursor.x = window.x1;
  Video().cursor.y = window.y1;
}

void CrtWrite(const std::string& text) {
  auto& c = Video().cursor;
  // Keep the cursor inside the window even if something moved it out.
  if (c.x < window.x1 || c.x > window.x2 || c.y < window.y1 || c.y > window.y2) {
    c.x = window.x1;
    c.y = window.y1;
  }
  for (unsigned char ch : text) {
    switch (ch) {
      case 13: c.x = window.x1; break;
      case 10:
        if (c.y >= window.y2)
          ScrollWindowUp();
        else
          ++c.y;
        break;
      case 7: break;
      case 8:
        if (c.x > window.x1) --c.x;
        break;
      default:
        CellAt(c.x, c.y) = Cell{ch, textAttr};
        if (c.x >= window.x2)
          NewLine();
        else
          ++c.x;
    }
  }
}

// A text that exactly fills the row has wrapped already, so the line end here adds an empty row.
void CrtWriteLn(const std::string& text) {
  CrtWrite(text);
  NewLine();
}

}  // namespace platform
