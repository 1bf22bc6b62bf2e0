// Folding texts by the letter table: making the folded text, and comparing
// two texts by their folds without making either.
#include "screen/letter_folds.h"

namespace {

// The folded bytes of a text, one at a time.
struct FoldedBytes {
  std::string_view text;
  size_t next = 0;      // the code whose fold comes next
  uint8_t pending = 0;  // the second letter of a two-letter fold, when not 0

  bool AtEnd() const { return pending == 0 && next == text.size(); }
  uint8_t Take() {
    if (pending != 0) {
      const uint8_t b = pending;
      pending = 0;
      return b;
    }
    const LetterFold& f = LetterFolds[static_cast<uint8_t>(text[next++])];
    if (f.length == 2) pending = f.folded[1];
    return f.folded[0];
  }
};

}  // namespace

std::string FoldedText(std::string_view text) {
  std::string out;
  AppendFolded(out, text);
  return out;
}

void AppendFolded(std::string& out, std::string_view text) {
  const size_t at = out.size();
  out.resize(at + FoldedRoom(text.size()));
  out.resize(at + FoldInto(text, reinterpret_cast<uint8_t*>(out.data() + at)));
}

size_t FoldInto(std::string_view text, uint8_t* out) {
  uint8_t* p = out;
  for (const char c : text) {
    const LetterFold& f = LetterFolds[static_cast<uint8_t>(c)];
    p[0] = f.folded[0];
    p[1] = f.folded[1];
    p += f.length;
  }
  return static_cast<size_t>(p - out);
}

int CompareFolded(std::string_view a, std::string_view b) {
  // Code by code while neither fold is two letters long; then letter by letter.
  const size_t common = a.size() < b.size() ? a.size() : b.size();
  size_t i = 0;
  for (; i < common; ++i) {
    const LetterFold& fa = LetterFolds[static_cast<uint8_t>(a[i])];
    const LetterFold& fb = LetterFolds[static_cast<uint8_t>(b[i])];
    if (fa.length != 1 || fb.length != 1) break;
    if (fa.folded[0] != fb.folded[0]) return fa.folded[0] < fb.folded[0] ? -1 : 1;
  }
  FoldedBytes x{a.substr(i)}, y{b.substr(i)};
  while (!x.AtEnd() && !y.AtEnd()) {
    const uint8_t cx = x.Take(), cy = y.Take();
    if (cx != cy) return cx < cy ? -1 : 1;
  }
  if (x.AtEnd() && y.AtEnd()) return 0;
  return x.AtEnd() ? -1 : 1;
}
