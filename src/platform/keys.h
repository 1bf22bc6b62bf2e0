// Keys are values: every key the terminal sends is decoded once into the BIOS
// pair (character, scan code) that a PC keyboard gives, or into a mouse event.
// Readers above the platform build their key codes from these pairs.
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
  uint8_t mouse = 0;  // non-zero: a mouse event with this key code (128..133), ch and scan unused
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

// Mouse event codes, as the key reader delivers them.
namespace mouse {
constexpr uint8_t Up = 128, Down = 129, Left = 130, Right = 131, RightButton = 132, LeftButton = 133;
}

// The scan code of the key carrying letter c (either case), 0 if c is no letter.
uint8_t LetterScanCode(char c);

// Key constructors.
BiosKey CharKey(uint8_t ch);              // a plain character (scan code of its key where one is known)
BiosKey ExtendedKey(uint8_t scanCode);    // character 0
BiosKey AltKey(char letter);              // Alt with a letter: (0, the letter's scan code)
BiosKey MouseKey(uint8_t code);

// Printable names, so that tests read like key scripts:
//   "Enter" "Esc" "Tab" "S-Tab" "BS" "F1".."F12" "Home" "Up" "PgUp" "Left" "Right"
//   "End" "Down" "PgDn" "Ins" "Del" "C-Left" "C-Right" "C-End" "C-PgDn" "C-Home"
//   "C-PgUp" "A-x" (Alt with a letter) "C-x" (the control character) "Space"
//   "M-Up" "M-Down" "M-Left" "M-Right" "M-RButton" "M-LButton" (mouse events)
std::optional<BiosKey> KeyByName(std::string_view name);
// A script entry is a key name, or else literal characters typed one by one.
std::vector<BiosKey> KeysOf(std::string_view entry);
// The name of a key, for messages ("Enter", "A-x", "'a'").
std::string KeyName(const BiosKey& key);

}  // namespace platform
