// The help of the place a key is read in. A reader names its place's help
// for as long as it reads keys, by holding a KeyHelpFor; F1 read meanwhile by
// any of the key readers (ReadKeyCode, ReadKeyCodeOrPaste, ReadKeyWithScan,
// ReadKeyWithScanOrPaste) shows that help over the screen, puts the screen
// back and is read over, so that the reader goes on as if F1 had not been
// pressed: F1 never answers, chooses or cancels anything.
//
// Places nest and the innermost one named is shown: a prompt opened from
// Edit shows the prompt's keys, and Edit's again once the prompt is gone.
// Where no place is named, or NoKeyHelp holds (the help window's own wait,
// which any key ends), F1 reaches the reader as any other key does.
#pragma once
#include <cstddef>

#include "screen/help_window.h"

class KeyHelpFor {
 public:
  // The page must outlive the place: a constant, or one kept by the reader.
  explicit KeyHelpFor(const HelpPage& page);
  KeyHelpFor(HelpPage&&) = delete;
  // A place that draws its help itself (the file browser's help window).
  explicit KeyHelpFor(void (*showHelp)());
  ~KeyHelpFor();
  KeyHelpFor(const KeyHelpFor&) = delete;
  KeyHelpFor& operator=(const KeyHelpFor&) = delete;

 private:
  size_t depth_;
};

// While it lives F1 is a key like any other, whatever place is named outside.
class NoKeyHelp {
 public:
  NoKeyHelp();
  ~NoKeyHelp();
  NoKeyHelp(const NoKeyHelp&) = delete;
  NoKeyHelp& operator=(const NoKeyHelp&) = delete;

 private:
  size_t depth_;
};

// Forgets every place named.
void KeyHelpStartUp();
// When the key code is F1 and the innermost place has help: shows it, puts
// the screen back and gives true (the reader then reads the next key).
bool ShowKeyHelpFor(int keyCode);
// The page the innermost place shows; nullptr when it names none or draws
// its own.
const HelpPage* KeyHelpInForce();
