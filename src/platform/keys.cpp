#include "platform/keys.h"

#include <array>
#include <cctype>
#include <ostream>

namespace platform {

namespace {

struct NamedKey {
  const char* name;
  Key key;
};

// The size must match the number of entries. With fewer entries the rest would have a null name,
// which KeyByName would then compare.
const std::array<NamedKey, 34> kNamed = {{
    {"Enter", {13, scan::Enter, 0}},
    {"Esc", {27, scan::Esc, 0}},
    {"Tab", {9, scan::Tab, 0}},
    {"S-Tab", {0, scan::Tab, 0}},
    {"BS", {8, scan::Backspace, 0}},
    {"Space", {' ', 57, 0}},
    {"Home", {0, scan::Home, 0}},
    {"Up", {0, scan::Up, 0}},
    {"PgUp", {0, scan::PgUp, 0}},
    {"Left", {0, scan::Left, 0}},
    {"Right", {0, scan::Right, 0}},
    {"End", {0, scan::End, 0}},
    {"Down", {0, scan::Down, 0}},
    {"PgDn", {0, scan::PgDn, 0}},
    {"Ins", {0, scan::Ins, 0}},
    {"Del", {0, scan::Del, 0}},
    {"C-Left", {0, scan::CtrlLeft, 0}},
    {"C-Right", {0, scan::CtrlRight, 0}},
    {"C-End", {0, scan::CtrlEnd, 0}},
    {"C-PgDn", {0, scan::CtrlPgDn, 0}},
    {"C-Home", {0, scan::CtrlHome, 0}},
    {"C-PgUp", {0, scan::CtrlPgUp, 0}},
    {"F11", {0, scan::F11, 0}},
    {"F12", {0, scan::F12, 0}},
    {"M-Up", {0, 0, mouse::Up}},
    {"M-Down", {0, 0, mouse::Down}},
    {"M-Left", {0, 0, mouse::Left}},
    {"M-Right", {0, 0, mouse::Right}},
    {"M-RButton", {0, 0, mouse::RightButton}},
    {"M-LButton", {0, 0, mouse::LeftButton}},
    {"F1", {0, 59, 0}},
    {"F2", {0, 60, 0}},
    {"F3", {0, 61, 0}},
    {"F10", {0, 68, 0}},
}};

}  // namespace

Key CharKey(uint8_t ch) {
  Key k{ch, LetterScanCode(static_cast<char>(ch)), 0};
  if (ch == 13) k.scan = scan::Enter;
  if (ch == 27) k.scan = scan::Esc;
  if (ch == 9) k.scan = scan::Tab;
  if (ch == 8) k.scan = scan::Backspace;
  return k;
}

Key ExtendedKey(uint8_t scanCode) { return Key{0, scanCode, 0}; }

Key AltKey(char letter) { return Key{0, LetterScanCode(letter), 0}; }

Key MouseKey(uint8_t code) { return Key{0, 0, code}; }

Key PasteKey() { return Key{.paste = true}; }

std::optional<Key> KeyByName(std::string_view name) {
  for (const auto& n : kNamed)
    if (name == n.name) return n.key;
  if (name.size() >= 2 && name[0] == 'F' && std::isdigit(static_cast<unsigned char>(name[1]))) {
    int f = 0;
    for (char c : name.substr(1)) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
      f = f * 10 + (c - '0');
    }
    if (f >= 1 && f <= 10) return ExtendedKey(static_cast<uint8_t>(58 + f));
    return std::nullopt;
  }
  if (name.size() == 3 && name[1] == '-' && std::isalpha(static_cast<unsigned char>(name[2]))) {
    if (name[0] == 'A') return AltKey(name[2]);
    if (name[0] == 'C')
      return CharKey(static_cast<uint8_t>(std::toupper(static_cast<unsigned char>(name[2])) - 'A' + 1));
  }
  return std::nullopt;
}

std::vector<Key> KeysOf(std::string_view entry) {
  if (auto k = KeyByName(entry)) return {*k};
  std::vector<Key> keys;
  for (char c : entry) keys.push_back(CharKey(static_cast<uint8_t>(c)));
  return keys;
}

std::string KeyName(const Key& key) {
  for (const auto& n : kNamed)
    if (n.key == key) return n.name;
  if (key.paste) return "paste";
  if (key.mouse) return "mouse " + std::to_string(key.mouse);
  if (key.ch == 0) {
    if (key.scan >= 59 && key.scan <= 68) return std::string("F").append(std::to_string(key.scan - 58));
    for (char c = 'a'; c <= 'z'; ++c)
      if (LetterScanCode(c) == key.scan) return std::string("A-") + c;
    return "scan " + std::to_string(key.scan);
  }
  if (key.ch < 32) return std::string("C-") + static_cast<char>('a' + key.ch - 1);
  if (key.ch >= 127) return "char " + std::to_string(key.ch);
  return std::string("'") + static_cast<char>(key.ch) + "'";
}

std::ostream& operator<<(std::ostream& out, const Key& key) { return out << KeyName(key); }

}  // namespace platform
