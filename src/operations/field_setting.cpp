#include "operations/field_setting.h"

#include <string>

#include "core/card_record.h"
#include "core/card_store.h"
#include "fields/card_value_prompt.h"
#include "operations/card_file_replacement.h"
#include "operations/closing_line.h"
#include "operations/csv_rows.h"
#include "operations/field_pick.h"
#include "operations/flagging.h"
#include "platform/cp437.h"
#include "screen/boxes.h"
#include "screen/screen_services.h"
#include "support/decimal_text.h"

namespace {

constexpr int PromptRow = 10;

// Whether the field means the same on both cards: the same text, the same
// amount, the same day. Bytes a text field holds past its end do not count.
bool SameValue(int field, const CardRecord& a, const CardRecord& b) {
  switch (FieldOf(field).Kind) {
    case KindReal: return FieldReal(field, a) == FieldReal(field, b);
    case KindDate: return FieldWord(field, a) == FieldWord(field, b);
    default: return FieldText(field, a) == FieldText(field, b);
  }
}

bool IsEmptyValue(int field, const CardRecord& card) {
  CardRecord empty;
  return SameValue(field, card, empty);
}

// The value as a message shows it: quoted, its letters as the card holds them.
std::string QuotedValue(int field, const CardRecord& card) {
  std::string quoted(1, '"');
  quoted += platform::Cp437ToUtf8(FieldText(field, card));
  quoted += '"';
  return quoted;
}

// "Equipment of 212 flagged cards"
std::string FieldOfFlagged(int field, uint32_t flagged) {
  return CsvColumnName(field) + " of " + CountOf(flagged, "flagged card", "flagged cards");
}

// Asks for the field and its value: false when the user gave up.
bool ChooseFieldAndValue(uint32_t flagged, int& field, CardRecord& model) {
  SaveScreenSlot(2);
  field =
      Pick_Card_Field(20, 2, 3, 18, "Set which field of the " + CountOf(flagged, "flagged card", "flagged cards") + "?",
                      1, 1, HelpPlace::SetFieldList);
  RestoreScreenSlot(2);
  const bool taken = field != 0 && Read_Card_Value(field, PromptRow, "Set " + FieldOfFlagged(field, flagged), model);
  RestoreScreenSlot(2);
  DisposeScreenSlot(2);
  return taken;
}

// What the closing line says when every flagged card held the value already.
std::string NothingSet(int field, uint32_t flagged, const CardRecord& model) {
  const std::string cards = flagged == 1 ? "The flagged card" : "The " + GroupedCount(flagged) + " flagged cards";
  const std::string verb = flagged == 1 ? " holds " : " hold ";
  if (IsEmptyValue(field, model)) return cards + verb + "no " + CsvColumnName(field) + " already; nothing was changed";
  return cards + verb + QuotedValue(field, model) + " in " + CsvColumnName(field) + " already; nothing was changed";
}

// "Set Equipment of 200 cards to "Leica M6"; 12 flagged cards held it already"
std::string Done(int field, uint32_t flagged, uint32_t changed, const CardRecord& model) {
  const bool empty = IsEmptyValue(field, model);
  std::string line = (empty ? "Emptied " : "Set ") + CsvColumnName(field) + " of " + CountOf(changed, "card", "cards");
  if (!empty) line += " to " + QuotedValue(field, model);
  if (changed < flagged)
    line += "; " + CountOf(flagged - changed, "flagged card", "flagged cards") + (empty ? " held none" : " held it") +
            " already";
  return line;
}

}  // namespace

void Set_Field_Of_Flagged() {
  const uint32_t count = CardCount();
  if (count == 0) return ClosingNoCards("change");
  if (RefusedAsReadOnly("no card was changed")) return;
  const uint32_t flagged = FlaggedCards();
  if (flagged == 0) return ShowClosingLine("No card is flagged; nothing was changed");

  int field = 0;
  CardRecord model;
  if (!ChooseFieldAndValue(flagged, field, model)) return;
  const std::string question = IsEmptyValue(field, model) ? "Empty " + FieldOfFlagged(field, flagged) + "? (Y/N)"
                                                          : "Set " + FieldOfFlagged(field, flagged) + " to " +
                                                                QuotedValue(field, model) + "? (Y/N)";
  if (AskYesNo(question, HelpPlace::SetFieldQuestion) != Answer::Yes) return;

  CardFileReplacement replacement;
  if (!BeginCardFileReplacement(replacement)) return;
  uint32_t changed = 0;
  CardRecord set;
  AppendChosenStoreCards(replacement, count, [&](uint32_t, const CardRecord& card) -> const CardRecord* {
    if (!IsCardFlagged(card) || SameValue(field, card, model)) return &card;
    ++changed;
    set = card;
    CopyField(field, model, set);
    return &set;
  });
  if (changed == 0) {
    AbandonCardFileReplacement(replacement);
    return ShowClosingLine(NothingSet(field, flagged, model));
  }
  if (CommitCardFileReplacement(replacement)) ShowReplacementDone(replacement, Done(field, flagged, changed, model));
}
