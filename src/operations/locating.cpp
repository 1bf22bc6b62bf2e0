// Locating: finds the next card whose chosen field contains a key, or the next
// blank card, and remembers the last locate so that Next can continue it.
// Find_Text and Find_Blank give the first number not below CardCount when
// they find nothing; the Locate commands then say so and keep the current
// card, so that a search never leads to a card nobody made.
#include "operations/locating.h"

#include <algorithm>

#include "core/card_record.h"
#include "core/card_store.h"
#include "fields/value_prompts.h"
#include "operations/closing_line.h"
#include "operations/csv_rows.h"
#include "operations/current_card.h"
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
// Where Next goes on: after the card last found, or where the last locate
// began when it found nothing (so that cards added since are found too).
uint16_t NextFrom = 0;

// Remembers where the locate from start stopped (at n).
void RememberStop(uint16_t start, uint32_t n) {
  LastFound = static_cast<uint16_t>(n);
  if (n >= CardCount())
    NextFrom = start;
  else
    NextFrom = n < LastCardNumber ? static_cast<uint16_t>(n + 1) : LastCardNumber;
}

// What the last locate looked for, for its closing line.
std::string Sought() {
  return (LastKey.empty() ? std::string("any text") : "\"" + LastKey + "\"") + " in " + CsvColumnName(LastField);
}

// The card found, which the closing line names, or, when the locate from
// start found none, the current card after the closing line that says so.
uint16_t Located(uint16_t start, uint32_t n) {
  const bool text = LastLocateKind == 1;
  if (n < CardCount()) {
    ShowClosingLine("Card " + std::to_string(n) + (text ? " holds " + Sought() : std::string(" is blank")));
    return static_cast<uint16_t>(n);
  }
  const std::string from = start > 0 ? " after card " + std::to_string(start - 1) : "";
  ShowClosingLine("No card" + from + (text ? " holds " + Sought() : std::string(" is blank")));
  return CurrentCard();
}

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
  NextFrom = 0;
}

uint16_t Find_Text(uint16_t start, int field, const std::string& key) {
  LastKey = UpperCaseText(key);
  if (LastKey.size() > MaxKeyLength) LastKey.resize(MaxKeyLength);
  FieldSearch search{field, LastKey, false, {}};
  const uint32_t n = FirstCardFrom(start, [&](const CardRecord& card) { return FieldHoldsKey(search, card); });
  RememberStop(start, n);
  LastField = field;
  LastLocateKind = 1;
  return LastFound;
}

uint16_t Find_Blank(uint16_t start) {
  const uint32_t n = FirstCardFrom(start, [](const CardRecord& card) { return IsBlankCard(card); });
  RememberStop(start, n);
  LastLocateKind = 2;
  return LastFound;
}

uint16_t Locate_Search() {
  // An empty file has no card to find: the place of the first new card.
  if (CardCount() == 0) {
    ClosingNoCards("search");
    return 0;
  }
  std::string key = LastKey;
  SaveScreenSlot(2);
  const int field = Pick_Card_Field(10, 5, 2, 20, "Search in Which Field", 4, 10);
  RestoreScreenSlot(2);
  if (field == 0) return 0;
  Read_Upper(5, 10, 60, "Search Key:", 1, key, HelpPlace::SearchKey);
  RestoreScreenSlot(2);
  if (Prompt_Cancelled()) return 0;
  return Located(0, Find_Text(0, field, key));
}

uint16_t Locate_Blank() {
  // Nor is there one to tell of: the place of the first new card.
  if (CardCount() == 0) {
    ClosingNoCards("search");
    return 0;
  }
  return Located(0, Find_Blank(0));
}

uint16_t Locate_Next() {
  const uint16_t start = NextFrom;
  switch (LastLocateKind) {
    case 1: return Located(start, Find_Text(start, LastField, LastKey));
    case 2: return Located(start, Find_Blank(start));
    default:
      ShowClosingLine("Nothing was located yet: Next goes on from Locate Search or Blank");
      return 0;
  }
}
