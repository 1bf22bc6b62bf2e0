// Screenio: framed windows drawn cell by cell, the hardware cursor on and off,
// a key read with its scan code, and the exit handler that puts back the
// cursor shape of the start.
#pragma once
#include <cstdint>
#include <string>

#include "platform/keys.h"

extern uint8_t FrameAttribute;  // 7

void ScreenioStartUp();
void FramedWindow(int x1, int y1, int x2, int y2, int style);
void PutCell(int column, int row, uint8_t attribute, uint8_t ch);
void FullScreenWindow();
void CursorOn();
void CursorOff();
// Waits for a key with a character or an extended key (character 0, its
// scan code). Mouse events are not keys and are passed over, except the
// right button, which cancels as Esc does and is read as Esc; a paste is
// passed over too.
platform::Key ReadKeyWithScan();
// The same for a line editor: a paste is read too, its text in pasted;
// after any other key pasted is empty.
platform::Key ReadKeyWithScanOrPaste(std::string& pasted);
// Puts back the cursor shape saved at start-up (the exit handler's work).
void RestoreStartCursor();
