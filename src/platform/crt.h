// The runtime's ordinary screen output, emulated on the screen buffer: a text
// window, the current text attribute, write and write-line at the cursor with
// wrapping at the window's right edge and scrolling at its last row, and
// clear screen. Coordinates are the screen's own, from 1.
#pragma once
#include <cstdint>
#include <string>

namespace platform {

struct CrtWindow {
  int x1 = 1, y1 = 1, x2 = 80, y2 = 25;
};

// Whole-screen window, attribute 7, cursor at (1, 1).
void CrtReset();
void CrtSetWindow(int x1, int y1, int x2, int y2);
CrtWindow CrtGetWindow();
uint8_t CrtTextAttr();
void CrtSetTextAttr(uint8_t attr);
void CrtClrScr();  // the window in the text attribute; cursor to its top-left
void CrtWrite(const std::string& text);
void CrtWriteLn(const std::string& text = {});

}  // namespace platform
