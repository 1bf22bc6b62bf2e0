// Flagging: marks cards (bit 0 of Flags) by a text search in one field, by the
// day they were made, singly, all off or all inverted.
#include "operations/flagging.h"

#include <algorithm>
#include <string>

#include "core/card_record.h"
#include "core/card_screen/card_screen.h"
#include "core/card_screen/confirmations.h"
#include "core/card_store.h"
#include "fields/value_prompts.h"
#include "operations/closing_line.h"
#include "operations/csv_rows.h"
#include "operations/current_card.h"
#include "operations/field_pick.h"
#include "operations/field_search.h"
#include "platform/console.h"
#include "platform/crt.h"
#include "screen/boxes.h"
#include "screen/fw.h"
#include "screen/screen_services.h"
#include "screen/screenio.h"
#include "screen/text_utils.h"
#include "support/dates.h"
#include "support/decimal_text.h"

namespace {

// Asks for a date until a valid one is given. False when the prompt was left
// with Esc: the command is then given up.
bool AskDate(const std::string& prompt, HelpPlace place, JulianDay& threshold) {
  std::string answer = DayToDateText(TodayDay(), 2);
  for (;;) {
    SaveScreenSlot(3);
    Read_String(10, 10, 11, prompt, 1, answer, 0, place);
    const bool escaped = Prompt_Cancelled();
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

// What a text search looked for, as its closing line says it.
std::string QuotedKey(const std::string& key) { return key.empty() ? "any text" : "\"" + key + "\""; }
std::string CaseNote(const std::string& key, bool caseSensitive) {
  return caseSensitive && !key.empty() ? ", matching case" : "";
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
  const int field = Pick_Card_Field(20, 2, 3, 18, "Search in which field", 1, 1);
  RestoreScreenSlot(2);
  if (field == 0) return;

  std::string key;
  InputBox(10, 10, 60, "Search for What String", key, HelpPlace::SearchString);

  const Answer sensitive = AskYesNo("Case Sensitive (Y/N)", HelpPlace::CaseQuestion);
  if (sensitive == Answer::Cancel) return;
  const Answer ask = AskYesNo("Ask before flagging? (Y/N)", HelpPlace::AskQuestion);
  if (ask == Answer::Cancel) return;
  const Answer clear = AskYesNo("Clear Flags before searching? (Y/N)", HelpPlace::ClearQuestion);
  if (clear == Answer::Cancel) return;
  if (clear == Answer::Yes) {
    CardRecord card;
    ClearAllFlags(card);
  }

  ShowMessageBox("Press any key to begin searching", true);

  const bool caseSensitive = sensitive == Answer::Yes;
  const bool asking = ask == Answer::Yes;
  FieldSearch search{field, caseSensitive ? key : UpperCaseText(key), caseSensitive, {}};
  CardRecord card;
  const uint16_t count = CardCount();
  uint32_t matched = 0, flagged = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const auto n = static_cast<uint16_t>(i);
    ReadCard(n, card);
    bool changed = false;
    if (FieldHoldsKey(search, card)) {
      ++matched;
      if (!asking || Confirm_Card(n)) {
        ++flagged;
        const CardRecord before = card;
        SetCardFlag(card);
        changed = card != before;
      }
    }
    // A card whose flag did not change holds the same bytes: it is not written again.
    if (changed) WriteCard(n, card);
    // The count is drawn only when the screen is next shown (and for the
    // last card), since the lines in between would never be seen; while
    // asking, every card shows its own.
    if (asking || i + 1 == count || platform::PresentDue()) {
      SetCursorAt(1, 1);
      platform::CrtWriteLn("Record Number: " + std::to_string(i) + "  ");
    }
    platform::PresentThrottled();
  }
  RestoreScreenSlot(2);
  const std::string name = CsvColumnName(field), note = CaseNote(key, caseSensitive);
  if (matched == 0)
    ShowClosingLine("No card holds " + QuotedKey(key) + " in " + name + note + "; no card was flagged");
  else
    ShowClosingLine("Flagged " + GroupedCount(flagged) + " of " + CountOf(count, "card", "cards") + " (" + name +
                    " holds " + QuotedKey(key) + note + ")");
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
