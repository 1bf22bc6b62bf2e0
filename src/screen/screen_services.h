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
#include "screen/help_texts.h"
#include "screen/key_codes.h"

extern int ScreenLines;          // 25
extern uint16_t VideoSegment;    // 0xB000 monochrome, 0xB800 colour
extern uint8_t ShadowAttribute;  // 8
extern bool MousePresent;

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

// Ten slots, 1..10, each a copy of the whole screen and the cursor. Each
// gives 0, or its error: 1 no such slot, 3 no copy could be taken, 7 nothing
// to restore, 6 nothing to dispose of.
int SaveScreenSlot(int n);
int RestoreScreenSlot(int n);
int DisposeScreenSlot(int n);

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

// Shows the text over row y until a key comes; F1 meanwhile shows the keys of the place.
int ShowMessageReadKey(int x, int y, int fore, int back, const std::string& text, HelpPlace place = HelpPlace::Message);
// Waits for a key and gives its key code (screen/key_codes.h); extended keys
// without a code are read over, and so is a paste, and so is F1 where a
// place has named its help (screen/key_help.h), which it shows.
int ReadKeyCode();
// The same for a reader that takes text: a paste is read too, as
// keycode::Paste with its text in pasted (code page 437, every tab and line
// break a blank); after any other key pasted is empty.
int ReadKeyCodeOrPaste(std::string& pasted);
// Waits ms or until a key is typed; the key stays to be read.
void WaitKeyOrTimeout(int ms);
