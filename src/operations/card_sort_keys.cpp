#include "operations/card_sort_keys.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "core/card_record.h"
#include "core/real48.h"
#include "screen/letter_folds.h"

namespace {

// The most bytes a key takes: every text folded at full length (each code at
// most two letters) with its 0, six bytes of value and two of date.
size_t MostKeyBytes() {
  size_t most = 0;
  for (int field = 1; field <= CardFieldCount; ++field)
    most += FieldOf(field).Kind == KindText   ? FoldedRoom(FieldCapacity(field)) + 1
            : FieldOf(field).Kind == KindReal ? 6
                                              : 2;
  return most;
}

// Room past the last key: a fold writes its second byte whether it has one
// or not, and a head is read as eight bytes.
constexpr size_t KeySlack = 8;

uint64_t HeadOf(const uint8_t* key) {
  uint64_t head;
  std::memcpy(&head, key, sizeof head);
  if constexpr (std::endian::native == std::endian::little) head = __builtin_bswap64(head);
  return head;
}

// Each code's first letter of its fold, and whether it folds to two.
struct FirstLetters {
  uint8_t letter[256];
  uint8_t two[256];
};
constexpr FirstLetters MakeFirstLetters() {
  FirstLetters t{};
  for (int c = 0; c < 256; ++c) {
    t.letter[c] = LetterFolds[c].folded[0];
    t.two[c] = LetterFolds[c].length == 2 ? 1 : 0;
  }
  return t;
}
constexpr FirstLetters Firsts = MakeFirstLetters();

// The fold of n codes written at out: the end of what was written. Most
// texts have no code that folds to two letters, and are folded a code to a
// byte with nothing to wait for from one code to the next; the others are
// folded again, each code after the one before it.
uint8_t* FoldText(const uint8_t* text, size_t n, uint8_t* out) {
  uint8_t two = 0;
  for (size_t i = 0; i < n; ++i) {
    out[i] = Firsts.letter[text[i]];
    two |= Firsts.two[text[i]];
  }
  if (!two) return out + n;
  for (size_t i = 0; i < n; ++i) {
    const LetterFold& fold = LetterFolds[text[i]];
    out[0] = fold.folded[0];
    out[1] = fold.folded[1];
    out += fold.length;
  }
  return out;
}

// The place of the first byte in which x and y differ, n when none does.
size_t Mismatch(const uint8_t* x, const uint8_t* y, size_t n) {
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t a, b;
    std::memcpy(&a, x + i, 8);
    std::memcpy(&b, y + i, 8);
    if (a != b) {
      if constexpr (std::endian::native == std::endian::little) return i + (std::countr_zero(a ^ b) >> 3);
      return i + (std::countl_zero(a ^ b) >> 3);
    }
  }
  while (i < n && x[i] == y[i]) ++i;
  return i;
}

// Two cards of the same key by their own bytes, field by field of the list.
int CompareOwnBytes(const uint8_t* a, const uint8_t* b, const uint8_t order[11]) {
  for (int k = 0; k < CardFieldCount; ++k) {
    const int field = order[k];
    int c;
    if (FieldOf(field).Kind == KindText) {
      const std::string_view x = FieldTextView(field, a), y = FieldTextView(field, b);
      c = std::memcmp(x.data(), y.data(), std::min(x.size(), y.size()));
      if (c == 0) c = x.size() < y.size() ? -1 : (x.size() > y.size() ? 1 : 0);
    } else {
      c = std::memcmp(FieldBytes(field, a), FieldBytes(field, b), FieldOf(field).Size);
    }
    if (c != 0) return c;
  }
  return 0;
}

}  // namespace

bool CardSortKeys::Reserve(uint32_t count, const uint8_t order[11]) {
  std::memcpy(order_, order, sizeof order_);
  used_ = 0;
  entries_.clear();
  entries_.reserve(count);
  return keys_.Allocate(size_t{count} * MostKeyBytes() + KeySlack);
}

void CardSortKeys::Add(const uint8_t* record, uint16_t n) {
  uint8_t* const key = keys_.Data() + used_;
  uint8_t* p = key;
  for (const uint8_t field : order_) {
    const uint8_t* stored = FieldBytes(field, record);
    switch (FieldOf(field).Kind) {
      case KindText: {
        const std::string_view text = FieldTextView(field, record);
        p = FoldText(reinterpret_cast<const uint8_t*>(text.data()), text.size(), p);
        *p++ = 0;
        break;
      }
      case KindReal: {
        const uint64_t value = Real48OrderKey(stored);
        for (int shift = 40; shift >= 0; shift -= 8) *p++ = static_cast<uint8_t>(value >> shift);
        break;
      }
      default:
        *p++ = stored[1];
        *p++ = stored[0];
        break;
    }
  }
  const auto length = static_cast<size_t>(p - key);
  // Zeros after the key for its head: a key is never the start of another
  // (its texts each end in a 0), so two keys differ within the shorter one.
  std::memset(p, 0, KeySlack);
  entries_.push_back({HeadOf(key), static_cast<uint32_t>(used_), static_cast<uint16_t>(length), n});
  used_ += length;
}

// The eight bytes of a key from byte depth on as a number, zeros past its end.
uint64_t CardSortKeys::HeadAt(const Entry& e, size_t depth) const {
  uint8_t bytes[8] = {};
  std::memcpy(bytes, keys_.Data() + e.at + depth, std::min<size_t>(8, e.length - depth));
  return HeadOf(bytes);
}

// Entries first..last-1, whose keys are the same in their first depth bytes
// and whose heads hold the eight bytes after those, put in order: by their
// heads; then each run of the same head from where its keys first differ,
// so that keys that share a long start (the frames of a roll, the cards of
// one subject) are not compared over it again and again; cards of the very
// same key by their own bytes and record numbers.
void CardSortKeys::SortRun(Entry* first, Entry* last, size_t depth, const uint8_t* records) {
  std::sort(first, last, [](const Entry& a, const Entry& b) { return a.head < b.head; });
  const uint8_t* const keys = keys_.Data();
  for (Entry* run = first; run != last;) {
    Entry* end = run + 1;
    while (end != last && end->head == run->head) ++end;
    if (end - run > 1) {
      // A key is never the start of another: keys of the same head that end
      // within it are the same key, and the others all go on past it.
      const size_t from = depth + 8;
      size_t common = 0;
      bool same = run->length <= from;
      if (!same) {
        common = run->length - from;
        for (const Entry* e = run + 1; e != end && common > 0; ++e) {
          const size_t left = e->length > from ? e->length - from : 0;
          common = Mismatch(keys + run->at + from, keys + e->at + from, std::min(common, left));
        }
        same = from + common == run->length;
      }
      if (same) {
        std::sort(run, end, [&](const Entry& a, const Entry& b) {
          const int own =
              CompareOwnBytes(records + size_t{a.n} * CardRecordSize, records + size_t{b.n} * CardRecordSize, order_);
          return own != 0 ? own < 0 : a.n < b.n;
        });
      } else {
        for (Entry* e = run; e != end; ++e) e->head = HeadAt(*e, from + common);
        SortRun(run, end, from + common, records);
      }
    }
    run = end;
  }
}

std::vector<uint16_t> CardSortKeys::Sorted(const uint8_t* records) {
  SortRun(entries_.data(), entries_.data() + entries_.size(), 0, records);
  std::vector<uint16_t> numbers;
  numbers.reserve(entries_.size());
  for (const Entry& e : entries_) numbers.push_back(e.n);
  keys_.Free();
  std::vector<Entry>().swap(entries_);
  used_ = 0;
  return numbers;
}
