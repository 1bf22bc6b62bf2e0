// Sort's limit. Each card's key is made once, the fields of the priority list
// one after the other: a text folded by the letter table Kelvane's own sort
// uses, with a 0 after it (no code folds to 0), the value and the date as
// big-endian numbers that order like them. The keys are put in order by their
// first eight bytes, and each run of keys with the same eight from where its
// keys first differ (so that keys sharing a long start are not compared over
// it again); merged parts are compared with memcmp. Cards whose keys are the
// same are then ordered by their own bytes, field by field (a text as it is,
// the shorter first), and last by record number, so that equal cards keep
// their order. The card file is read through a mapping,
// and the sorted file is written with the syncs of the replacing commands. On
// several threads the keys are made and sorted in as many parts, which are
// then merged.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstring>
#include <vector>

#include "limit_commands.h"
#include "limit_files.h"
#include "screen/letter_folds.h"

using namespace cards;

namespace limit {

namespace {

// Enough for the longest key: nine texts folded (each code at most two
// letters) with their 0, six bytes of value and two of date.
constexpr size_t MostTextCodes = 40 + 60 + 60 + 60 + 14 + 40 + 60 + 60 + 60;
constexpr size_t MostKeyBytes = 2 * MostTextCodes + 9 + 6 + 2;

size_t MakeKey(const uint8_t* card, const uint8_t order[11], uint8_t* out) {
  uint8_t* p = out;
  for (int k = 0; k < FieldCount; ++k) {
    const int f = order[k];
    if (f == ValueField) {
      const uint64_t v = RealOrderKey(card + FieldOffset[f]);
      for (int shift = 40; shift >= 0; shift -= 8) *p++ = static_cast<uint8_t>(v >> shift);
    } else if (f == DateField) {
      *p++ = card[FieldOffset[f] + 1];
      *p++ = card[FieldOffset[f]];
    } else {
      size_t length = 0;
      const uint8_t* text = TextOf(card, f, length);
      // A code to a byte, with nothing to wait for from one to the next,
      // unless a code folds to two letters.
      uint8_t two = 0;
      for (size_t i = 0; i < length; ++i) {
        const LetterFold& fold = LetterFolds[text[i]];
        p[i] = fold.folded[0];
        two |= fold.length - 1;
      }
      if (!two) {
        p += length;
      } else {
        for (size_t i = 0; i < length; ++i) {
          const LetterFold& fold = LetterFolds[text[i]];
          *p++ = fold.folded[0];
          if (fold.length == 2) *p++ = fold.folded[1];
        }
      }
      *p++ = 0;
    }
  }
  return static_cast<size_t>(p - out);
}

// A card to sort: the first eight bytes of its key as a number, for the most
// comparisons to end without a call, then the whole key.
struct Entry {
  uint64_t head;
  const uint8_t* key;
  uint16_t length;
  uint16_t n;  // the record number
};

// The order of the entries: their keys, then the cards' own bytes, then the
// record numbers.
struct Before {
  const MappedFile* file;
  const uint8_t* order;
  bool operator()(const Entry& a, const Entry& b) const {
    if (a.head != b.head) return a.head < b.head;
    const int c = std::memcmp(a.key + 8, b.key + 8, std::min(a.length, b.length) - 8u);
    if (c != 0) return c < 0;
    if (a.length != b.length) return a.length < b.length;
    const int own = OwnBytes(file->Card(a.n), file->Card(b.n));
    return own != 0 ? own < 0 : a.n < b.n;
  }
  int OwnBytes(const uint8_t* x, const uint8_t* y) const {
    for (int k = 0; k < FieldCount; ++k) {
      const int f = order[k];
      int c;
      if (IsTextField(f)) {
        size_t lx = 0, ly = 0;
        const uint8_t* tx = TextOf(x, f, lx);
        const uint8_t* ty = TextOf(y, f, ly);
        c = std::memcmp(tx, ty, std::min(lx, ly));
        if (c == 0) c = lx < ly ? -1 : (lx > ly ? 1 : 0);
      } else {
        c = std::memcmp(x + FieldOffset[f], y + FieldOffset[f], FieldSize[f]);
      }
      if (c != 0) return c;
    }
    return 0;
  }
};

uint64_t Head(const uint8_t* key) {
  uint64_t h = 0;
  for (int i = 0; i < 8; ++i) h = h << 8 | key[i];
  return h;
}

// The place of the first byte in which x and y differ, n when none does,
// eight bytes at a time (read as little-endian words).
static_assert(std::endian::native == std::endian::little);
size_t Mismatch(const uint8_t* x, const uint8_t* y, size_t n) {
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t a, b;
    std::memcpy(&a, x + i, 8);
    std::memcpy(&b, y + i, 8);
    if (a != b) return i + static_cast<size_t>(std::countr_zero(a ^ b) >> 3);
  }
  while (i < n && x[i] == y[i]) ++i;
  return i;
}

// The eight bytes of a key from depth on, zeros past its end.
uint64_t HeadAt(const Entry& e, size_t depth) {
  uint8_t bytes[8] = {};
  std::memcpy(bytes, e.key + depth, std::min<size_t>(8, e.length - depth));
  return Head(bytes);
}

// Entries whose keys share their first depth bytes, with the eight after
// those in their heads, put in order: by head, then each run of one head
// from the first byte in which its keys differ. A key is never the start of
// another (each text ends in its 0), so keys of one head that end within it
// are the same key, ordered by the cards' own bytes.
void SortRun(Entry* first, Entry* last, size_t depth, const Before& before) {
  std::sort(first, last, [](const Entry& a, const Entry& b) { return a.head < b.head; });
  for (Entry* run = first; run != last;) {
    Entry* end = run + 1;
    while (end != last && end->head == run->head) ++end;
    if (end - run > 1) {
      const size_t from = depth + 8;
      size_t common = run->length > from ? run->length - from : 0;
      for (const Entry* e = run + 1; e != end && common > 0; ++e) {
        const size_t n = std::min<size_t>(common, e->length > from ? e->length - from : 0);
        common = Mismatch(run->key + from, e->key + from, n);
      }
      if (from + common >= run->length) {
        std::sort(run, end, before);
      } else {
        for (Entry* e = run; e != end; ++e) e->head = HeadAt(*e, from + common);
        SortRun(run, end, from + common, before);
      }
    }
    run = end;
  }
}

// The keys of cards first..end-1 that are not blank, sorted.
struct Part {
  size_t first = 0, end = 0;
  std::unique_ptr<uint8_t[]> keys;
  std::vector<Entry> entries;
  void Make(const MappedFile& file, const uint8_t order[11], const Before& before) {
    keys.reset(new uint8_t[(end - first) * MostKeyBytes]);
    entries.reserve(end - first);
    uint8_t* at = keys.get();
    for (size_t n = first; n < end; ++n) {
      const uint8_t* card = file.Card(n);
      if (IsBlank(card)) continue;
      const size_t length = MakeKey(card, order, at);
      entries.push_back({Head(at), at, static_cast<uint16_t>(length), static_cast<uint16_t>(n)});
      at += length;
    }
    SortRun(entries.data(), entries.data() + entries.size(), 0, before);
    // The heads again as the merge compares them.
    for (Entry& e : entries) e.head = Head(e.key);
  }
};

// The sorted parts merged into one order, pairs of runs at a time on as many
// threads as there are pairs.
std::vector<Entry> Merged(std::vector<Part>& parts, size_t threads, const Before& before) {
  std::vector<Entry> all;
  std::vector<size_t> starts = {0};
  for (const Part& p : parts) {
    all.insert(all.end(), p.entries.begin(), p.entries.end());
    starts.push_back(all.size());
  }
  std::vector<Entry> other(all.size());
  while (starts.size() > 2) {
    std::vector<size_t> joined = {0};
    const size_t pairs = (starts.size() - 1) / 2;
    InParallel(pairs, threads, [&](size_t i) {
      const size_t a = starts[2 * i], b = starts[2 * i + 1], c = starts[2 * i + 2];
      std::merge(all.begin() + a, all.begin() + b, all.begin() + b, all.begin() + c, other.begin() + a, before);
    });
    for (size_t i = 0; i < pairs; ++i) joined.push_back(starts[2 * i + 2]);
    if ((starts.size() - 1) % 2) {  // a run without a pair moves as it is
      std::copy(all.begin() + starts[starts.size() - 2], all.end(), other.begin() + starts[starts.size() - 2]);
      joined.push_back(starts.back());
    }
    all.swap(other);
    starts.swap(joined);
  }
  return all;
}

}  // namespace

// The cards that are not blank sorted into the places they take; blank
// cards keep theirs.
void Sort(const std::string& name, const char* specification, size_t threads) {
  uint8_t order[11] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  if (specification) {
    FILE* spec = std::fopen(specification, "rb");
    if (!spec || std::fread(order, 1, 11, spec) != 11) Fail(std::string("reading ") + specification);
    std::fclose(spec);
  }
  const MappedFile file(name);
  const size_t count = file.Cards();
  const size_t partCount = std::max<size_t>(1, std::min(threads, count / 1024));
  std::vector<Part> parts(partCount);
  for (size_t i = 0; i < partCount; ++i) {
    parts[i].first = count * i / partCount;
    parts[i].end = count * (i + 1) / partCount;
  }
  const Before before{&file, order};
  InParallel(partCount, threads, [&](size_t i) { parts[i].Make(file, order, before); });
  const std::vector<Entry> sorted = partCount == 1 ? std::move(parts[0].entries) : Merged(parts, threads, before);

  // Already in order: the file stays as it is.
  if (std::is_sorted(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) { return a.n < b.n; })) return;
  NewFile out(name, true);
  size_t next = 0;
  for (size_t n = 0; n < count; ++n) {
    const uint8_t* card = file.Card(n);
    out.Append(IsBlank(card) ? card : file.Card(sorted[next++].n));
  }
  out.Commit();
}

}  // namespace limit
