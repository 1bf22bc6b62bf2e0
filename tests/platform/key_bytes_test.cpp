// The terminal's bytes split into key sequences and plain bytes, without a
// terminal: the input arrives in the chunks a test gives, and a small table
// of sequences stands for the terminal description.
#include "platform/key_bytes.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace {

using platform::KeyBytes;

// These codes lie above 255, so a key in a result can't be mistaken for a plain byte.
constexpr int PgUp = 0x153, Up = 0x103, F1 = 0x109, Backspace = 0x107;

// As key_defined over these sequences.
int Lookup(const std::string& s) {
  static const std::map<std::string, int> keys = {
      {"\033[5~", PgUp}, {"\033[A", Up}, {"\033OP", F1}, {"\177", Backspace}};
  // The exact match is tried first, then the prefixes: "\033[5~" gives PgUp, "\033[5" gives -1
  // because more may follow, and "\033[9" gives 0.
  if (auto it = keys.find(s); it != keys.end()) return it->second;
  for (const auto& [sequence, code] : keys)
    if (sequence.compare(0, s.size(), s) == 0) return -1;
  return 0;
}

// The chunks arrive one per fill; the waits asked for are kept.
struct Chunks {
  std::deque<std::string> left;
  std::vector<int> waits;
  int fills = 0;
  KeyBytes Reader() {
    // The reader's fill function holds a pointer to this object, so the Chunks must outlive the
    // reader and stay where it is.
    return KeyBytes(Lookup, [this](std::string& bytes, int waitMs) {
      // The wait is noted before the empty check, so a fill that finds nothing appears in waits
      // but not in fills.
      waits.push_back(waitMs);
      if (left.empty()) return false;
      ++fills;
      bytes += left.front();
      left.pop_front();
      return true;
    });
  }
};

std::vector<int> AllOf(KeyBytes& reader) {
  std::vector<int> got;
  // A zero byte is a real result and doesn't end the loop; only Nothing does.
  for (int c; (c = reader.Next(0, 25)) != KeyBytes::Nothing;) got.push_back(c);
  return got;
}

TEST(KeyBytes, SequencesAndBytesComeInOrderHoweverTheInputIsCut) {
  struct Case {
    const char* what;
    std::deque<std::string> chunks;
    std::vector<int> keys;
  } cases[] = {
      {"a thousand PgUp in one read",
       {[] {
         std::string s;
         for (int i = 0; i < 1000; ++i) s += "\033[5~";
         return s;
       }()},
       std::vector<int>(1000, PgUp)},
      {"a sequence cut between reads", {"x\033[", "5~\033", "OPy"}, {'x', PgUp, F1, 'y'}},
      {"a byte at a time", {"\033", "[", "A", "\177"}, {Up, Backspace}},
      {"Esc then a letter is two bytes", {"\033x"}, {27, 'x'}},
      {"a sequence no key has: its bytes", {"\033[9~"}, {27, '[', '9', '~'}},
      {"the start of a sequence that never ends", {"\033[5"}, {27, '[', '5'}},
      {"a zero byte is a byte, even inside a sequence", {std::string("\033\0[A", 4)}, {27, 0, '[', 'A'}},
      {"bytes past 127 pass as they are (UTF-8 is decoded later)", {"\xc3\xa4"}, {0xc3, 0xa4}},
  };
  for (const auto& c : cases) {
    Chunks input{c.chunks};
    KeyBytes reader = input.Reader();
    EXPECT_EQ(AllOf(reader), c.keys) << c.what;
    EXPECT_EQ(reader.Pending(), 0u) << c.what;
  }
}

TEST(KeyBytes, EverythingThatHasArrivedIsReadAtOnceAndTheRestOfASequenceWaitedFor) {
  // The first chunk holds two whole keys and the start of a third. The first call fills with wait
  // 50, the second is served from the buffer, and the third finds "\033[" unfinished, fills with
  // wait 25 and completes Up with the "A".
  Chunks input{{"\033[5~\033[5~\033[", "A"}};
  KeyBytes reader = input.Reader();
  EXPECT_EQ(reader.Next(50, 25), PgUp);
  EXPECT_EQ(input.fills, 1);
  EXPECT_EQ(reader.Next(50, 25), PgUp);
  EXPECT_EQ(input.fills, 1) << "a key that had already arrived was read again";
  EXPECT_EQ(reader.Next(50, 25), Up);
  EXPECT_EQ(input.waits, (std::vector<int>{50, 25})) << "the rest of a sequence waits the sequence's time";
  EXPECT_EQ(reader.Next(50, 25), KeyBytes::Nothing);
}

}  // namespace
