// Single-value prompts: a prompt text, optionally framed, followed by a
// one-line edit box run by a small line editor of its own. Columns 1..80,
// rows 1..ScreenLines; the box is drawn in InputColours, padded with the pad
// character, and the cursor shows the insert state (half block) or the
// overwrite state (underline).
#include "fields/value_prompts.h"

#include <algorithm>

#include "platform/console.h"
#include "screen/key_help.h"
#include "screen/screen_services.h"
#include "screen/text_utils.h"

ReadSettingsRecord ReadSettings;

namespace {

constexpr int MaxPromptLength = 80;
constexpr int MaxTextLength = 255;

void Warn() {
  if (ReadSettings.BeepOn) platform::Bell();
}

// Whether the line mode takes the typed character as input: text takes every
// character of the code page, the other modes only their own.
bool ModeAccepts(int mode, int key) {
  if (!keycode::IsCharacter(key)) return false;
  if (mode == LineAnyText || mode == LineCapitals) return true;
  if (key == 'Y' || key == 'N') return mode == LineYesNo;
  if (key >= '0' && key <= '9') return mode == LineNumber;
  return false;
}

// The box: text, then pad characters up to the width.
void DrawBox(int x, int y, int width, uint8_t attribute, const std::string& text) {
  std::string shown = text.substr(0, static_cast<size_t>(width));
  shown.append(static_cast<size_t>(width) - shown.size(), static_cast<char>(ReadSettings.PadChar));
  WriteWithAttribute(x, y, attribute, shown);
}

void ShowEditCursor(bool insert) {
  if (insert)
    CursorHalfBlock();
  else
    CursorUnderline();
}

// The decimal value of a text of digits; false when it holds anything else.
// Values beyond 65535 saturate, so that they fail the range check.
bool DigitsValue(const std::string& text, uint32_t& value) {
  if (text.empty()) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = std::min<uint32_t>(value * 10 + static_cast<uint32_t>(c - '0'), 1000000);
  }
  return true;
}

}  // namespace

void ValuePromptsStartUp() {
  ReadSettings = ReadSettingsRecord{};
  if (VideoSegment == 0xB000) ReadSettings.ErrorFore = 15;
}

void Place_Prompt(int& x, int& y, int frameStyle, const std::string& prompt, int width) {
  const bool framed = frameStyle > 0;
  const int lineToCheck = framed ? y - 1 : y;
  if (lineToCheck < 1 || lineToCheck > ScreenLines) y = 2;
  if (x < 1) x = 2;

  std::string text = prompt.substr(0, MaxPromptLength);
  int length = static_cast<int>(text.size());
  enum { OnBoxLine, OnTopLine, OnBottomLine } place = OnBoxLine;
  if (framed && length > 1 && (text[0] == '^' || text[0] == '_')) {
    place = text[0] == '^' ? OnTopLine : OnBottomLine;
    text.erase(0, 1);
    --length;
  }

  const int inner = place == OnBoxLine ? width + length + 1 : std::max(length, width) + 1;
  if (x + inner - 1 > 80) x = 81 - inner;
  // A frame stands one column right of the inner width: keep it on the screen.
  if (framed && x + inner > 80) x = 80 - inner;
  if (x < 1) x = 1;

  if (framed) {
    // Filled, so that a prompt on a frame line leaves no old cells beside the box.
    DrawFilledFrame(x, y - 1, x + inner, y + 1, ReadSettings.FrameFore, ReadSettings.FrameBack, frameStyle);
  }
  if (length > 0) {
    const uint8_t attribute = ColourAttribute(ReadSettings.PromptFore, ReadSettings.PromptBack);
    switch (place) {
      case OnBoxLine: WriteWithAttribute(framed ? x + 1 : x, y, attribute, text); break;
      case OnTopLine: WriteWithAttribute(x + 1, y - 1, attribute, text); break;
      case OnBottomLine: WriteWithAttribute(x + inner - length, y + 1, attribute, text); break;
    }
  }
  if (place != OnBoxLine)
    x = x + 1;
  else
    x = framed ? x + 1 + length : x + length;
}

int Show_Prompt_Error(int row, const std::string& message, HelpPlace place) {
  Warn();
  const std::string text = AlignCentre(message.substr(0, MaxPromptLength), 80, ' ');
  return ShowMessageReadKey(1, row, ReadSettings.ErrorFore, ReadSettings.ErrorBack, text, place);
}

PromptEnd Edit_Line(int x, int y, int width, int fore, int back, int mode, std::string& text, int longest) {
  if (x < 1 || x > 80) x = 1;
  if (y < 1 || y > 25) y = 1;
  if (x + width - 1 > 80) width = 81 - x;
  width = std::clamp(width, 1, MaxTextLength);
  // limit: the characters the text may hold; first: the first one shown.
  const int limit = std::clamp(longest, width, MaxTextLength);
  int first = 0;
  std::string work = text.substr(0, static_cast<size_t>(limit));

  auto length = [&] { return static_cast<int>(work.size()); };
  int p;
  if (ReadSettings.CursorAtStart)
    p = 1;
  else
    p = length() < limit ? length() + 1 : length();
  p = std::max(p, 1);
  const uint8_t attribute = ColourAttribute(fore, back);
  auto draw = [&] {
    if (p - 1 < first) first = p - 1;
    if (p - 1 >= first + width) first = p - width;
    DrawBox(x, y, width, attribute, work.substr(static_cast<size_t>(std::min(first, length()))));
    SetCursorAt(x + p - 1 - first, y);
  };
  bool insert = ReadSettings.Insert;
  bool firstKey = true;

  const CursorInfo savedCursor = GetCursorState();
  ShowEditCursor(insert);
  draw();

  // Types one character the mode accepts where the cursor is; false when the
  // box is full and takes it not (inserting into a full box).
  auto type = [&](char c) {
    if (firstKey && ReadSettings.EraseOnFirstKey) {
      work.clear();
      p = 1;
    }
    firstKey = false;
    if (!insert) {
      if (p <= length())
        work[static_cast<size_t>(p - 1)] = c;
      else
        work += c;
    } else if (length() < limit) {
      work.insert(static_cast<size_t>(p - 1), 1, c);
    } else {
      return false;
    }
    if (p < limit) ++p;
    return true;
  };
  // A paste goes into the text as its characters typed one by one, up to the
  // end of the box; the characters the mode does not take are left out.
  // Either rings the bell once. A question (Y/N) takes no paste.
  auto paste = [&](const std::string& pasted) {
    if (mode == LineYesNo) return;
    bool bell = false;
    for (size_t i = 0; i < pasted.size(); ++i) {
      int c = static_cast<uint8_t>(pasted[i]);
      if (mode == LineCapitals && c >= 'a' && c <= 'z') c -= 32;
      if (!ModeAccepts(mode, c)) {
        bell = true;
        continue;
      }
      const int was = p;
      // Inserting into a full box, or typing over its last cell with more to come.
      if (!type(static_cast<char>(c)) || (p == was && !insert && i + 1 < pasted.size())) {
        bell = true;
        break;
      }
    }
    if (bell) Warn();
  };

  bool done = false;
  int key = 0;
  std::string pasted;
  while (!done) {
    key = ReadKeyCodeOrPaste(pasted);
    if ((mode == LineCapitals || mode == LineYesNo) && key >= 'a' && key <= 'z') key -= 32;

    if (key == keycode::Paste) {
      paste(pasted);
      draw();
      continue;  // a paste the box took nothing of leaves the first key still to come
    }
    if (ReadSettings.ExitKeys.count(key)) {
      text = work;
      done = true;
    } else if (keycode::IsCancelKey(key)) {
      if (ReadSettings.EscAllowed)
        done = true;
      else
        Warn();
    } else if (key == keycode::Right || key == keycode::MouseRight) {
      if (p < limit && p <= length()) ++p;
    } else if (key == keycode::Left || key == keycode::MouseLeft) {
      if (p > 1) --p;
    } else if (key == keycode::Home) {
      p = 1;
    } else if (key == keycode::End) {
      if (p < limit) p = length() < limit ? length() + 1 : limit;
    } else if (key == keycode::Ins) {
      if (mode != LineYesNo) {
        insert = !insert;
        ShowEditCursor(insert);
      }
    } else if (key == keycode::Del) {
      if (p <= length()) work.erase(static_cast<size_t>(p - 1), 1);
    } else if (key == keycode::Backspace) {
      if (p >= 2) {
        --p;
        work.erase(static_cast<size_t>(p - 1), 1);
      }
    } else if (key == keycode::AltOf('D')) {
      work.clear();
      p = 1;
    } else if (key == keycode::MouseUp || key == keycode::MouseDown) {
      // The wheel means nothing on one line.
    } else if (ModeAccepts(mode, key)) {
      type(static_cast<char>(key));  // a full box takes nothing more while inserting, without a bell
      if (mode == LineYesNo && (key == 'Y' || key == 'N')) {
        text = work;
        done = true;
      }
    } else {
      Warn();
    }
    firstKey = false;
    if (!done) draw();
  }

  DrawBox(x, y, width, attribute, text);
  SetCursorAt(savedCursor.x, savedCursor.y);
  SetCursorLines(savedCursor.top, savedCursor.bottom);
  return PromptEnd{key, keycode::IsCancelKey(key)};
}

PromptEnd Read_String(int x, int y, int width, const std::string& prompt, int frameStyle, std::string& text,
                      int longest, HelpPlace place) {
  const KeyHelpFor help(HelpOf(place));
  Place_Prompt(x, y, frameStyle, prompt, width);
  return Edit_Line(x, y, width, ReadSettings.InputFore, ReadSettings.InputBack, LineAnyText, text, longest);
}

PromptEnd Read_Upper(int x, int y, int width, const std::string& prompt, int frameStyle, std::string& text,
                     HelpPlace place) {
  const KeyHelpFor help(HelpOf(place));
  text = UpperCaseText(text).substr(0, MaxPromptLength);
  Place_Prompt(x, y, frameStyle, prompt, width);
  return Edit_Line(x, y, width, ReadSettings.InputFore, ReadSettings.InputBack, LineCapitals, text);
}

PromptEnd Read_Yes_No(int x, int y, const std::string& prompt, int frameStyle, bool& answer, HelpPlace place) {
  const KeyHelpFor help(HelpOf(place));
  std::string work = answer ? "Y" : "N";
  const bool insertWas = ReadSettings.Insert;
  ReadSettings.Insert = false;
  Place_Prompt(x, y, frameStyle, prompt, 1);
  const PromptEnd end = Edit_Line(x, y, 1, ReadSettings.InputFore, ReadSettings.InputBack, LineYesNo, work);
  ReadSettings.Insert = insertWas;
  answer = work == "Y";
  return end;
}

PromptEnd Read_Word(int x, int y, int width, const std::string& prompt, int frameStyle, uint16_t& number,
                    uint16_t minimum, uint16_t maximum, HelpPlace place) {
  const KeyHelpFor help(HelpOf(place));
  if (maximum == 0) maximum = 65535;
  if (minimum >= maximum) minimum = 0;
  if (number < minimum || number > maximum) number = minimum;

  // A box narrower than the greatest number would cut the proposal on Enter
  // and keep the larger numbers from being typed.
  width = std::max(width, static_cast<int>(std::to_string(maximum).size()));

  std::string work = number == 0 && ReadSettings.ZeroBlank ? std::string() : std::to_string(number);
  Place_Prompt(x, y, frameStyle, prompt, width);
  int errorRow;
  if (ReadSettings.MessageRow != 0 && ReadSettings.MessageRow <= ScreenLines)
    errorRow = ReadSettings.MessageRow;
  else
    errorRow = y < ScreenLines ? y + 1 : y - 1;

  for (;;) {
    const PromptEnd end = Edit_Line(x, y, width, ReadSettings.InputFore, ReadSettings.InputBack, LineNumber, work);
    if ((end.cancelled && ReadSettings.EscAllowed) || (work.empty() && ReadSettings.EmptyEnds)) return end;

    uint32_t value = 0;
    int popupKey;
    if (!DigitsValue(work, value)) {
      popupKey = Show_Prompt_Error(errorRow, "Invalid number - press any key to resume", HelpPlace::NumberError);
    } else if (value < minimum || value > maximum || value > 65535) {
      popupKey = Show_Prompt_Error(errorRow,
                                   "Error value must be in the range " + std::to_string(minimum) + " to " +
                                       std::to_string(maximum) + " - press any key to resume",
                                   HelpPlace::NumberError);
    } else {
      number = static_cast<uint16_t>(value);
      return end;
    }
    if (keycode::IsCancelKey(popupKey)) work = std::to_string(number);
  }
}
