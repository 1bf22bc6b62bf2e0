// Screenio: framed windows drawn cell by cell, the hardware cursor on and off,
// a key read with its scan code, and the exit handler that puts back the
// cursor shape of the start.
#pragma once
#include <cstdint>
#include <string>

extern uint8_t FrameAttribute;  // 7
extern uint8_t LastScanCode;

void ScreenioStartUp();
void FramedWindow(int x1, int y1, int x2, int y2, int style);
void PutCell(int column, int row, uint8_t attribute, uint8_t ch);
void FullScreenWindow();
void CursorOn();
void CursorOff();
// Waits for a key; returns its character (0 for an extended key) and keeps its
// scan code in LastScanCode. Mouse events are not keys and are passed over,
// except the right button, which cancels as Esc does and is read as Esc; a
// paste is passed over too.
uint8_t ReadKeyWithScan();
// The same for a line editor: a paste is read too, as character 0 with scan
// code 0 and its text in pasted; after any other key pasted is empty.
uint8_t ReadKeyWithScanOrPaste(std::string& pasted);
// Puts back the cursor shape saved at start-up (the exit handler's work).
void RestoreStartCursor();
