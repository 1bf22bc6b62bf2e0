// The console of the tests: keys come from a script, nothing is shown, bells
// are counted. Running out of keys throws KeysExhausted, so a test that waits
// for a key it never scripted fails at once instead of hanging.
#pragma once
#include <deque>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/key_decoder.h"
#include "platform/text_screen.h"

namespace platform {

struct KeysExhausted : std::runtime_error {
  KeysExhausted() : std::runtime_error("the headless console ran out of scripted keys") {}
};

class HeadlessConsole : public Console {
 public:
  explicit HeadlessConsole(bool monochrome = false, bool mouse = false) : monochrome_(monochrome), mouse_(mouse) {}

  // Appends keys: each entry is a key name ("Enter", "A-x", "F10") or literal text.
  void Type(std::initializer_list<std::string_view> entries);
  void Type(std::string_view entry);
  // Appends a paste of the text as a terminal sends it (UTF-8, tabs and line
  // breaks as they are), taken as the terminal's paste is (PasteOf).
  void Paste(std::string_view utf8);
  void Push(const Key& key) { keys_.push_back(key); }
  size_t KeysLeft() const { return keys_.size(); }
  void ClearKeys() {
    keys_.clear();
    pastes_.clear();
  }

  int bells = 0;
  int presents = 0;
  int keysRead = 0;
  bool restored = false;
  // When set, every key read first keeps a copy of the text screen, so that a
  // test can read a message that is gone once its key is read.
  bool keepScreens = false;
  std::vector<TextScreen> screens;
  // When set, the scripted keys count as typed ahead, all arrived at once, as
  // keys that come faster than the screen is drawn; otherwise each arrives
  // only when the program waits for it, with the screen presented first.
  bool typeAhead = false;

  Key ReadKey() override;
  const std::string& PastedText() const override { return pasted_; }
  bool KeyWaiting() override { return !keys_.empty(); }
  const Key* TypedAheadKey() override { return typeAhead && !keys_.empty() ? &keys_.front() : nullptr; }
  bool WaitForKey(int) override { return !keys_.empty(); }
  void Present() override { ++presents; }
  void Bell() override { ++bells; }
  bool Monochrome() const override { return monochrome_; }
  bool MousePresent() const override { return mouse_; }
  void Restore() override { restored = true; }

 private:
  std::deque<Key> keys_;
  std::deque<platform::Paste> pastes_;  // one for each paste among the keys, in order
  std::string pasted_;
  bool monochrome_;
  bool mouse_;
};

}  // namespace platform
