// Locating: finds the next card whose chosen field contains a key, or the next
// blank card, and remembers the last locate so that Next can continue it. A
// locate that finds nothing returns the first number not below CardCount.
#include "operations/locating.h"

#include <algorithm>

#include "core/card_record.h"
#include "core/card_store.h"
#include "fields/value_prompts.h"
#include "operations/field_pick.h"
#include "operations/field_search.h"
#include "platform/console.h"
#include "screen/screen_services.h"
#include "screen/text_utils.h"

namespace {

constexpr size_t MaxKeyLength = 60;

// The locate memory, kept for the whole run.
uint8_t LastLocateKind = 0;  // 0 nothing yet, 1 text search, 2 blank search
uint16_t LastFound = 0;
int LastField = 0;
std::string LastKey;

// The number after the last stop; it cannot go past the last record number.
uint16_t AfterLastFound() { return LastFound == 0xFFFF ? LastFound : static_cast<uint16_t>(LastFound + 1); }

// The first card from start on that passes the test, or the first number
// not below CardCount; the cards are looked at where the store holds them.
template <class Test>
uint32_t FirstCardFrom(uint32_t start, Test passes) {
  const uint32_t count = CardCount();
  uint32_t n = start;
  while (n < count) {
    uint32_t run = 0;
    const CardRecord* cards = PeekCards(static_cast<uint16_t>(n), run);
    if (!cards) break;
    run = std::min(run, count - n);
    for (uint32_t i = 0; i < run; ++i)
      if (passes(cards[i])) return n + i;
    n += run;
    platform::PresentThrottled();
  }
  return std::max(n, count);
}

}  // namespace

void LocatingStartUp() {
  LastLocateKind = 0;
  LastFound = 0;
  LastField = 0;
  LastKey.clear();
}

uint16_t Find_Text(uint16_t start, int field, const std::string& key) {
  LastKey = UpperCaseText(key);
  if (LastKey.size() > MaxKeyLength) LastKey.resize(MaxKeyLength);
  FieldSearch search{field, LastKey, false, {}};
  const uint32_t n = FirstCardFrom(start, [&](const CardRecord& card) { return FieldHoldsKey(search, card); });
  LastFound = static_cast<uint16_t>(n);
  LastField = field;
  LastLocateKind = 1;
  return LastFound;
}

uint16_t Find_Blank(uint16_t start) {
  const uint32_t n = FirstCardFrom(start, [](const CardRecord& card) { return IsBlankCard(card); });
  LastFound = static_cast<uint16_t>(n);
  LastLocateKind = 2;
  return LastFound;
}

uint16_t Locate_Search() {
  // An empty file has no card to find: the place of the first new card.
  if (CardCount() == 0) return 0;
  std::string key = LastKey;
  SaveScreenSlot(2);
  const int field = Pick_Card_Field(10, 5, 2, 20, "Search in Which Field", 4, 10);
  RestoreScreenSlot(2);
  if (field == 0) return 0;
  Read_Upper(5, 10, 60, "Search Key:", 1, key);
  RestoreScreenSlot(2);
  if (Prompt_Cancelled()) return 0;
  return Find_Text(0, field, key);
}

uint16_t Locate_Blank() { return Find_Blank(0); }

uint16_t Locate_Next() {
  switch (LastLocateKind) {
    case 1: return Find_Text(AfterLastFound(), LastField, LastKey);
    case 2: return Find_Blank(AfterLastFound());
    default: return 0;
  }
}
