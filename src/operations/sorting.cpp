// Sorting the card file. The cards are read once, ordered in memory by the
// priority list (text fields as a dictionary orders them, through the letter
// table: case and accents aside, ß as ss; the date by day number with no date
// first; the value as a number), and the sorted file is put in the card
// file's place in one atomic step. Cards equal on every field so are then
// ordered by their own bytes, field by field of the list, so the order is
// the same on every run. Blank cards keep their places; the other cards fill
// the other places in ascending order.
//
// The order is that of a key per card compared byte by byte: for each field
// of the list its folded text followed by a 0 (no code folds to 0), or its
// value or day as a number, most significant byte first; then for each field
// its own text followed by a 0, or its stored bytes.
#include "operations/sorting.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <new>
#include <string_view>
#include <vector>

#include "browser/file_picker.h"
#include "core/card_store.h"
#include "core/real48.h"
#include "operations/card_file_replacement.h"
#include "operations/closing_line.h"
#include "operations/sort_order_choice.h"
#include "operations/sort_specification.h"
#include "platform/console.h"
#include "platform/files.h"
#include "screen/screen_services.h"
#include "screen/letter_folds.h"
#include "screen/text_utils.h"
#include "support/file_utils.h"

uint8_t SortOrder[11];

namespace {

// Said with the closing line when the sort specification named in the
// picker is not there, so that a mistyped name is not taken for a sort by it,
// and when the fields were chosen from their labels (which, and where the
// order was kept).
std::string missingSpecificationNote;

}  // namespace

void SortingStartUp() {
  for (int i = 0; i < 11; ++i) SortOrder[i] = static_cast<uint8_t>(i + 1);
  missingSpecificationNote.clear();
}

namespace {

template <class T>
int CompareValues(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// A text field of a card where the card holds it.
std::string_view StoredText(const CardRecord& card, int field) {
  const uint8_t* stored = card.bytes.data() + FieldOffset[field];
  const size_t length = std::min<size_t>(stored[0], FieldSize[field] - 1u);
  return {reinterpret_cast<const char*>(stored + 1), length};
}

// Two stored texts by their folds; a text that is the start of the other
// comes first. Works on the record bytes, so that sorting many cards makes
// no copies.
int CompareStoredTexts(const CardRecord& a, const CardRecord& b, int field) {
  return CompareFolded(StoredText(a, field), StoredText(b, field));
}

// Two cards equal on every field by the order, by their own bytes: each
// field's text code by code (the shorter first), or its stored bytes.
int CompareOwnBytes(const CardRecord& a, const CardRecord& b) {
  for (int k = 0; k < 11; ++k) {
    const int field = SortOrder[k];
    int c;
    if (FieldKindOf[field] == KindText) {
      c = StoredText(a, field).compare(StoredText(b, field));
    } else {
      c = std::memcmp(a.bytes.data() + FieldOffset[field], b.bytes.data() + FieldOffset[field], FieldSize[field]);
    }
    if (c != 0) return c < 0 ? -1 : 1;
  }
  return 0;
}

// The cards compared field after field of the priority list.
int CompareByOrder(const CardRecord& a, const CardRecord& b) {
  for (int k = 0; k < 11; ++k) {
    const int c = Compare_Cards(a, b, SortOrder[k]);
    if (c != 0) return c;
  }
  return 0;
}

// A card to sort: the first bits of its place in the order, and its record
// number. Cards whose keys differ are in the order of their keys; cards of
// equal keys are compared in full, and cards the same in every byte keep the
// order of their record numbers.
struct SortEntry {
  uint64_t key;
  uint32_t n;
};

// The key: the fields of the priority list as numbers that order like them,
// one after the other from the top bit, as far as 64 bits go. A text takes
// what is left, a byte for each byte of its fold and zeros after its end, so
// a text cut short of its end orders no differently from the whole.
uint64_t SortKey(const CardRecord& card) {
  uint64_t key = 0;
  int left = 64;
  for (int k = 0; k < 11 && left > 0; ++k) {
    const int field = SortOrder[k];
    const uint8_t* stored = card.bytes.data() + FieldOffset[field];
    uint64_t part;
    int width;
    if (FieldKindOf[field] == KindText) {
      const int length = std::min<int>(stored[0], FieldSize[field] - 1);
      for (int i = 0; i < length && left >= 8; ++i) {
        const LetterFold& f = LetterFolds[stored[1 + i]];
        for (int j = 0; j < f.length && left >= 8; ++j, left -= 8) key |= uint64_t{f.folded[j]} << (left - 8);
      }
      break;
    }
    if (FieldKindOf[field] == KindReal) {
      part = Real48OrderKey(stored);
      width = 48;
    } else {
      part = FieldWord(field, card);
      width = 16;
    }
    if (width > left) {
      key |= part >> (width - left);
      break;
    }
    left -= width;
    key |= part << left;
  }
  return key;
}

// The closing line of a sort that moved no card.
void ShowAlreadyInOrder() {
  ShowClosingLine(missingSpecificationNote.empty()
                      ? "The cards were already in this order; nothing was changed"
                      : "The cards were already" + missingSpecificationNote + "; nothing was changed");
}

// The lines above the sort specifications in the browser: the fields chosen
// from their labels, and the order in use.
std::vector<PickerChoice> SortPickerChoices() {
  const int leading = LeadingSortFields(SortOrder);
  return {{"Choose the fields to sort by...", "[Choose...]"},
          {leading == 0 ? "Sort in the usual order: " + SortOrderText(SortOrder)
                        : "Sort again by " + SortOrderText(SortOrder, leading) + ", then the others",
           "[In use]"}};
}

void ShowSortHeader(uint16_t count) {
  SetCursorAt(1, 10);
  WriteLineAtCursor("Sorting Records");
  WriteAtCursor(RepeatChar(count <= 40 ? count : 40, '-'));
  SetCursorAt(1, 11);
}

// The cards of the file, taken in all at once.
struct AllCards {
  CardRecord* cards = nullptr;
  // Allocated without being cleared first: every byte is read from the file.
  explicit AllCards(uint32_t count) : cards(static_cast<CardRecord*>(std::malloc(size_t{count} * sizeof(CardRecord)))) {}
  ~AllCards() { std::free(cards); }
  AllCards(const AllCards&) = delete;
  AllCards& operator=(const AllCards&) = delete;
};

}  // namespace

int Compare_Cards(const CardRecord& a, const CardRecord& b, int field) {
  switch (FieldKindOf[field]) {
    case KindText:
      return CompareStoredTexts(a, b, field);
    case KindReal: {
      const uint8_t* pa = a.bytes.data() + FieldOffset[field];
      const uint8_t* pb = b.bytes.data() + FieldOffset[field];
      return CompareValues(Real48OrderKey(pa), Real48OrderKey(pb));
    }
    default:
      return CompareValues(FieldWord(field, a), FieldWord(field, b));
  }
}

void Sort_Cards() {
  if (RefusedAsReadOnly("the cards were not sorted")) return;
  int16_t status = PickOk;
  const std::vector<PickerChoice> choices = SortPickerChoices();
  const std::string name = FilePicker(FullPath("*.QXS"), status, {}, choices);
  if (status == PickCancelled) return;
  missingSpecificationNote.clear();
  if (status == PickChoice) {
    if (name == choices[0].Text) {
      uint8_t order[11];
      if (!Choose_Sort_Order(order, missingSpecificationNote)) return;
      std::memcpy(SortOrder, order, sizeof order);
    }
    Sort_Records();
    missingSpecificationNote.clear();
    return;
  }
  const bool named = !name.empty(), found = named && FileExists(name);
  if (named && !found)
    missingSpecificationNote =
        " in the order in use, as there is no " + ShownFileName(name);
  if (found) {
    std::string error;
    uint8_t order[11];
    if (!Read_Sort_Specification(name, order, error)) {
      ShowClosingLine(error);
      return;
    }
    std::memcpy(SortOrder, order, sizeof order);
  }
  Sort_Records();
  missingSpecificationNote.clear();
}

void Sort_Records() {
  const uint16_t count = CardCount();
  const uint16_t step = count / 40 == 0 ? 1 : count / 40;
  ShowSortHeader(count);
  if (count == 0) return ClosingNoCards("sort");
  if (count < 2) return ShowAlreadyInOrder();

  AllCards all(count);
  if (!all.cards) throw std::bad_alloc();
  CardRecord* cards = all.cards;
  std::vector<SortEntry> entries;  // the cards that are not blank
  entries.reserve(count);
  constexpr uint32_t ReadBlock = 4096;
  for (uint32_t first = 0; first < count; first += ReadBlock) {
    const uint32_t want = std::min<uint32_t>(ReadBlock, count - first);
    if (ReadCards(static_cast<uint16_t>(first), want, cards + first) != want) return;
    for (uint32_t n = first; n < first + want; ++n) {
      // One star for every step records, as the cards are taken in.
      if (n + 1 < count && n % step == 0) WriteAtCursor("*");
      if (!IsBlankCard(cards[n])) entries.push_back({SortKey(cards[n]), n});
    }
    platform::PresentThrottled();
  }
  std::sort(entries.begin(), entries.end(), [cards](const SortEntry& a, const SortEntry& b) {
    if (a.key != b.key) return a.key < b.key;
    int c = CompareByOrder(cards[a.n], cards[b.n]);
    if (c == 0) c = CompareOwnBytes(cards[a.n], cards[b.n]);
    return c != 0 ? c < 0 : a.n < b.n;
  });
  // Already in order: the file stays as it is.
  if (std::is_sorted(entries.begin(), entries.end(), [](const SortEntry& a, const SortEntry& b) { return a.n < b.n; }))
    return ShowAlreadyInOrder();

  CardFileReplacement r;
  if (!BeginCardFileReplacement(r)) return;
  size_t next = 0;
  for (uint32_t n = 0; n < count; ++n) {
    // Blank cards keep their places; the others fill the rest in order.
    AppendReplacementCard(r, IsBlankCard(cards[n]) ? cards[n] : cards[entries[next++].n]);
    if (n % 4096 == 0) platform::PresentThrottled();
  }
  if (CommitCardFileReplacement(r)) ShowReplacementDone(r, "Sorted " + CardsText(count) + missingSpecificationNote);
}
