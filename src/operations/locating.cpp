// Locating: finds the next card whose chosen field, or any of its fields,
// holds a key, or the next blank card, and remembers the last locate so that
// Next can continue it. Find_Text and Find_Blank give the first number not
// below CardCount when they find nothing; the Locate commands then say so and
// keep the current card, so that a search never leads to a card nobody made.
#include "operations/locating.h"

#include "core/card_record.h"
#include "core/card_store.h"
#include "fields/value_prompts.h"
#include "operations/card_search_run.h"
#include "operations/closing_line.h"
#include "operations/csv_rows.h"
#include "operations/current_card.h"
#include "operations/field_pick.h"
#include "operations/search_key.h"
#include "screen/screen_services.h"

namespace {

constexpr size_t MaxKeyLength = 60;
constexpr int KeyColumn = 5, KeyRow = 10, KeyWidth = 60;

// The locate memory, kept for the whole run.
uint8_t LastLocateKind = 0;  // 0 nothing yet, 1 text search, 2 blank search
uint16_t LastFound = 0;
CardSearch LastSearch;  // the last text search, ready to go on with
// Where Next goes on: after the card last found, or where the last locate
// began when it found nothing (so that cards added since are found too).
uint16_t NextFrom = 0;
// The card the last text locate found, for the editing that follows it.
bool FoundForEditing = false;
uint16_t CardForEditing = 0;

// Remembers where the locate from start stopped (at n).
void RememberStop(uint16_t start, uint32_t n) {
  LastFound = static_cast<uint16_t>(n);
  if (n >= CardCount())
    NextFrom = start;
  else
    NextFrom = n < LastCardNumber ? static_cast<uint16_t>(n + 1) : LastCardNumber;
}

// The field a card found has the key in, as the closing line names it; in
// all fields, the first of them that does.
std::string FoundIn(int field) {
  return CsvColumnName(field) + (LastSearch.field == AllFields ? " (all fields searched)" : "");
}

// The card found, which the closing line names, or, when the locate from
// start found none, the current card after the closing line that says so.
uint16_t Located(uint16_t start, const SearchRun& run) {
  const bool text = LastLocateKind == 1;
  if (run.end == SearchRun::TooLong) {
    ShowClosingLine(TooLongLine(LastSearch, run.card, run.field, "the current card stays"));
    return CurrentCard();
  }
  if (run.end == SearchRun::Stopped) {
    ShowClosingLine(StoppedLine("the current card stays"));
    return CurrentCard();
  }
  const uint32_t n = run.card;
  const bool found = n < CardCount();
  std::string line = found ? "Card " + std::to_string(n) : std::string("No card");
  if (!found && start > 0) line += " after card " + std::to_string(start - 1);
  if (!text) {
    line += " is blank";
  } else {
    line += ' ';
    line += HoldsWord(LastSearch);
    line += ' ';
    line += SoughtText(LastSearch);
    line += " in ";
    line += found ? FoundIn(run.field) : SearchedFieldName(LastSearch);
  }
  ShowClosingLine(line);
  return found ? static_cast<uint16_t>(n) : CurrentCard();
}

// Runs the text search from start and remembers where it stopped.
SearchRun FindWith(uint16_t start) {
  const SearchRun run = FindFirstCard(LastSearch, start);
  LastLocateKind = 1;
  if (run.end == SearchRun::Finished) {
    RememberStop(start, run.card);
    FoundForEditing = run.card < CardCount();
    CardForEditing = static_cast<uint16_t>(run.card);
  } else {
    FoundForEditing = false;
  }
  return run;
}

// Runs the blank search from start and remembers where it stopped.
SearchRun FindBlankWith(uint16_t start) {
  const SearchRun run = FindFirstBlankCard(start);
  LastLocateKind = 2;
  FoundForEditing = false;
  if (run.end == SearchRun::Finished) RememberStop(start, run.card);
  return run;
}

}  // namespace

void LocatingStartUp() {
  LastLocateKind = 0;
  LastFound = 0;
  LastSearch = CardSearch{};
  PatternProblem none;
  PrepareCardSearch(LastSearch, none);
  NextFrom = 0;
  FoundForEditing = false;
  CardForEditing = 0;
}

uint16_t Find_Text(uint16_t start, int field, const std::string& key) {
  CardSearch search{field, key.substr(0, MaxKeyLength), false};
  PatternProblem problem;
  if (!PrepareCardSearch(search, problem)) return CardCount();
  LastSearch = std::move(search);
  const SearchRun run = FindWith(start);
  return run.end == SearchRun::Finished ? static_cast<uint16_t>(run.card) : CardCount();
}

uint16_t Find_Blank(uint16_t start) {
  const SearchRun run = FindBlankWith(start);
  return run.end == SearchRun::Finished ? LastFound : CardCount();
}

uint16_t Locate_Search() {
  // An empty file has no card to find: the place of the first new card.
  if (CardCount() == 0) {
    ClosingNoCards("search");
    return 0;
  }
  SaveScreenSlot(2);
  const int field = Pick_Search_Field(10, 5, 2, 20, "Search in Which Field", 4, 10);
  RestoreScreenSlot(2);
  if (field == NoFieldPicked) return 0;
  CardSearch search{field, LastSearch.key, false};
  const bool asked = AskSearchKey(search, KeyRow + 1, MaxKeyLength, [](std::string& key, bool) {
    return !Read_String(KeyColumn, KeyRow, KeyWidth, "Search Key:", 1, key, 0, HelpPlace::SearchKey).cancelled;
  });
  RestoreScreenSlot(2);
  if (!asked) return 0;
  LastSearch = std::move(search);
  return Located(0, FindWith(0));
}

uint16_t Locate_Blank() {
  // Nor is there one to tell of: the place of the first new card.
  if (CardCount() == 0) {
    ClosingNoCards("search");
    return 0;
  }
  return Located(0, FindBlankWith(0));
}

uint16_t Locate_Next() {
  const uint16_t start = NextFrom;
  switch (LastLocateKind) {
    case 1: return Located(start, FindWith(start));
    case 2: return Located(start, FindBlankWith(start));
    default: ShowClosingLine("Nothing was located yet: Next goes on from Locate Search or Blank"); return 0;
  }
}

int TakeLocatedField(uint16_t n) {
  if (!FoundForEditing || n != CardForEditing || n >= CardCount()) return 0;
  FoundForEditing = false;
  // The card may have changed since: the field that holds the key now.
  CardRecord card;
  ReadCard(n, card);
  SearchScratch scratch(LastSearch);
  const CardHit hit = SearchCard(LastSearch, scratch, card);
  return hit.match == PatternMatch::Yes ? hit.field : 0;
}
