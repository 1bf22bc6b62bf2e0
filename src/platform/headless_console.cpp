/*
 * Queues the keys that KeysOf makes of each scripted entry and hands them out in order through
 * ReadKey.
 */
#include "platform/headless_console.h"

namespace platform {

void HeadlessConsole::Type(std::initializer_list<std::string_view> entries) {
  for (auto e : entries) Type(e);
}

void HeadlessConsole::Type(std::string_view entry) {
  for (const auto& k : KeysOf(entry)) keys_.push_back(k);
}

BiosKey HeadlessConsole::ReadKey() {
  // Done before the check for an empty queue, so the last screen is kept even when the script has
  // run out.
  if (keepScreens) screens.push_back(Video());
  if (keys_.empty()) throw KeysExhausted();
  BiosKey k = keys_.front();
  keys_.pop_front();
  ++keysRead;
  return k;
}

}  // namespace platform
