// Key codes: the one number each key is read as by ReadKeyCode, handed to
// the hooks and kept in LastFieldKey, LastReadKey and LastEditKey. Three
// ranges that never meet, and the paste beyond them, so that no typed
// character can ever be taken for an extended key, an Alt key, a mouse event
// or a paste:
//   1 .. 255       a key with a character: the control keys as their control
//                  character (Backspace 8, Tab 9, Enter 13, Esc 27, Ctrl-A 1,
//                  ...) and every typed character as its code-page-437 code,
//                  32 .. 255 ("ä" is 132, whatever the key meant on a PC)
//   256 + s        the extended key of scan code s: F1 .. F12, the cursor
//                  keys, Shift-Tab, the Ctrl combinations, Alt with a letter
//   512 + m        the mouse event m (platform::mouse)
//   768            a paste: its text is read with it (ReadKeyCodeOrPaste);
//                  only the readers of a text ask for it, to every other
//                  reader a paste is no key at all
// 0 is no key: a hook swallowed it.
#pragma once
#include <cstdint>

#include "platform/keys.h"

namespace keycode {

constexpr int None = 0;
constexpr int ExtendedBase = 0x100;
constexpr int MouseBase = 0x200;
constexpr int Paste = 0x300;

constexpr int Extended(uint8_t scanCode) { return ExtendedBase + scanCode; }
constexpr int Mouse(uint8_t event) { return MouseBase + event; }

// A typed character (as opposed to a control key, an extended key or a mouse event).
constexpr bool IsCharacter(int key) { return key >= 32 && key <= 255; }
constexpr bool IsExtended(int key) { return key >= ExtendedBase && key < MouseBase; }
constexpr bool IsMouse(int key) { return key > MouseBase && key <= MouseBase + platform::mouse::Last; }
// The scan code of an extended key; 0 for any other key.
constexpr uint8_t ScanCodeOf(int key) { return IsExtended(key) ? static_cast<uint8_t>(key - ExtendedBase) : 0; }

namespace scan = platform::scan;

constexpr int Backspace = 8, Tab = 9, Enter = 13, Esc = 27;
constexpr int CtrlQ = 17, CtrlW = 23;

constexpr int MouseUp = Mouse(platform::mouse::Up), MouseDown = Mouse(platform::mouse::Down),
              MouseLeft = Mouse(platform::mouse::Left), MouseRight = Mouse(platform::mouse::Right),
              RightButton = Mouse(platform::mouse::RightButton), LeftButton = Mouse(platform::mouse::LeftButton);

constexpr int ShiftTab = Extended(scan::Tab);
constexpr int F1 = Extended(scan::F1), F2 = Extended(scan::F1 + 1), F3 = Extended(scan::F1 + 2),
              F10 = Extended(scan::F10), F11 = Extended(scan::F11), F12 = Extended(scan::F12);
constexpr int Home = Extended(scan::Home), Up = Extended(scan::Up), PgUp = Extended(scan::PgUp),
              Left = Extended(scan::Left), Right = Extended(scan::Right), End = Extended(scan::End),
              Down = Extended(scan::Down), PgDn = Extended(scan::PgDn), Ins = Extended(scan::Ins),
              Del = Extended(scan::Del);
constexpr int CtrlLeft = Extended(scan::CtrlLeft), CtrlRight = Extended(scan::CtrlRight),
              CtrlEnd = Extended(scan::CtrlEnd), CtrlPgDn = Extended(scan::CtrlPgDn),
              CtrlHome = Extended(scan::CtrlHome), CtrlPgUp = Extended(scan::CtrlPgUp);

// Alt with a letter (either case); 0 for anything but a letter.
constexpr int AltOf(char letter) {
  const uint8_t s = platform::LetterScanCode(letter);
  return s != 0 ? Extended(s) : None;
}

// How a key ends a prompt or a dialog, the one rule that every prompt, pick
// list, confirmation and dialog follows: Esc cancels, and so does the right
// mouse button; nothing else does.
constexpr bool IsCancelKey(int key) { return key == Esc || key == RightButton; }

}  // namespace keycode

// The key code of one BIOS pair; -1 for an extended key that has none (the
// keypad centre, scan codes the keyboard does not send), which is read over.
int KeyCodeOf(const platform::BiosKey& key);
