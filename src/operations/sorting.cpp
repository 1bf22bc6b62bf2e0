// Sorting the card file. The cards are read once, ordered in memory by the
// priority list (text fields in capitals by character code, the date by day
// number with no date first, the value as a number), and the sorted file is put
// in the card file's place in one atomic step. Blank cards keep their places;
// the other cards fill the other places in ascending order.
#include "operations/sorting.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <numeric>
#include <vector>

#include "browser/file_picker.h"
#include "core/card_store.h"
#include "operations/card_file_replacement.h"
#include "platform/console.h"
#include "platform/files.h"
#include "screen/boxes.h"
#include "screen/screen_services.h"
#include "screen/text_utils.h"
#include "support/file_utils.h"

uint8_t SortOrder[11];

void SortingStartUp() {
  for (int i = 0; i < 11; ++i) SortOrder[i] = static_cast<uint8_t>(i + 1);
}

namespace {

template <class T>
int CompareValues(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// Two stored texts in capitals, character by character by code; a text that
// is the start of the other comes first. Works on the record bytes, so that
// sorting many cards makes no copies.
int CompareStoredTexts(const CardRecord& a, const CardRecord& b, int field) {
  const int offset = FieldOffset[field];
  const int capacity = FieldSize[field] - 1;
  const int la = std::min<int>(a.bytes[offset], capacity);
  const int lb = std::min<int>(b.bytes[offset], capacity);
  const uint8_t* pa = a.bytes.data() + offset + 1;
  const uint8_t* pb = b.bytes.data() + offset + 1;
  const int n = std::min(la, lb);
  for (int i = 0; i < n; ++i) {
    const unsigned char ca = UpperCaseChar(pa[i]);
    const unsigned char cb = UpperCaseChar(pb[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return CompareValues(la, lb);
}

// The cards compared field after field of the priority list.
int CompareByOrder(const CardRecord& a, const CardRecord& b) {
  for (int k = 0; k < 11; ++k) {
    const int c = Compare_Cards(a, b, SortOrder[k]);
    if (c != 0) return c;
  }
  return 0;
}

void ShowSortHeader(uint16_t count) {
  SetCursorAt(1, 10);
  WriteLineAtCursor("Sorting Records");
  WriteAtCursor(RepeatChar(count <= 40 ? count : 40, '-'));
  SetCursorAt(1, 11);
}

}  // namespace

int Compare_Cards(const CardRecord& a, const CardRecord& b, int field) {
  switch (FieldKindOf[field]) {
    case KindText:
      return CompareStoredTexts(a, b, field);
    case KindReal:
      return CompareValues(FieldReal(field, a), FieldReal(field, b));
    default:
      return CompareValues(FieldWord(field, a), FieldWord(field, b));
  }
}

bool Read_Sort_Specification(const std::string& name, uint8_t order[11], std::string& error) {
  const int fd = platform::OpenFile(name, platform::FileMode::ReadOnly);
  if (fd < 0) {
    error = "Cannot read " + ShortenedName(FileNameOf(name)) + ": " + std::strerror(errno);
    return false;
  }
  uint8_t bytes[11];
  const int64_t got = platform::ReadAt(fd, bytes, sizeof bytes, 0);
  const int readError = errno;
  platform::CloseFile(fd);
  if (got < 0) {
    error = "Cannot read " + ShortenedName(FileNameOf(name)) + ": " + std::strerror(readError);
    return false;
  }
  if (got < 11) {
    error = "Not a sort specification (fewer than 11 field numbers): " + ShortenedName(FileNameOf(name));
    return false;
  }
  for (uint8_t b : bytes) {
    if (b < 1 || b > 11) {
      error = "Not a sort specification (field numbers must be 1 to 11): " + ShortenedName(FileNameOf(name));
      return false;
    }
  }
  std::memcpy(order, bytes, sizeof bytes);
  return true;
}

void Sort_Cards() {
  int16_t status = PickOk;
  const std::string name = FilePicker(FullPath("*.QXS"), status,
                                      {"  Sort specification (*.QXS) to sort by  ", "  Enter alone keeps the order in use  "});
  if (status == PickCancelled) return;
  if (!name.empty() && FileExists(name)) {
    std::string error;
    uint8_t order[11];
    if (!Read_Sort_Specification(name, order, error)) {
      ShowMessageBox(error, true);
      return;
    }
    std::memcpy(SortOrder, order, sizeof order);
  }
  Sort_Records();
}

void Sort_Records() {
  const uint16_t count = CardCount();
  const uint16_t step = count / 40 == 0 ? 1 : count / 40;
  ShowSortHeader(count);
  if (count < 2) return;

  std::vector<CardRecord> cards(count);
  std::vector<uint32_t> order;  // the non-blank cards, by record number
  std::vector<uint32_t> places;
  order.reserve(count);
  for (uint32_t n = 0; n < count; ++n) {
    // One star for every step records, as the cards are taken in.
    if (n + 1 < count && n % step == 0) WriteAtCursor("*");
    ReadCard(static_cast<uint16_t>(n), cards[n]);
    if (!IsBlankCard(cards[n])) order.push_back(n);
    platform::PresentThrottled();
  }
  places = order;
  std::stable_sort(order.begin(), order.end(),
                   [&](uint32_t a, uint32_t b) { return CompareByOrder(cards[a], cards[b]) < 0; });
  if (order == places) return;  // already in order: the file stays as it is

  std::vector<uint32_t> source(count);
  std::iota(source.begin(), source.end(), 0u);
  for (size_t i = 0; i < places.size(); ++i) source[places[i]] = order[i];

  CardFileReplacement r;
  if (!BeginCardFileReplacement(r)) return;
  for (uint32_t n = 0; n < count; ++n) {
    AppendReplacementCard(r, cards[source[n]]);
    platform::PresentThrottled();
  }
  if (CommitCardFileReplacement(r)) ShowReplacementDone(r, "Sorted " + CardsText(count));
}
