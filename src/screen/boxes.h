// The message box, the framed input box with its line editor, and the change
// of the current directory.
#pragma once
#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>

#include "screen/help_texts.h"

// Key characters and extended-key scan codes that end EditTextLine.
extern std::bitset<256> LineExitKeys;       // Enter, Esc
extern std::bitset<256> LineExitScanCodes;  // none

void LineEditorStartUp();
void ShowMessageBox(const std::string& message, bool wait);
// The message box, waited for: how the card store's notices are told.
void ShowMessageAndWait(const std::string& message);
// The message over up to rows rows ending at lastRow, from column 1, black on
// light grey (reverse video in monochrome), the rest of its rows and the rows
// above it blank, broken at blanks; no key is awaited and the cursor stays
// where it is. False, with nothing drawn, when it needs more rows.
bool ShowMessageRows(const std::string& message, int lastRow, int rows);
// With wait, F1 shows the keys of a message; without, the caller reads the keys.
// A question in the message box answered by one key of a set: the index in
// answers of the letter pressed (capitals, each taken in either case), or
// QuestionCancelled for Esc or the right mouse button; other keys are passed
// over. The screen is put back before it returns; F1 shows the keys of the
// place.
constexpr int QuestionCancelled = -1;
int AskByKeys(const std::string& question, std::string_view answers, HelpPlace place);
// A message that ends in "R to retry, Esc to ...": true for R, false for Esc.
bool ShowRetryBox(const std::string& message);
enum class Answer { Yes, No, Cancel };
// A question in the message box (it ends "(Y/N)"): Y or N answers it, in
// either case, Esc cancels, and other keys are passed over. The screen is
// put back before it returns. F1 shows the keys of the place.
Answer AskYesNo(const std::string& question, HelpPlace place = HelpPlace::Question);
// The line editor and the boxes built on it give the key that ended the edit:
// the character of a key of LineExitKeys, or the scan code times 256 of an
// extended key of LineExitScanCodes.
uint16_t InputBox(int x, int y, int width, const std::string& prompt, std::string& text,
                  HelpPlace place = HelpPlace::InputBox);
uint16_t InputLine(int x, int y, int maxLength, std::string& text);
uint16_t EditTextLine(int x, int y, int maxLength, std::string& left, std::string& right);
int CountSwitchChars(const std::string& text);
void SaveWholeScreen();
void RestoreWholeScreen();
void ChangeDirectory(const std::string& directory);
