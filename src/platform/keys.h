// Keys are values: every key the terminal sends is decoded once into a Key,
// the pair (character, scan code) that a PC keyboard gives, or a mouse
// event, or a paste. A pair with a character is a character, whatever its
// code; only a pair with character 0 is an extended key, and a mouse event
// is neither. A paste is one event of its own, never keys: its text is the
// console's (PastedText). Every reader gets the Key, and the readers that
// switch on keys take its one number, Code().
#pragma once
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The one number of a key, in ranges that never meet, so that no typed
// character can ever be taken for an extended key, a mouse event or a paste:
//   1 .. 255       a key with a character: the control keys as their control
//                  character (Backspace 8, Tab 9, Enter 13, Esc 27, Ctrl-A 1,
//                  ...) and every typed character as its code-page-437 code
//   256 + s        the extended key of scan code s: F1 .. F12, the cursor
//                  keys, Shift-Tab, the Ctrl combinations, Alt with a letter
//   512 + m        the mouse event m (mouse::Up .. mouse::LeftButton)
//   768            a paste
// 0 is no key (a hook swallowed it); NoCode is an extended key that has none
// (the keypad centre, scan codes the keyboard does not send), read over.
namespace code {
constexpr int None = 0, ExtendedBase = 0x100, MouseBase = 0x200, Paste = 0x300, NoCode = -1;
constexpr int EscChar = 27;
}  // namespace code

struct Key {
  uint8_t ch = 0;      // the character; 0 for an extended key
  uint8_t scan = 0;    // the scan code (0 is fine for plain characters)
  uint8_t mouse = 0;   // non-zero: a mouse event (mouse::Up .. mouse::LeftButton), ch and scan unused
  bool paste = false;  // a paste: ch, scan and mouse unused
  bool operator==(const Key&) const = default;

  // The key's number (see code above).
  constexpr int Code() const;
  // Whether the key cancels a prompt, a list, a question or a dialog.
  constexpr bool Cancels() const;
};

// Scan codes of the extended keys.
namespace scan {
constexpr uint8_t Esc = 1, Backspace = 14, Tab = 15, Enter = 28;
constexpr uint8_t F1 = 59, F10 = 68, F11 = 133, F12 = 134;
constexpr uint8_t Home = 71, Up = 72, PgUp = 73, Left = 75, Right = 77, End = 79, Down = 80, PgDn = 81, Ins = 82,
                  Del = 83;
constexpr uint8_t CtrlLeft = 115, CtrlRight = 116, CtrlEnd = 117, CtrlPgDn = 118, CtrlHome = 119, CtrlPgUp = 132;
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

// The rule by which a key cancels, the one that every prompt, pick list,
// confirmation and dialog follows: Esc cancels, and so does the right mouse
// button; nothing else does.
constexpr bool IsCancelCode(int keyCode) {
  return keyCode == code::EscChar || keyCode == code::MouseBase + mouse::RightButton;
}

constexpr int Key::Code() const {
  if (paste) return code::Paste;
  if (mouse != 0) return mouse <= mouse::Last ? code::MouseBase + mouse : code::NoCode;
  if (ch != 0) return ch;
  const int s = scan;
  if ((s >= 15 && s <= 25) || (s >= 30 && s <= 38) || (s >= 44 && s <= 50) || (s >= 59 && s <= 68) ||
      (s >= 71 && s <= 73) || s == 75 || s == 77 || (s >= 79 && s <= 140))
    return code::ExtendedBase + s;
  return code::NoCode;
}

constexpr bool Key::Cancels() const { return IsCancelCode(Code()); }

// Key constructors.
Key CharKey(uint8_t ch);            // a plain character (scan code of its key where one is known)
Key ExtendedKey(uint8_t scanCode);  // character 0
Key AltKey(char letter);            // Alt with a letter: (0, the letter's scan code)
Key MouseKey(uint8_t code);
Key PasteKey();

// Printable names, so that tests read like key scripts:
//   "Enter" "Esc" "Tab" "S-Tab" "BS" "F1".."F12" "Home" "Up" "PgUp" "Left" "Right"
//   "End" "Down" "PgDn" "Ins" "Del" "C-Left" "C-Right" "C-End" "C-PgDn" "C-Home"
//   "C-PgUp" "A-x" (Alt with a letter) "C-x" (the control character) "Space"
//   "M-Up" "M-Down" "M-Left" "M-Right" "M-RButton" "M-LButton" (mouse events)
std::optional<Key> KeyByName(std::string_view name);
// A script entry is a key name, or else literal characters typed one by one,
// each byte a code-page-437 code ("M\x84dchen" types "Mädchen").
std::vector<Key> KeysOf(std::string_view entry);
// The name of a key, for messages ("Enter", "A-x", "'a'", "paste").
std::string KeyName(const Key& key);
// A key written by its name, so that a test that compares keys says which.
std::ostream& operator<<(std::ostream& out, const Key& key);

}  // namespace platform
