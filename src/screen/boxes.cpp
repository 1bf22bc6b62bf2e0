// The message box (one line, or more for a long message), the framed input
// box with its two-part line editor, and the change of the current
// directory. Both boxes share one copy of the whole screen, so they do not
// nest.
#include "screen/boxes.h"

#include <algorithm>
#include <vector>

#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/directory.h"
#include "platform/text_screen.h"
#include "screen/fw.h"
#include "screen/key_codes.h"
#include "screen/key_help.h"
#include "screen/screen_copy.h"
#include "screen/screenio.h"

std::bitset<256> LineExitKeys;
std::bitset<256> LineExitScanCodes;

namespace {

// The box save buffer: every cell, and the cursor so that it comes back too.
ScreenCopy boxSave;

// A message box ends at column length + 7: a longer message goes on in more
// lines of the box, rows 2 to 24 at most.
constexpr size_t MaxMessageLength = platform::ScreenColumns - 7;
constexpr size_t MaxMessageLines = platform::ScreenRows - 2;

constexpr uint8_t BackspaceChar = 8, CtrlQ = 17, CtrlW = 23;
constexpr uint8_t ScanLeft = 75, ScanRight = 77, ScanDel = 83;

void PlaceCursor(int x, int y) {
  platform::Video().cursor.x = std::clamp(x, 1, platform::ScreenColumns);
  platform::Video().cursor.y = std::clamp(y, 1, platform::ScreenRows);
}

// Keeps the line within max characters: left first, then right.
void CutToLength(int maxLength, std::string& left, std::string& right) {
  const size_t max = static_cast<size_t>(std::max(maxLength, 0));
  if (left.size() > max) left.resize(max);
  if (left.size() + right.size() > max) right.resize(max - left.size());
}

// Hazard: the codes of "ü" (129) and "é" (130) are the highlight switches.
// Such a letter of a name stands in the laid-out lines as a placeholder and
// is written as its letter once the line is on the screen; the placeholders'
// own codes, which no message or typed text holds, show as "?".
constexpr char LiteralOn = '\x01', LiteralOff = '\x02';

// A message tells of files by their names, which are UTF-8, while the box
// shows cells of code page 437: each character of UTF-8 past ASCII becomes
// its code ("?" where the code page lacks it). Any other byte stays as it is,
// a code of its own (the highlight switches among them).
std::string InCells(const std::string& message) {
  std::string cells;
  cells.reserve(message.size());
  for (size_t i = 0; i < message.size();) {
    size_t next = i;
    const auto ch = platform::Utf8SequenceLength(static_cast<uint8_t>(message[i])) >= 2
                        ? platform::DecodeUtf8(message, next)
                        : std::nullopt;
    if (!ch) {
      const char b = message[i++];
      cells += b == LiteralOn || b == LiteralOff ? '?' : b;
      continue;
    }
    const auto code = platform::UnicodeToCp437(*ch);
    const char c = code ? static_cast<char>(*code) : '?';
    cells += c == ColourOnChar ? LiteralOn : c == ColourOffChar ? LiteralOff : c;
    i = next;
  }
  return cells;
}

// FWWrite of a line whose placeholders are written as their letters.
void WriteWithLetters(const std::string& line, int row, int column, uint8_t attribute) {
  FWWrite(line, row, column, attribute);
  int x = column;
  for (char c : line) {
    if (c == ColourOnChar || c == ColourOffChar) continue;
    if ((c == LiteralOn || c == LiteralOff) && x <= platform::ScreenColumns)
      platform::Video().cells[row - 1][x - 1].ch = static_cast<uint8_t>(c == LiteralOn ? ColourOnChar : ColourOffChar);
    ++x;
  }
}

// The cells a line of InCells takes: the highlight switches take none.
int CellWidth(const std::string& cells) {
  return static_cast<int>(
      std::count_if(cells.begin(), cells.end(), [](char c) { return c != ColourOnChar && c != ColourOffChar; }));
}

// The message in lines of at most MaxMessageLength characters, each broken
// at the last blank that fits (a word longer than a line where the line is
// full). A line that ends in the highlight starts the next one in it again.
std::vector<std::string> MessageLines(const std::string& message) {
  std::vector<std::string> lines;
  std::string rest = message;
  while (lines.size() < MaxMessageLines) {
    if (rest.size() <= MaxMessageLength) {
      lines.push_back(rest);
      break;
    }
    size_t cut = rest.rfind(' ', MaxMessageLength);
    size_t next = cut + 1;
    if (cut == std::string::npos || cut == 0) cut = next = MaxMessageLength;
    while (next < rest.size() && rest[next] == ' ') ++next;
    std::string line = rest.substr(0, cut);
    const size_t lastSwitch = line.find_last_of(std::string{ColourOnChar, ColourOffChar});
    const bool highlighted = lastSwitch != std::string::npos && line[lastSwitch] == ColourOnChar;
    std::string tail;
    tail.reserve(rest.size() - next + 1);
    if (highlighted) tail.push_back(ColourOnChar);
    tail.append(rest, next, std::string::npos);
    rest = std::move(tail);
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace

void LineEditorStartUp() {
  LineExitKeys.reset();
  LineExitKeys.set(13);
  LineExitKeys.set(27);
  LineExitScanCodes.reset();
  boxSave.Clear();
}

void SaveWholeScreen() { boxSave.TakeWholeScreen(); }

void RestoreWholeScreen() { boxSave.PutBack(); }

// A double-framed line at the top of the screen, or as many lines as a long
// message needs; with wait, it stays until a key and the screen comes back as
// it was.
void ShowMessageBox(const std::string& message, bool wait) {
  const std::vector<std::string> lines = MessageLines(InCells(message));
  size_t widest = 0;
  for (const auto& line : lines) widest = std::max(widest, line.size());
  SaveWholeScreen();
  FramedWindow(5, 1, static_cast<int>(widest) + 7, static_cast<int>(lines.size()) + 2, 2);
  FullScreenWindow();
  for (size_t i = 0; i < lines.size(); ++i) WriteWithLetters(lines[i], 2 + static_cast<int>(i), 6, 7);
  if (wait) {
    CursorOff();
    const KeyHelpFor help(HelpOf(HelpPlace::Message));
    ReadKeyWithScan();
    RestoreWholeScreen();
  }
}

void ShowMessageAndWait(const std::string& message) { ShowMessageBox(message, true); }

// The cells of a message in rows of the screen's width, each broken at the
// last blank that fits: empty when it needs more than rows of them.
std::vector<std::string> RowsOfCells(std::string cells, int rows) {
  std::vector<std::string> lines;
  while (CellWidth(cells) > platform::ScreenColumns) {
    if (static_cast<int>(lines.size()) + 1 >= rows) return {};
    size_t cut = std::string::npos;
    int width = 0;
    for (size_t i = 0; i < cells.size() && width <= platform::ScreenColumns; ++i) {
      if (cells[i] == ' ') cut = i;
      if (cells[i] != ColourOnChar && cells[i] != ColourOffChar) ++width;
    }
    if (cut == std::string::npos || cut == 0) return {};
    lines.push_back(cells.substr(0, cut));
    cells.erase(0, cells.find_first_not_of(' ', cut));
  }
  lines.push_back(cells);
  return lines;
}

bool ShowMessageRows(const std::string& message, int lastRow, int rows) {
  constexpr uint8_t RowColour = 112;
  const std::vector<std::string> lines = RowsOfCells(InCells(message), rows);
  if (lines.empty()) return false;
  for (int row = lastRow - rows + 1; row <= lastRow; ++row)
    FWWrite(std::string(platform::ScreenColumns, ' '), row, 1, TextColour);
  const int first = lastRow - static_cast<int>(lines.size()) + 1;
  for (size_t i = 0; i < lines.size(); ++i) WriteWithLetters(lines[i], first + static_cast<int>(i), 1, RowColour);
  return true;
}

int AskByKeys(const std::string& question, std::string_view answers, HelpPlace place) {
  ShowMessageBox(question, false);
  const KeyHelpFor help(HelpOf(place));
  int answer = QuestionCancelled;
  for (;;) {
    const uint8_t ch = ReadKeyWithScan().ch;
    if (ch == keycode::Esc) break;
    const char upper = ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : static_cast<char>(ch);
    const size_t at = ch != 0 ? answers.find(upper) : std::string_view::npos;
    if (at != std::string_view::npos) {
      answer = static_cast<int>(at);
      break;
    }
  }
  RestoreWholeScreen();
  return answer;
}

bool ShowRetryBox(const std::string& message) { return AskByKeys(message, "R", HelpPlace::Retry) == 0; }

Answer AskYesNo(const std::string& question, HelpPlace place) {
  switch (AskByKeys(question, "YN", place)) {
    case 0: return Answer::Yes;
    case 1: return Answer::No;
    default: return Answer::Cancel;
  }
}

uint16_t InputBox(int x, int y, int width, const std::string& prompt, std::string& text, HelpPlace place) {
  const KeyHelpFor help(HelpOf(place));
  SaveWholeScreen();
  FramedWindow(x, y, x + width + 3, y + 2, 2);
  FullScreenWindow();
  FWWrite(prompt, y, x + 2, 112);
  const uint16_t ended = InputLine(x + 1, y + 1, width, text);
  RestoreWholeScreen();
  return ended;
}

// Edits the text with the cursor after its last character; a text longer
// than the maximum is cut to it first.
uint16_t InputLine(int x, int y, int maxLength, std::string& text) {
  std::string left = text.substr(0, static_cast<size_t>(std::max(maxLength, 0)));
  std::string right;
  const uint16_t ended = EditTextLine(x, y, maxLength, left, right);
  text = left + right;
  return ended;
}

// Edits the line held as the text before the cursor (left) and from it on
// (right) until a key of LineExitKeys or LineExitScanCodes. Beside each part
// runs a mark of each character: a highlight switch (typed with Ctrl-Q or
// Ctrl-W, or in the text given) or a letter ("ü" and "é" typed have the
// switches' codes), so that a typed letter shows as itself.
uint16_t EditTextLine(int x, int y, int maxLength, std::string& left, std::string& right) {
  const platform::CursorState start = platform::Video().cursor;
  CutToLength(maxLength, left, right);
  auto marksOf = [](const std::string& text) {
    std::string marks;
    for (char c : text) marks += c == ColourOnChar || c == ColourOffChar ? 'S' : 'L';
    return marks;
  };
  std::string leftMarks = marksOf(left), rightMarks = marksOf(right);
  uint16_t ended = 0;
  for (;;) {
    const std::string text = left + right, marks = leftMarks + rightMarks;
    std::string shown;
    for (size_t i = 0; i < text.size(); ++i)
      shown += marks[i] == 'S'                                 ? text[i]
               : text[i] == ColourOnChar                       ? LiteralOn
               : text[i] == ColourOffChar                      ? LiteralOff
               : text[i] == LiteralOn || text[i] == LiteralOff ? '?'
                                                               : text[i];
    CursorOff();
    WriteWithLetters(shown + " ", y, x, TextColour);
    PlaceCursor(x + static_cast<int>(std::count(leftMarks.begin(), leftMarks.end(), 'L')), y);
    CursorOn();

    std::string pasted;
    const platform::Key read = ReadKeyWithScanOrPaste(pasted);
    const uint8_t key = read.ch, scan = read.scan;
    if (!pasted.empty()) {
      // A paste goes in at the cursor as letters, as far as the line has room
      // without pushing out what stands after the cursor; the rest rings.
      const size_t most = static_cast<size_t>(std::max(maxLength, 0));
      const size_t used = left.size() + right.size();
      const size_t taken = std::min(used < most ? most - used : 0, pasted.size());
      left.append(pasted, 0, taken);
      leftMarks.append(taken, 'L');
      if (taken < pasted.size()) platform::Bell();
      continue;
    }
    // The character a key types, 0 for none; Ctrl-Q and Ctrl-W type the switches.
    const uint8_t typed = key == CtrlQ   ? static_cast<uint8_t>(ColourOnChar)
                          : key == CtrlW ? static_cast<uint8_t>(ColourOffChar)
                          : key >= 32    ? key
                                         : 0;
    if (typed != 0) {
      if (left.size() < static_cast<size_t>(std::max(maxLength, 0))) {
        left += static_cast<char>(typed);
        leftMarks += key == CtrlQ || key == CtrlW ? 'S' : 'L';
        CutToLength(maxLength, left, right);
        rightMarks.resize(right.size());
      }
    } else if (key == BackspaceChar) {
      if (!left.empty()) {
        left.pop_back();
        leftMarks.pop_back();
      }
    } else if (key == 0) {
      if (scan == ScanLeft && !left.empty()) {
        right.insert(right.begin(), left.back());
        rightMarks.insert(rightMarks.begin(), leftMarks.back());
        left.pop_back();
        leftMarks.pop_back();
      } else if (scan == ScanRight && !right.empty()) {
        left += right.front();
        leftMarks += rightMarks.front();
        right.erase(0, 1);
        rightMarks.erase(0, 1);
      } else if (scan == ScanDel && !right.empty()) {
        right.erase(0, 1);
        rightMarks.erase(0, 1);
      }
    }

    if (key != 0 && LineExitKeys.test(key)) {
      ended = key;
      break;
    }
    if (key == 0 && LineExitScanCodes.test(scan)) {
      ended = static_cast<uint16_t>(scan * 256);
      break;
    }
  }
  PlaceCursor(start.x, start.y);
  return ended;
}

// The colour switches of FWWrite, which take no screen cell.
int CountSwitchChars(const std::string& text) {
  return static_cast<int>(
      std::count_if(text.begin(), text.end(), [](char c) { return c == ColourOnChar || c == ColourOffChar; }));
}

// Changes the current directory; "~" and "~/" start in the home directory,
// and a trailing "/" is dropped except from the root itself.
void ChangeDirectory(const std::string& directory) {
  if (directory.empty()) return;
  std::string path = platform::ExpandHome(directory);
  if (path.size() > 1 && path.back() == '/') path.pop_back();
  if (!platform::ChangeCurrentDirectory(path)) ShowMessageBox("Bad Directory", true);
}
