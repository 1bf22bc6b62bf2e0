// What every fuzz target shares: a headless console whose every key read can
// be checked, a clean program for each input, and keys made from input bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/headless_console.h"
#include "platform/keys.h"

namespace fuzz {

// A headless console that calls a check before it hands out each key, so that
// a target can look at the screen at every wait for a key.
class CheckingConsole : public platform::HeadlessConsole {
 public:
  std::function<void()> beforeKey;
  platform::Key ReadKey() override {
    if (beforeKey && KeysLeft() > 0) beforeKey();
    return HeadlessConsole::ReadKey();
  }
};

// A private temporary directory for the files a target writes. The current
// directory is never changed: libFuzzer reads its corpus by relative paths.
const std::string& WorkDir();
std::string WorkPath(const std::string& name);

// Installs the console (once), fixes today's date and starts every unit afresh.
CheckingConsole& CleanProgram();
// The same, but the units are started only for the first input: for targets
// over functions that keep no state between calls.
CheckingConsole& StartedProgram();

// Reads the input from the front.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool Empty() const { return pos_ >= size_; }
  uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  uint16_t Word() { return static_cast<uint16_t>(Byte() | (Byte() << 8)); }
  std::vector<uint8_t> Bytes(size_t n);
  std::vector<uint8_t> Rest() { return Bytes(size_ - pos_); }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// One key from the input: mostly the keys an editor acts on (movement,
// deleting, Enter, Esc, F10, Alt letters, mouse), else any character 0..255.
platform::Key KeyFrom(Input& in);

// Queues keys from the rest of the input.
void QueueKeys(CheckingConsole& console, Input& in);

// Ends the run with a report when a promise is broken (libFuzzer keeps the input).
[[noreturn]] void Broken(const char* what);

}  // namespace fuzz
