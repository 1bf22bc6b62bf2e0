// The terminal's input bytes, read as many at a time as have arrived, with
// the keys' sequences among them told apart as the curses keypad mode tells
// them: a run of bytes that is a key's whole sequence is that key's code;
// one that only begins a sequence waits a little for the rest; anything else
// is its first byte, and the bytes after it come next.
#pragma once
#include <cstddef>
#include <functional>
#include <string>

namespace platform {

class KeyBytes {
 public:
  // As curses' key_defined: the key code of a whole sequence, 0 when no
  // sequence begins so, -1 when it begins a longer one.
  using Lookup = std::function<int(const std::string& sequence)>;
  // Waits at most waitMs for input and appends whatever has arrived; false
  // when nothing did.
  using Fill = std::function<bool(std::string& bytes, int waitMs)>;

  static constexpr int Nothing = -1;

  KeyBytes(Lookup lookup, Fill fill) : lookup_(std::move(lookup)), fill_(std::move(fill)) {}

  // A key code for a key's sequence, else the next byte (0..255); Nothing
  // when no input came within waitMs. The rest of a sequence is waited for
  // at most sequenceWaitMs at a time.
  int Next(int waitMs, int sequenceWaitMs);
  // Bytes read but not yet taken.
  size_t Pending() const { return bytes_.size() - taken_; }

 private:
  int Take(size_t count, int code);

  Lookup lookup_;
  Fill fill_;
  std::string bytes_;
  size_t taken_ = 0;
};

}  // namespace platform
