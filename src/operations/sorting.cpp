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

// Character by character by code; a text that is the start of the other comes first.
int Compare_Texts(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const auto ca = static_cast<unsigned char>(a[i]);
    const auto cb = static_cast<unsigned char>(b[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

template <class T>
int CompareValues(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// One card's values in the order of the priority list, made once per card so
// that the sort compares prepared keys instead of converting fields again.
struct SortKey {
  std::string text[11];
  double real[11];
  uint16_t word[11];
};

void MakeKey(const CardRecord& card, SortKey& key) {
  for (int k = 0; k < 11; ++k) {
    const int field = SortOrder[k];
    switch (FieldKindOf[field]) {
      case KindText:
        key.text[k] = UpperCaseText(FieldText(field, card));
        break;
      case KindReal:
        key.real[k] = FieldReal(field, card);
        break;
      default:
        key.word[k] = FieldWord(field, card);
        break;
    }
  }
}

int CompareKeys(const SortKey& a, const SortKey& b) {
  for (int k = 0; k < 11; ++k) {
    int c = 0;
    switch (FieldKindOf[SortOrder[k]]) {
      case KindText:
        c = Compare_Texts(a.text[k], b.text[k]);
        break;
      case KindReal:
        c = CompareValues(a.real[k], b.real[k]);
        break;
      default:
        c = CompareValues(a.word[k], b.word[k]);
        break;
    }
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
      return Compare_Texts(UpperCaseText(FieldText(field, a)), UpperCaseText(FieldText(field, b)));
    case KindReal:
      return CompareValues(FieldReal(field, a), FieldReal(field, b));
    default:
      return CompareValues(FieldWord(field, a), FieldWord(field, b));
  }
}

bool Read_Sort_Specification(const std::string& name, uint8_t order[11], std::string& error) {
  const int fd = platform::OpenFile(name, platform::FileMode::ReadOnly);
  if (fd < 0) {
    error = "Cannot read " + FileNameOf(name) + ": " + std::strerror(errno);
    return false;
  }
  uint8_t bytes[11];
  const int64_t got = platform::ReadAt(fd, bytes, sizeof bytes, 0);
  const int readError = errno;
  platform::CloseFile(fd);
  if (got < 0) {
    error = "Cannot read " + FileNameOf(name) + ": " + std::strerror(readError);
    return false;
  }
  if (got < 11) {
    error = "Not a sort specification (fewer than 11 field numbers): " + FileNameOf(name);
    return false;
  }
  for (uint8_t b : bytes) {
    if (b < 1 || b > 11) {
      error = "Not a sort specification (field numbers must be 1 to 11): " + FileNameOf(name);
      return false;
    }
  }
  std::memcpy(order, bytes, sizeof bytes);
  return true;
}

void Sort_Cards() {
  int16_t status = PickOk;
  const std::string name = FilePicker(FullPath("*.QXS"), status);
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
  std::vector<SortKey> keys(count);
  std::vector<uint32_t> order;  // the non-blank cards, by record number
  std::vector<uint32_t> places;
  order.reserve(count);
  for (uint32_t n = 0; n < count; ++n) {
    // One star for every step records, as the cards are taken in.
    if (n + 1 < count && n % step == 0) WriteAtCursor("*");
    ReadCard(static_cast<uint16_t>(n), cards[n]);
    if (!IsBlankCard(cards[n])) {
      MakeKey(cards[n], keys[n]);
      order.push_back(n);
    }
    platform::PresentThrottled();
  }
  places = order;
  std::stable_sort(order.begin(), order.end(),
                   [&](uint32_t a, uint32_t b) { return CompareKeys(keys[a], keys[b]) < 0; });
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
  CommitCardFileReplacement(r);
}
