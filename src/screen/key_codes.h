// Key codes: the names of the numbers keys are read as (platform::Key::Code,
// whose ranges platform/keys.h sets out), for the readers that switch on
// keys and for the hooks they hand keys to.
#pragma once
#include <cstdint>

#include "platform/keys.h"

namespace keycode {

constexpr int None = platform::code::None;
constexpr int ExtendedBase = platform::code::ExtendedBase;
constexpr int MouseBase = platform::code::MouseBase;
constexpr int Paste = platform::code::Paste;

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

// Whether the key of this code cancels (platform::IsCancelCode's rule).
constexpr bool IsCancelKey(int key) { return platform::IsCancelCode(key); }

}  // namespace keycode
