#include "platform/key_decoder.h"

#include <curses.h>

#include "platform/cp437.h"

namespace platform {

namespace {

std::optional<Key> Ext(uint8_t scanCode) { return ExtendedKey(scanCode); }

bool IsAsciiLetter(char32_t ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); }

// Reads the rest of a control sequence after Esc '[', from its first
// character on: parameter and intermediate bytes up to a final byte. Gives
// back what it read, which ends in the final byte unless it stopped early.
std::u32string ReadControlSequence(TermInput in, const InputSource& next, int waitMs) {
  std::u32string sequence;
  for (int n = 0; n < 32; ++n) {
    if (n > 0) in = next(waitMs);
    if (in.kind != TermInput::Kind::Char) break;
    sequence += static_cast<char32_t>(in.value);
    if (in.value >= 0x40 && in.value <= 0x7E) break;
    if (in.value < 0x20 || in.value > 0x3F) break;
  }
  return sequence;
}

// The characters of a paste, read up to its end marker. Keys amid them (a
// sequence the terminal description knows) and other escape sequences are
// dropped: nothing in a paste is ever a key. Past MaxPasteLength characters
// (a few more, for the line breaks PasteOf drops) the rest is read and dropped.
std::u32string ReadPasteText(const InputSource& next) {
  constexpr size_t kept = MaxPasteLength + 64;
  std::u32string chars;
  for (;;) {
    const TermInput in = next(PasteGapMs);
    if (in.kind == TermInput::Kind::None) return chars;
    if (in.kind != TermInput::Kind::Char) continue;
    if (in.value != 27) {
      if (chars.size() < kept) chars += static_cast<char32_t>(in.value);
      continue;
    }
    const TermInput after = next(PasteGapMs);
    if (after.kind == TermInput::Kind::Char && after.value == '[' &&
        ReadControlSequence(next(PasteGapMs), next, PasteGapMs) == U"201~")
      return chars;
  }
}

}  // namespace

Paste PasteOf(std::u32string_view chars) {
  Paste pasted;
  auto lineBreak = [](char32_t c) { return c == '\r' || c == '\n'; };
  size_t end = chars.size();
  while (end > 0 && lineBreak(chars[end - 1])) --end;
  for (size_t i = 0; i < end && pasted.text.size() < MaxPasteLength; ++i) {
    const char32_t c = chars[i];
    if (c == '\t' || lineBreak(c)) {
      if (c == '\r' && i + 1 < end && chars[i + 1] == '\n') ++i;
      pasted.text += ' ';
    } else if (c < 32 || c == 127 || (c >= 0x80 && c <= 0x9F)) {
      // a control character: nothing to type
    } else if (const auto key = DecodeChar(c)) {
      pasted.text += static_cast<char>(key->ch);
    } else {
      pasted.refused = true;
    }
  }
  return pasted;
}

std::optional<Key> DecodeChar(char32_t ch) {
  switch (ch) {
    case 0: return std::nullopt;  // Ctrl-Space: no PC key gives character 0 with scan 0
    case 13: return CharKey(13);
    case 27: return CharKey(27);
    case 9: return CharKey(9);
    case 8:
    case 127: return CharKey(8);
    default: break;
  }
  if (ch < 32) return Key{static_cast<uint8_t>(ch), 0, 0};
  if (ch < 127) return CharKey(static_cast<uint8_t>(ch));
  if (auto code = UnicodeToCp437(ch); code && *code >= 128) return Key{*code, 0, 0};
  return std::nullopt;
}

// The lower bound matters for Ctrl-Space, which also decodes to nothing but must not count as
// refused.
bool RefusedChar(char32_t ch) { return ch >= 128 && !DecodeChar(ch); }

std::optional<Key> DecodeKeyCode(int code, const ExtraKeyCodes& extra) {
  if (code >= KEY_F(1) && code <= KEY_F(10)) return Ext(static_cast<uint8_t>(scan::F1 + (code - KEY_F(1))));
  if (code == KEY_F(11)) return Ext(scan::F11);
  if (code == KEY_F(12)) return Ext(scan::F12);
  switch (code) {
    case KEY_ENTER: return CharKey(13);
    case KEY_BACKSPACE: return CharKey(8);
    case KEY_BTAB: return Ext(scan::Tab);
    case KEY_HOME:
    case KEY_A1:
    case KEY_FIND: return Ext(scan::Home);
    case KEY_UP: return Ext(scan::Up);
    case KEY_PPAGE:
    case KEY_A3: return Ext(scan::PgUp);
    case KEY_LEFT: return Ext(scan::Left);
    case KEY_RIGHT: return Ext(scan::Right);
    case KEY_END:
    case KEY_C1:
    case KEY_SELECT: return Ext(scan::End);
    case KEY_DOWN: return Ext(scan::Down);
    case KEY_NPAGE:
    case KEY_C3: return Ext(scan::PgDn);
    case KEY_IC: return Ext(scan::Ins);
    case KEY_DC: return Ext(scan::Del);
    default: break;
  }
  if (auto it = extra.find(code); it != extra.end()) return Ext(it->second);
  return std::nullopt;
}

std::optional<Key> DecodeEscFollower(char32_t ch) {
  if (IsAsciiLetter(ch)) return AltKey(static_cast<char>(ch));
  if (ch >= '1' && ch <= '9') return Ext(static_cast<uint8_t>(scan::F1 + (ch - '1')));
  if (ch == '0') return Ext(scan::F10);
  return std::nullopt;
}

std::optional<Key> DecodeMouse(uint32_t buttonState) {
  if (buttonState & BUTTON1_RELEASED) return MouseKey(mouse::LeftButton);
  if (buttonState & BUTTON3_RELEASED) return MouseKey(mouse::RightButton);
  if (buttonState & BUTTON4_PRESSED) return MouseKey(mouse::Up);
  if (buttonState & BUTTON5_PRESSED) return MouseKey(mouse::Down);
  return std::nullopt;
}

DecodedInput DecodeInput(const TermInput& first, const InputSource& next, int escDelayMs, const ExtraKeyCodes& extra) {
  DecodedInput decoded;
  std::vector<Key>& keys = decoded.keys;
  auto add = [&keys](std::optional<Key> k) {
    if (k) keys.push_back(*k);
  };
  const Key esc = CharKey(27);
  // A loop, not a recursion: a long run of Esc (a paste) is as many Esc keys.
  TermInput current = first;
  for (;;) {
    switch (current.kind) {
      case TermInput::Kind::None: return decoded;
      case TermInput::Kind::Code: add(DecodeKeyCode(static_cast<int>(current.value), extra)); return decoded;
      case TermInput::Kind::Mouse: add(DecodeMouse(current.value)); return decoded;
      case TermInput::Kind::Char: break;
    }
    if (current.value != 27) {
      add(DecodeChar(current.value));
      decoded.refused = RefusedChar(current.value);
      return decoded;
    }
    const TermInput after = next(escDelayMs);
    if (after.kind == TermInput::Kind::None) {
      keys.push_back(esc);
      return decoded;
    }
    if (after.kind == TermInput::Kind::Char && after.value == '[') {
      // A paste's start marker, or an escape sequence of a key the terminal
      // description does not know.
      const TermInput third = next(escDelayMs);
      if (third.kind == TermInput::Kind::None) {
        keys.push_back(esc);
        keys.push_back(CharKey('['));
      } else if (third.kind == TermInput::Kind::Char && third.value >= 0x20 && third.value <= 0x3F &&
                 ReadControlSequence(third, next, escDelayMs) == U"200~") {
        Paste pasted = PasteOf(ReadPasteText(next));
        keys.push_back(PasteKey());
        decoded.pasted = std::move(pasted.text);
        decoded.refused = pasted.refused;
      }
      return decoded;
    }
    if (after.kind == TermInput::Kind::Char && after.value == 'O') {
      // Alt-O, or a three-byte sequence of an unknown key.
      if (next(escDelayMs).kind == TermInput::Kind::None) keys.push_back(AltKey('O'));
      return decoded;
    }
    if (after.kind == TermInput::Kind::Char) {
      if (auto alt = DecodeEscFollower(after.value)) {
        keys.push_back(*alt);
        return decoded;
      }
    }
    keys.push_back(esc);
    current = after;
  }
}

}  // namespace platform
