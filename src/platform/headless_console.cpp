#include "platform/headless_console.h"

#include "platform/cp437.h"

namespace platform {

void HeadlessConsole::Type(std::initializer_list<std::string_view> entries) {
  for (auto e : entries) Type(e);
}

void HeadlessConsole::Type(std::string_view entry) {
  for (const auto& k : KeysOf(entry)) keys_.push_back(k);
}

void HeadlessConsole::Paste(std::string_view utf8) {
  std::u32string chars;
  for (size_t pos = 0; pos < utf8.size();) chars += DecodeUtf8(utf8, pos).value_or(U'\uFFFD');
  pastes_.push_back(PasteOf(chars));
  keys_.push_back(PasteKey());
}

Key HeadlessConsole::ReadKey() {
  if (keepScreens) screens.push_back(Video());
  if (keys_.empty()) throw KeysExhausted();
  Key k = keys_.front();
  keys_.pop_front();
  ++keysRead;
  if (k.paste && pastes_.empty()) {
    pasted_.clear();  // a paste key pushed on its own: an empty paste
  } else if (k.paste) {
    // The terminal rings for the characters of a paste it cannot take as it reads them.
    if (pastes_.front().refused) HasConsole() ? platform::Bell() : Bell();
    pasted_ = std::move(pastes_.front().text);
    pastes_.pop_front();
  }
  return k;
}

}  // namespace platform
