// Screen and keyboard services over the one text screen (platform::Video()).
// Cell (x, y) is cell index (y - 1) * 80 + (x - 1); no write ever lands
// outside the ScreenLines rows of the buffer.
#include "screen/screen_services.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "platform/console.h"
#include "platform/crt.h"
#include "screen/frames.h"
#include "screen/key_help.h"
#include "screen/screen_copy.h"
#include "screen/screenio.h"

int ScreenLines = 25;
uint16_t VideoSegment = 0xB800;
uint8_t ShadowAttribute = 8;
bool MousePresent = false;

namespace {

constexpr int SlotCount = 10;

// Each slot holds the whole screen and the cursor, or nothing.
std::array<ScreenCopy, SlotCount + 1> slots;  // index 1..10

int CellCount() { return ScreenLines * platform::ScreenColumns; }

platform::Cell* CellAtIndex(int index) {
  if (index < 0 || index >= CellCount()) return nullptr;
  return platform::VideoCells() + index;
}

bool Monochrome() { return VideoSegment == 0xB000; }

bool ValidSlot(int n) { return n >= 1 && n <= SlotCount; }

// The error of slot n for a use that needs a copy in it: 0 when it holds
// one, 1 for no such slot and emptyError for an empty one.
int FullSlotError(int n, int emptyError) { return !ValidSlot(n) ? 1 : slots[n].Empty() ? emptyError : 0; }

// Writes through the runtime's ordinary output in 15 on 0 at the cursor over
// the whole screen, leaving the caller's window and text attribute as they were.
void WriteThroughCrt(const std::string& text, bool lineEnd) {
  const platform::CrtWindow window = platform::CrtGetWindow();
  const uint8_t attribute = platform::CrtTextAttr();
  const platform::CursorState before = platform::Video().cursor;
  platform::CrtSetWindow(1, 1, platform::ScreenColumns, ScreenLines);
  platform::Video().cursor.x = before.x;
  platform::Video().cursor.y = before.y;
  platform::CrtSetTextAttr(ColourAttribute(15, 0));
  if (lineEnd)
    platform::CrtWriteLn(text);
  else
    platform::CrtWrite(text);
  const platform::CursorState after = platform::Video().cursor;
  platform::CrtSetWindow(window.x1, window.y1, window.x2, window.y2);
  platform::Video().cursor.x = after.x;
  platform::Video().cursor.y = after.y;
  platform::CrtSetTextAttr(attribute);
}

}  // namespace

void ScreenStartUp() {
  const bool mono = platform::HasConsole() && platform::TheConsole().Monochrome();
  VideoSegment = mono ? 0xB000 : 0xB800;
  ScreenLines = platform::ScreenRows;
  for (ScreenCopy& slot : slots) slot.Drop();
  MousePresent = platform::HasConsole() && platform::TheConsole().MousePresent();
  ShadowAttribute = 8;
}

uint8_t ColourAttribute(int fore, int back) { return static_cast<uint8_t>(fore + 16 * back); }

void WriteWithAttribute(int x, int y, uint8_t attribute, const std::string& text) {
  const int length = std::min<int>(static_cast<int>(text.size()), platform::ScreenColumns);
  const int start = (y - 1) * platform::ScreenColumns + (x - 1);
  // Only the cells on the screen are written.
  const int first = std::max(0, -start);
  const int end = std::min(length, CellCount() - start);
  platform::Cell* cells = platform::VideoCells();
  for (int i = first; i < end; ++i) cells[start + i] = platform::Cell{static_cast<uint8_t>(text[i]), attribute};
}

void WriteInColours(int x, int y, int fore, int back, const std::string& text) {
  WriteWithAttribute(x, y, ColourAttribute(fore, back), text);
}

void WriteCentredBetween(int x1, int x2, int y, int fore, int back, const std::string& text) {
  const int span = x2 - x1 + 1;
  const int length = static_cast<int>(text.size());
  const int x = length < span ? x1 + (span - length) / 2 : x1;
  WriteInColours(x, y, fore, back, text);
}

void WriteAtCursor(const std::string& text) { WriteThroughCrt(text, false); }

void WriteLineAtCursor(const std::string& text) { WriteThroughCrt(text, true); }

std::string RepeatChar(int count, char ch) {
  if (count <= 0) return {};
  if (count > 80) return std::string(1, ch);
  return std::string(count, ch);
}

void BlankArea(int x1, int y1, int x2, int y2, int fore, int back) {
  const uint8_t attribute = ColourAttribute(fore, back);
  const int right = std::min(x2, platform::ScreenColumns);
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= right; ++x) PutCell(x, y, attribute, ' ');
}

void DrawFrame(int x1, int y1, int x2, int y2, int fore, int back, int style) {
  DrawFrameWith(x1, y1, x2, y2, ColourAttribute(fore, back), LineFrame(style));
}

void DrawFilledFrame(int x1, int y1, int x2, int y2, int fore, int back, int style) {
  DrawFrame(x1, y1, x2, y2, fore, back, style);
  BlankArea(x1 + 1, y1 + 1, x2 - 1, y2 - 1, fore, back);
}

// The rule is the top line of the frame style; styles 6 to 9 are 1 to 4
// again (the file browser's shadowed boxes), 5 is that character.
void DrawRule(int x1, int x2, int y, int fore, int back, int style) {
  const uint8_t ch = LineFrame(style >= 6 && style <= 9 ? style - 5 : style).top;
  const int count = std::abs(x2 - x1) + 1;
  WriteInColours(x1, y, fore, back, std::string(count, static_cast<char>(ch)));
}

// Copies the whole screen and the cursor into slot n; a copy of another
// number of rows is given up first.
int SaveScreenSlot(int n) {
  if (!ValidSlot(n)) return 1;
  if (!slots[n].Empty() && slots[n].Rows() != ScreenLines) slots[n].Drop();
  return slots[n].TakeWholeScreen() ? 0 : 3;
}

int RestoreScreenSlot(int n) {
  const int error = FullSlotError(n, 7);
  if (error == 0) slots[n].PutBack();
  return error;
}

int DisposeScreenSlot(int n) {
  const int error = FullSlotError(n, 6);
  if (error == 0) slots[n].Drop();
  return error;
}

void SaveScreenRect(int x1, int y1, int x2, int y2, CellBuffer& buffer) {
  buffer.clear();
  const int left = std::max(x1, 1), right = std::min(x2, platform::ScreenColumns);
  if (left > right) return;
  for (int y = std::max(y1, 1); y <= std::min(y2, ScreenLines); ++y) {
    const platform::Cell* row = &platform::CellAt(left, y);
    buffer.insert(buffer.end(), row, row + (right - left + 1));
  }
}

void RestoreScreenRect(int x1, int y1, int x2, int y2, const CellBuffer& buffer) {
  const int left = std::max(x1, 1), right = std::min(x2, platform::ScreenColumns);
  if (left > right) return;
  const size_t width = static_cast<size_t>(right - left + 1);
  size_t i = 0;
  for (int y = std::max(y1, 1); y <= std::min(y2, ScreenLines) && i < buffer.size(); ++y) {
    const size_t count = std::min(width, buffer.size() - i);
    std::copy_n(buffer.begin() + static_cast<std::ptrdiff_t>(i), count, &platform::CellAt(left, y));
    i += count;
  }
}

void CopyCellsFromVideo(int fromIndex, platform::Cell* target, int count) {
  for (int i = 0; i < count; ++i)
    if (const platform::Cell* cell = CellAtIndex(fromIndex + i)) target[i] = *cell;
}

void CopyCellsToVideo(const platform::Cell* source, int toIndex, int count) {
  for (int i = 0; i < count; ++i)
    if (platform::Cell* cell = CellAtIndex(toIndex + i)) *cell = source[i];
}

// The cursor is kept on the screen: a place off it goes to the nearest edge.
void SetCursorAt(int x, int y) {
  platform::Video().cursor.x = std::clamp(x, 1, platform::ScreenColumns);
  platform::Video().cursor.y = std::clamp(y, 1, ScreenLines);
}

void PlaceHardwareCursor(int x, int y) { SetCursorAt(x, y); }

CursorInfo GetCursorState() {
  const platform::CursorState& c = platform::Video().cursor;
  return CursorInfo{c.x, c.y, c.top, c.bottom};
}

void SetCursorLines(uint8_t top, uint8_t bottom) {
  platform::Video().cursor.top = top;
  platform::Video().cursor.bottom = bottom;
}

void CursorHalfBlock() { Monochrome() ? SetCursorLines(8, 13) : SetCursorLines(4, 7); }
void CursorFullBlock() { Monochrome() ? SetCursorLines(0, 13) : SetCursorLines(0, 7); }
void CursorUnderline() { Monochrome() ? SetCursorLines(12, 13) : SetCursorLines(6, 7); }
void CursorHidden() { SetCursorLines(14, 0); }

// Shows the text over row y until a key comes, then puts the covered cells back.
int ShowMessageReadKey(int x, int y, int fore, int back, const std::string& text, HelpPlace place) {
  const KeyHelpFor help(HelpOf(place));
  const int length = std::min<int>(static_cast<int>(text.size()), platform::ScreenColumns);
  const int start = (y - 1) * platform::ScreenColumns + (x - 1);
  std::vector<platform::Cell> covered(length);
  CopyCellsFromVideo(start, covered.data(), length);
  WriteInColours(x, y, fore, back, text);
  const int key = ReadKeyCode();
  CopyCellsToVideo(covered.data(), start, length);
  return key;
}

int ReadKeyCodeOrPaste(std::string& pasted) {
  for (;;) {
    const int code = platform::ReadBiosKey().Code();
    pasted = code == keycode::Paste ? platform::PastedText() : std::string();
    if (ShowKeyHelpFor(code)) continue;
    if (code >= 0) return code;
  }
}

int ReadKeyCode() {
  std::string pasted;
  for (;;) {
    const int code = ReadKeyCodeOrPaste(pasted);
    if (code != keycode::Paste) return code;
  }
}

// (ms div 100 - 1) waits of 100 ms; a key ends the wait and is left for the
// next reader, so that nothing typed ahead is lost.
void WaitKeyOrTimeout(int ms) {
  const int steps = ms / 100 - 1;
  for (int i = 0; i < steps; ++i)
    if (platform::WaitForKey(100)) return;
}
