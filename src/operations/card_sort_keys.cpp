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
    most += FieldKindOf[field] == KindText ? FoldedRoom(FieldSize[field] - 1u) + 1 : FieldKindOf[field] == KindReal ? 6 : 2;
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

// Two cards of the same key by their own bytes, field by field of the list.
int CompareOwnBytes(const uint8_t* a, const uint8_t* b, const uint8_t order[11]) {
  for (int k = 0; k < CardFieldCount; ++k) {
    const int field = order[k];
    const uint8_t* x = a + FieldOffset[field];
    const uint8_t* y = b + FieldOffset[field];
    int c;
    if (FieldKindOf[field] == KindText) {
      const size_t most = FieldSize[field] - 1u;
      const size_t lx = std::min<size_t>(x[0], most), ly = std::min<size_t>(y[0], most);
      c = std::memcmp(x + 1, y + 1, std::min(lx, ly));
      if (c == 0) c = lx < ly ? -1 : (lx > ly ? 1 : 0);
    } else {
      c = std::memcmp(x, y, FieldSize[field]);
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
    const uint8_t* stored = record + FieldOffset[field];
    switch (FieldKindOf[field]) {
      case KindText: {
        const size_t length = std::min<size_t>(stored[0], FieldSize[field] - 1u);
        for (size_t i = 1; i <= length; ++i) {
          const LetterFold& fold = LetterFolds[stored[i]];
          p[0] = fold.folded[0];
          p[1] = fold.folded[1];
          p += fold.length;
        }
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

std::vector<uint16_t> CardSortKeys::Sorted(const uint8_t* records) {
  const uint8_t* const keys = keys_.Data();
  std::sort(entries_.begin(), entries_.end(), [&](const Entry& a, const Entry& b) {
    if (a.head != b.head) return a.head < b.head;
    const int c = std::memcmp(keys + a.at + 8, keys + b.at + 8, std::min(a.length, b.length) - 8u);
    if (c != 0) return c < 0;
    if (a.length != b.length) return a.length < b.length;
    const int own =
        CompareOwnBytes(records + size_t{a.n} * CardRecordSize, records + size_t{b.n} * CardRecordSize, order_);
    return own != 0 ? own < 0 : a.n < b.n;
  });
  std::vector<uint16_t> numbers;
  numbers.reserve(entries_.size());
  for (const Entry& e : entries_) numbers.push_back(e.n);
  keys_.Free();
  std::vector<Entry>().swap(entries_);
  used_ = 0;
  return numbers;
}
