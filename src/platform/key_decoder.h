// Turns what ncurses reads from the terminal into BIOS key pairs. Pure
// functions over ncurses' results, so that every mapping can be tested
// without a terminal; the terminal feeds them.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keys.h"

namespace platform {

// One item of terminal input.
struct TermInput {
  enum class Kind { None, Char, Code, Mouse };
  Kind kind = Kind::None;  // None: nothing arrived within the wait
  uint32_t value = 0;      // Char: a Unicode code point; Code: an ncurses key code; Mouse: button state
};

// Key codes ncurses gives for sequences found at start-up (the Ctrl
// combinations of the extended terminfo names), with their scan codes.
using ExtraKeyCodes = std::map<int, uint8_t>;

// A character read without the Esc handling: control keys, ASCII, and code
// page 437 for the rest; nothing for a character the code page lacks.
std::optional<Key> DecodeChar(char32_t ch);
// True for a typed character that the program cannot take: one that code
// page 437 lacks, or the glyph of a control code (a typed "♪" is no Enter).
bool RefusedChar(char32_t ch);

// An ncurses key code (KEY_UP, KEY_F(1), ...); nothing for keys the program has no use for.
std::optional<Key> DecodeKeyCode(int code, const ExtraKeyCodes& extra);

// The character after Esc: a letter is Alt with it, a digit F1..F10 (0 = F10).
std::optional<Key> DecodeEscFollower(char32_t ch);

// An ncurses mouse button state: left release, right release, wheel up, wheel down.
std::optional<Key> DecodeMouse(uint32_t buttonState);

// Reads more input, waiting at most the given milliseconds.
using InputSource = std::function<TermInput(int waitMs)>;

// The most characters of one paste the program keeps; the rest of a longer
// paste is read and dropped.
constexpr size_t MaxPasteLength = 1024;
// A paste whose end marker never comes ends when nothing more has arrived
// for this long.
constexpr int PasteGapMs = 500;

// The characters of a paste as the program takes them, in code page 437: a
// tab or a line break (CR, LF, or CR LF) is one blank, and the line breaks
// at its very end are none (a copied line or cell brings its end along);
// other control characters are dropped, and so are the characters the code
// page lacks (refused: the terminal rings for them, as for typed ones).
struct Paste {
  std::string text;
  bool refused = false;
};
Paste PasteOf(std::u32string_view chars);

// What one item of input stands for: its keys, whether it held a typed
// character that is refused (the terminal beeps for it), and the text of a
// paste when its keys are the one paste event.
struct DecodedInput {
  std::vector<Key> keys;
  bool refused = false;
  std::string pasted;
};

// Decodes one item of input into the keys it stands for (none, one, or Esc
// and the key after it). After Esc it reads the next item within escDelayMs;
// the rest of an escape sequence no terminfo entry knows is read and dropped,
// so it never arrives as typed characters. A bracketed paste (Esc [ 200 ~,
// its text, Esc [ 201 ~) is read whole and is one paste event.
DecodedInput DecodeInput(const TermInput& first, const InputSource& next, int escDelayMs, const ExtraKeyCodes& extra);

}  // namespace platform
