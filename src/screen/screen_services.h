// Screen and keyboard services: direct writes of texts into the screen's
// cells with an attribute, frames, rules, blank areas, ten screen slots,
// rectangle and cell copies, cursor place and shape, a one-line message that
// waits for a key, and the key reader that turns keys and mouse events into
// one code. Columns 1..80, rows 1..ScreenLines.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/text_screen.h"

extern int ScreenLines;           // 25
extern uint16_t VideoSegment;     // 0xB000 monochrome, 0xB800 colour
extern uint8_t ShadowAttribute;   // 8
extern bool MousePresent;
extern int ScreenSlotError;       // last slot error: 1, 3, 6, 7 (0 none)

void ScreenStartUp();

uint8_t ColourAttribute(int fore, int back);
void WriteWithAttribute(int x, int y, uint8_t attribute, const std::string& text);
void WriteInColours(int x, int y, int fore, int back, const std::string& text);
void WriteCentredBetween(int x1, int x2, int y, int fore, int back, const std::string& text);
void WriteAtCursor(const std::string& text);
void WriteLineAtCursor(const std::string& text);
std::string RepeatChar(int count, char ch);
void BlankArea(int x1, int y1, int x2, int y2, int fore, int back);
void DrawFrame(int x1, int y1, int x2, int y2, int fore, int back, int style);
void DrawFilledFrame(int x1, int y1, int x2, int y2, int fore, int back, int style);
void DrawRule(int x1, int x2, int y, int fore, int back, int style);

void SaveScreenSlot(int n);
void RestoreScreenSlot(int n);
void DisposeScreenSlot(int n);

using CellBuffer = std::vector<platform::Cell>;
void SaveScreenRect(int x1, int y1, int x2, int y2, CellBuffer& buffer);
void RestoreScreenRect(int x1, int y1, int x2, int y2, const CellBuffer& buffer);
// Cell copies by cell index (0 = column 1, row 1; 80 cells a row).
void CopyCellsFromVideo(int fromIndex, platform::Cell* target, int count);
void CopyCellsToVideo(const platform::Cell* source, int toIndex, int count);

void SetCursorAt(int x, int y);
void PlaceHardwareCursor(int x, int y);
struct CursorInfo {
  int x, y;
  uint8_t top, bottom;
};
CursorInfo GetCursorState();
void SetCursorLines(uint8_t top, uint8_t bottom);
void CursorHalfBlock();
void CursorFullBlock();
void CursorUnderline();
void CursorHidden();

int ShowMessageReadKey(int x, int y, int fore, int back, const std::string& text);
// Ordinary characters as their code, extended keys as 128 + scan code, mouse
// events 128..133.
int ReadKeyCode();
void WaitKeyOrTimeout(int ms);

// Key codes of ReadKeyCode used across the program.
namespace keycode {
constexpr int Backspace = 8, Tab = 9, Enter = 13, Esc = 27;
constexpr int MouseUp = 128, MouseDown = 129, MouseLeft = 130, MouseRight = 131, RightButton = 132,
              LeftButton = 133;
constexpr int ShiftTab = 143;
constexpr int F1 = 187, F3 = 189, F10 = 196;
constexpr int Home = 199, Up = 200, PgUp = 201, Left = 203, Right = 205, End = 207, Down = 208,
              PgDn = 209, Ins = 210, Del = 211;
constexpr int CtrlLeft = 243, CtrlRight = 244, CtrlEnd = 245, CtrlPgDn = 246, CtrlHome = 247;
// Alt with a letter: 128 + the letter key's scan code.
constexpr int AltOf(char letter) {
  const char u = letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 32) : letter;
  constexpr const char* q = "QWERTYUIOP";
  constexpr const char* a = "ASDFGHJKL";
  constexpr const char* z = "ZXCVBNM";
  for (int i = 0; q[i]; ++i)
    if (q[i] == u) return 144 + i;
  for (int i = 0; a[i]; ++i)
    if (a[i] == u) return 158 + i;
  for (int i = 0; z[i]; ++i)
    if (z[i] == u) return 172 + i;
  return 0;
}
}  // namespace keycode
