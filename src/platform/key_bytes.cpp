#include "platform/key_bytes.h"

namespace platform {

namespace {
// No key's sequence is longer; a longer "beginning" is taken as bytes.
constexpr size_t kLongestSequence = 32;
}  // namespace

int KeyBytes::Take(size_t count, int code) {
  taken_ += count;
  if (taken_ == bytes_.size()) {
    bytes_.clear();
    taken_ = 0;
  }
  return code;
}

int KeyBytes::Next(int waitMs, int sequenceWaitMs) {
  if (Pending() == 0 && !fill_(bytes_, waitMs)) return Nothing;
  const unsigned char first = static_cast<unsigned char>(bytes_[taken_]);
  // A zero byte ends a C string, so no sequence holds one.
  if (first != 0) {
    std::string sequence;
    for (size_t i = taken_;; ++i) {
      if (i == bytes_.size() && !fill_(bytes_, sequenceWaitMs)) break;
      if (bytes_[i] == '\0') break;
      sequence += bytes_[i];
      const int code = lookup_(sequence);
      if (code > 0) return Take(sequence.size(), code);
      if (code == 0 || sequence.size() >= kLongestSequence) break;
    }
  }
  return Take(1, first);
}

}  // namespace platform
