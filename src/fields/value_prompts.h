// Single-value prompts with their own line editor: a prompt (optionally
// framed) and a one-line edit box after it.
#pragma once
#include <cstdint>
#include <set>
#include <string>

#include "screen/help_texts.h"
#include "screen/key_codes.h"

struct ReadSettingsRecord {
  uint8_t PadChar = 250;
  bool EscAllowed = true;
  bool BeepOn = true;
  bool Insert = false;
  bool CursorAtStart = false;
  bool EmptyEnds = true;
  bool EraseOnFirstKey = false;
  bool ZeroBlank = true;
  uint8_t InputFore = 0, InputBack = 7;
  uint8_t PromptFore = 15, PromptBack = 0;
  uint8_t FrameFore = 15, FrameBack = 0;
  uint8_t ErrorFore = 12, ErrorBack = 0;
  uint8_t MessageRow = 0;                                       // row of the number error line; 0: next to the box
  std::set<int> ExitKeys{keycode::Enter, keycode::LeftButton};  // end the edit and take the text
};
extern ReadSettingsRecord ReadSettings;

// Built-in settings (error colours by the display).
void ValuePromptsStartUp();

// How a prompt was left: the key that ended it, and whether that key cancels
// (Esc or the right mouse button), when its caller acts on nothing.
struct PromptEnd {
  int key = keycode::None;
  bool cancelled = false;
};

// Beeps and shows a one-line error, cut to 80 characters and centred, on the
// row in the error colours until a key, then puts the row back; returns that
// key. A prompt that refuses what was typed says why so, next to its box;
// F1 there shows the help of the place.
int Show_Prompt_Error(int row, const std::string& message, HelpPlace place);

// longest: how many characters the text may hold when that is more than the
// box shows (0: as many as it shows); the box then scrolls with the cursor.
// place: whose keys F1 shows while the prompt reads them.
PromptEnd Read_String(int x, int y, int width, const std::string& prompt, int frameStyle, std::string& text,
                      int longest = 0, HelpPlace place = HelpPlace::TextPrompt);
PromptEnd Read_Upper(int x, int y, int width, const std::string& prompt, int frameStyle, std::string& text,
                     HelpPlace place = HelpPlace::TextPrompt);
PromptEnd Read_Yes_No(int x, int y, const std::string& prompt, int frameStyle, bool& answer,
                      HelpPlace place = HelpPlace::YesNoPrompt);
PromptEnd Read_Word(int x, int y, int width, const std::string& prompt, int frameStyle, uint16_t& number,
                    uint16_t minimum, uint16_t maximum, HelpPlace place = HelpPlace::NumberPrompt);
// Draws the prompt; X becomes the edit box's column.
void Place_Prompt(int& x, int& y, int frameStyle, const std::string& prompt, int width);

// What the line editor accepts: any text, text in capitals, a Y/N answer, a
// whole number.
constexpr int LineAnyText = 1, LineCapitals = 2, LineYesNo = 3, LineNumber = 8;
// Edits text in a one-line box of width cells at (x, y); the text takes the
// edited value when an exit key ends the edit and is unchanged after Esc.
// It gives the key that ended it. A text of up to longest characters
// (when more than width) scrolls in the box so that the cursor stays in view.
PromptEnd Edit_Line(int x, int y, int width, int fore, int back, int mode, std::string& text, int longest = 0);
