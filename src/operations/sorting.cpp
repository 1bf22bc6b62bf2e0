// Sorting the card file. The cards are ordered by the priority list (text
// fields as a dictionary orders them, through the letter table: case and
// accents aside, ß as ss; the date by day number with no date first; the
// value as a number), and the sorted file is put in the card file's place in
// one atomic step. Cards equal on every field so are then ordered by their
// own bytes, field by field of the list, so the order is the same on every
// run (operations/card_sort_keys.h). Blank cards keep their places; the other
// cards fill the other places in ascending order.
//
// The file is read through a view of its records, not copied into fresh
// memory: each card's key is made as the cards go by, and the records read
// are given back at once, so that the keys and the whole file are not in
// memory together; the sorted cards are then written from the view.
#include "operations/sorting.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <string_view>
#include <vector>

#include "browser/file_picker.h"
#include "core/card_store.h"
#include "core/real48.h"
#include "operations/card_file_replacement.h"
#include "operations/card_sort_keys.h"
#include "operations/closing_line.h"
#include "operations/sort_order_choice.h"
#include "operations/sort_specification.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/mapped_memory.h"
#include "screen/letter_folds.h"
#include "screen/screen_services.h"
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

// Two stored texts by their folds; a text that is the start of the other
// comes first. Works on the record bytes, so that sorting many cards makes
// no copies.
int CompareStoredTexts(const CardRecord& a, const CardRecord& b, int field) {
  return CompareFolded(FieldTextView(field, a), FieldTextView(field, b));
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

}  // namespace

int Compare_Cards(const CardRecord& a, const CardRecord& b, int field) {
  switch (FieldOf(field).Kind) {
    case KindText: return CompareStoredTexts(a, b, field);
    case KindReal: return CompareValues(Real48OrderKey(FieldBytes(field, a)), Real48OrderKey(FieldBytes(field, b)));
    default: return CompareValues(FieldWord(field, a), FieldWord(field, b));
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
  if (named && !found) missingSpecificationNote = " in the order in use, as there is no " + ShownFileName(name);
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

  platform::FileView view;
  ViewFiledCards(view);
  const uint8_t* const records = view.Data();
  const auto card = [records](uint32_t n) -> const CardRecord& {
    return *reinterpret_cast<const CardRecord*>(records + size_t{n} * CardRecordSize);
  };
  std::vector<uint16_t> sorted;  // the record numbers of the cards that are not blank, in order
  {
    CardSortKeys keys;
    if (!keys.Reserve(count, SortOrder)) throw std::bad_alloc();
    constexpr uint32_t ReadBlock = 2048;
    for (uint32_t first = 0; first < count; first += ReadBlock) {
      const uint32_t end = std::min<uint32_t>(first + ReadBlock, count);
      for (uint32_t n = first; n < end; ++n) {
        // One star for every step records, as the cards are taken in.
        if (n + 1 < count && n % step == 0) WriteAtCursor("*");
        if (!IsBlankCard(card(n))) keys.Add(card(n).bytes.data(), static_cast<uint16_t>(n));
      }
      view.Release(size_t{first} * CardRecordSize, size_t{end - first} * CardRecordSize);
      platform::PresentThrottled();
    }
    sorted = keys.Sorted(records);
  }
  // Already in order: the file stays as it is.
  if (std::is_sorted(sorted.begin(), sorted.end())) return ShowAlreadyInOrder();

  CardFileReplacement r;
  if (!BeginCardFileReplacement(r)) return;
  size_t next = 0;
  for (uint32_t n = 0; n < count; ++n) {
    // Blank cards keep their places; the others fill the rest in order.
    AppendReplacementCard(r, IsBlankCard(card(n)) ? card(n) : card(sorted[next++]));
    if (n % 4096 == 0) platform::PresentThrottled();
  }
  view.Close();
  if (CommitCardFileReplacement(r)) ShowReplacementDone(r, "Sorted " + CardsText(count) + missingSpecificationNote);
}
