// Keys are values: every key the terminal sends is decoded once into the BIOS
// pair (character, scan code) that a PC keyboard gives, or into a mouse event.
// Readers above the platform build their key codes from these pairs. A pair
// with a character is a character, whatever its code; only a pair with
// character 0 is an extended key, and a mouse event is neither. A paste is
// one event of its own, never keys: its text is the console's (PastedText).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct BiosKey {
  uint8_t ch = 0;     // the character; 0 for an extended key
  uint8_t scan = 0;   // the scan code (0 is fine for plain characters)
  uint8_t mouse = 0;  // non-zero: a mouse event (mouse::Up .. mouse::LeftButton), ch and scan unused
  bool paste = false;  // a paste: ch, scan and mouse unused
  bool operator==(const BiosKey&) const = default;
};

// Scan codes of the extended keys.
namespace scan {
constexpr uint8_t Esc = 1, Backspace = 14, Tab = 15, Enter = 28;
constexpr uint8_t F1 = 59, F10 = 68, F11 = 133, F12 = 134;
constexpr uint8_t Home = 71, Up = 72, PgUp = 73, Left = 75, Right = 77, End = 79, Down = 80, PgDn = 81,
                  Ins = 82, Del = 83;
constexpr uint8_t CtrlLeft = 115, CtrlRight = 116, CtrlEnd = 117, CtrlPgDn = 118, CtrlHome = 119,
                  CtrlPgUp = 132;
}  // namespace scan

// The mouse events: the wheel (up, down), sideways movement, the buttons.
namespace mouse {
constexpr uint8_t Up = 1, Down = 2, Left = 3, Right = 4, RightButton = 5, LeftButton = 6;
constexpr uint8_t Last = LeftButton;
}  // namespace mouse

// The scan code of the key carrying letter c (either case), 0 if c is no
// letter: the PC keyboard's rows Q..P from 16, A..L from 30, Z..M from 44.
// Every Alt-letter code of the program comes from here.
constexpr uint8_t LetterScanCode(char c) {
  const char u = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  constexpr const char* rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
  constexpr uint8_t firstScan[] = {16, 30, 44};
  for (int r = 0; r < 3; ++r)
    for (int i = 0; rows[r][i] != '\0'; ++i)
      if (rows[r][i] == u) return static_cast<uint8_t>(firstScan[r] + i);
  return 0;
}

// Key constructors.
BiosKey CharKey(uint8_t ch);              // a plain character (scan code of its key where one is known)
BiosKey ExtendedKey(uint8_t scanCode);    // character 0
BiosKey AltKey(char letter);              // Alt with a letter: (0, the letter's scan code)
BiosKey MouseKey(uint8_t code);
BiosKey PasteKey();

// Printable names, so that tests read like key scripts:
//   "Enter" "Esc" "Tab" "S-Tab" "BS" "F1".."F12" "Home" "Up" "PgUp" "Left" "Right"
//   "End" "Down" "PgDn" "Ins" "Del" "C-Left" "C-Right" "C-End" "C-PgDn" "C-Home"
//   "C-PgUp" "A-x" (Alt with a letter) "C-x" (the control character) "Space"
//   "M-Up" "M-Down" "M-Left" "M-Right" "M-RButton" "M-LButton" (mouse events)
std::optional<BiosKey> KeyByName(std::string_view name);
// A script entry is a key name, or else literal characters typed one by one,
// each byte a code-page-437 code ("M\x84dchen" types "Mädchen").
std::vector<BiosKey> KeysOf(std::string_view entry);
// The name of a key, for messages ("Enter", "A-x", "'a'", "paste").
std::string KeyName(const BiosKey& key);

}  // namespace platform
