// Flagging: marks cards (bit 0 of Flags) by a text search in one field, by the
// day they were made, singly, all off or all inverted.
#include "operations/flagging.h"

#include <algorithm>
#include <string>
#include <vector>

#include "card_screen/card_screen.h"
#include "card_screen/confirmations.h"
#include "core/card_record.h"
#include "core/card_store.h"
#include "fields/value_prompts.h"
#include "operations/card_search_run.h"
#include "operations/closing_line.h"
#include "operations/csv_rows.h"
#include "operations/current_card.h"
#include "operations/field_pick.h"
#include "operations/search_key.h"
#include "platform/console.h"
#include "platform/crt.h"
#include "screen/boxes.h"
#include "screen/fw.h"
#include "screen/key_codes.h"
#include "screen/screen_services.h"
#include "screen/screenio.h"
#include "support/dates.h"
#include "support/decimal_text.h"

namespace {

// Where the search key is asked for.
constexpr size_t MaxKeyLength = 60;
constexpr int KeyColumn = 10, KeyRow = 10, KeyWidth = 60;

// Asks for a date until a valid one is given. False when the prompt was left
// with Esc: the command is then given up.
bool AskDate(const std::string& prompt, HelpPlace place, JulianDay& threshold) {
  std::string answer = DayToDateText(TodayDay(), 2);
  for (;;) {
    SaveScreenSlot(3);
    const bool escaped = Read_String(10, 10, 11, prompt, 1, answer, 0, place).cancelled;
    const bool valid = !escaped && IsValidDateText(answer, 2);
    if (!escaped && !valid)
      ShowMessageBox(std::string(1, ColourOnChar) + "Date Format is MMDDYYYY.  Press a key and re-enter" +
                         std::string(1, ColourOffChar),
                     true);
    RestoreScreenSlot(3);
    DisposeScreenSlot(3);
    if (escaped) return false;
    if (valid) break;
  }
  threshold = DateTextToDay(answer, 2);
  return true;
}

// Flags every card whose stamp passes the test against the threshold, and
// says how many do. `made` says what the test looks at ("on or before"), and
// `command` is the command's name for the line that finds none.
template <class Test>
void FlagByStamp(const std::string& prompt, HelpPlace place, const char* made, const char* command, Test passes) {
  if (CardCount() == 0) return ClosingNoCards("flag");
  if (RefusedAsReadOnly("no card was flagged")) return;
  JulianDay threshold = 0;
  if (!AskDate(prompt, place, threshold)) return;
  CardRecord card;
  const uint16_t count = CardCount();
  uint32_t flagged = 0;
  for (uint32_t n = 0; n < count; ++n) {
    ReadCard(static_cast<uint16_t>(n), card);
    if (passes(CardStamp(card), threshold)) {
      ++flagged;
      SetCardFlag(card);
      WriteCard(static_cast<uint16_t>(n), card);
    }
    platform::PresentThrottled();
  }
  const std::string day = DayToDateText(threshold, 2);
  if (flagged == 0)
    ShowClosingLine(std::string("No card was made ") + made + " " + day + "; " + command +
                    " looks at the day a card was made, not its Date");
  else
    ShowClosingLine("Flagged " + GroupedCount(flagged) + " of " + CountOf(count, "card", "cards") + " made " + made +
                    " " + day);
}

// ", matching case" after what a case-sensitive search looked for.
std::string CaseNote(const CardSearch& search) {
  return search.caseSensitive && !search.key.empty() ? ", matching case" : "";
}

// The line of the search's progress at the top of the screen.
void ShowSearchedUpTo(uint32_t n) {
  SetCursorAt(1, 1);
  platform::CrtWriteLn("Record Number: " + std::to_string(n) + "  ");
}

}  // namespace

// How many cards of the file are flagged; the cards are looked at where the
// store holds them.
uint32_t FlaggedCards() {
  const uint32_t count = CardCount();
  uint32_t flagged = 0;
  for (uint32_t n = 0; n < count;) {
    uint32_t run = 0;
    const CardRecord* cards = PeekCards(static_cast<uint16_t>(n), run);
    if (!cards) break;
    run = std::min(run, count - n);
    for (uint32_t i = 0; i < run; ++i) flagged += IsCardFlagged(cards[i]) ? 1 : 0;
    n += run;
  }
  return flagged;
}

bool Confirm_Card(uint16_t n) {
  ShowCard(n);
  return AreYouSure(HelpPlace::FlagThisCard);
}

void Flag_Search() {
  if (CardCount() == 0) return ClosingNoCards("search");
  if (RefusedAsReadOnly("no card was flagged")) return;
  SaveScreenSlot(2);
  const int field = Pick_Search_Field(20, 2, 3, 18, "Search in which field", 1, 1);
  RestoreScreenSlot(2);
  if (field == NoFieldPicked) return;

  // The box gives its text back however it is left; once a pattern was
  // refused, Esc in it gives the search up.
  CardSearch search{field, {}, false};
  if (!AskSearchKey(search, KeyRow + 2, MaxKeyLength, [](std::string& key, bool again) {
        const uint16_t ended =
            InputBox(KeyColumn, KeyRow, KeyWidth, "Search for What String", key, HelpPlace::SearchString);
        return !(again && ended == keycode::Esc);
      }))
    return;

  const Answer sensitive = AskYesNo("Case Sensitive (Y/N)", HelpPlace::CaseQuestion);
  if (sensitive == Answer::Cancel) return;
  const Answer ask = AskYesNo("Ask before flagging? (Y/N)", HelpPlace::AskQuestion);
  if (ask == Answer::Cancel) return;
  const Answer clear = AskYesNo("Clear Flags before searching? (Y/N)", HelpPlace::ClearQuestion);
  if (clear == Answer::Cancel) return;
  search.caseSensitive = sensitive == Answer::Yes;
  PatternProblem problem;
  if (!PrepareCardSearch(search, problem)) return ShowClosingLine(PatternProblemText(problem));

  ShowMessageBox("Press any key to begin searching", true);

  // The cards that hold the key are found first, with the card file as it
  // was: a search stopped, or one a pattern ran too long in, changes nothing.
  const uint16_t count = CardCount();
  std::vector<uint8_t> holds;
  const SearchRun run = FindEveryCard(search, holds, ShowSearchedUpTo);
  if (run.end != SearchRun::Finished) {
    RestoreScreenSlot(2);
    const std::string nothing = "no flag was changed";
    return ShowClosingLine(run.end == SearchRun::TooLong ? TooLongLine(search, run.card, run.field, nothing)
                                                         : StoppedLine(nothing));
  }
  const bool asking = ask == Answer::Yes;
  if (!asking) ShowSearchedUpTo(count - 1u);
  CardRecord card;
  if (clear == Answer::Yes) ClearAllFlags(card);
  uint32_t matched = 0, flagged = 0;
  for (uint32_t i = 0; i < count; ++i) {
    if (!holds[i]) continue;
    const auto n = static_cast<uint16_t>(i);
    ++matched;
    if (asking && !Confirm_Card(n)) {
      ShowSearchedUpTo(i);
      continue;
    }
    ++flagged;
    ReadCard(n, card);
    const CardRecord before = card;
    SetCardFlag(card);
    // A card whose flag did not change holds the same bytes: it is not written again.
    if (card != before) WriteCard(n, card);
    if (asking) ShowSearchedUpTo(i);
    platform::PresentThrottled();
  }
  RestoreScreenSlot(2);
  const std::string sought = SoughtText(search) + CaseNote(search);
  if (matched == 0)
    ShowClosingLine("No card " + HoldsWord(search) + " " + sought + " in " + SearchedFieldName(search) +
                    "; no card was flagged");
  else
    ShowClosingLine("Flagged " + GroupedCount(flagged) + " of " + CountOf(count, "card", "cards") + " (" +
                    SearchedFieldName(search) + " " + HoldsWord(search) + " " + sought + ")");
}

void Flag_Older_Than() {
  FlagByStamp("Flag older than what date?", HelpPlace::OlderDate, "on or before", "Flag Older than",
              [](JulianDay stamp, JulianDay day) { return stamp <= day; });
}

void Flag_Younger_Than() {
  FlagByStamp("Flag younger than what date?", HelpPlace::YoungerDate, "on or after", "Flag Younger than",
              [](JulianDay stamp, JulianDay day) { return stamp >= day; });
}

// Only an existing card is flagged: the place of a new card stays empty.
void Flag_Current() {
  const uint16_t n = CurrentCard();
  if (n >= CardCount()) return ShowClosingLine(NoCardAt(n, "flag"));
  if (RefusedAsReadOnly("card " + std::to_string(n) + " was not flagged")) return;
  CardRecord card;
  if (IsFlaggedAt(n, card)) return ShowClosingLine("Card " + std::to_string(n) + " was flagged already");
  SetFlagAt(n, card);
  ShowClosingLine("Flagged card " + std::to_string(n));
}

void Unflag_All() {
  if (CardCount() == 0) return ClosingNoCards("unflag");
  if (RefusedAsReadOnly("no flag was changed")) return;
  CardRecord card;
  if (!AreYouSure()) return;
  const uint32_t flagged = FlaggedCards();
  ClearAllFlags(card);
  ShowClosingLine(flagged == 0 ? std::string("No card was flagged") : "Unflagged " + CountOf(flagged, "card", "cards"));
}

void Toggle_Flags() {
  const uint16_t count = CardCount();
  if (count == 0) return ClosingNoCards("toggle");
  if (RefusedAsReadOnly("no flag was changed")) return;
  CardRecord card;
  if (!AreYouSure()) return;
  ToggleAllFlags(card);
  const uint32_t flagged = FlaggedCards();
  ShowClosingLine("Toggled the flags of " + CountOf(count, "card", "cards") + ": " +
                  (flagged == 0 ? std::string("none") : GroupedCount(flagged)) + (flagged == 1 ? " is" : " are") +
                  " flagged now");
}
