#include "operations/value_counts.h"

#include <string>

#include "core/card_record.h"
#include "core/card_store.h"
#include "menus/scrolling_list.h"
#include "operations/closing_line.h"
#include "operations/csv_rows.h"
#include "operations/field_pick.h"
#include "operations/value_tally.h"
#include "platform/console.h"
#include "screen/boxes.h"
#include "screen/fw.h"
#include "screen/screen_services.h"
#include "screen/screenio.h"
#include "screen/text_utils.h"
#include "support/decimal_text.h"

namespace {

constexpr int Left = 2, Right = 79, Top = 2;
constexpr int HeadRow = Top + 3;  // the column heads; the list's frame row
constexpr int ListRows = 15;
constexpr int HintRow = HeadRow + ListRows + 1, Bottom = HintRow + 1;
constexpr int CountWidth = 7;  // "65,535" and a blank
constexpr int NameAt = CountWidth + 2;

std::string LineText(const TallyLine& line) {
  return AlignRight(GroupedCount(line.cards), CountWidth, ' ') + "  " + std::string(line.shown);
}

void DrawWindow(const ValueTally& t) {
  FramedWindow(Left, Top, Right, Bottom, 2);
  FullScreenWindow();
  const std::string title =
      std::string(" ") + CsvColumnName(t.field) + ": " + CountOf(t.lines.size(), "value", "values") + " ";
  FWWrite(title, Top, Left + (Right - Left + 1 - static_cast<int>(title.size())) / 2, AccentColour);
  FWWrite(CountOf(t.cards, "card", "cards") + ": " + GroupedCount(t.blank) + " blank, " + GroupedCount(t.flagged) +
              " flagged",
          Top + 1, Left + 2, TextColour);
  FWWrite("Value " + DollarText(t.valueCents) + " in all, " + DollarText(t.flaggedCents) + " of the flagged cards",
          Top + 2, Left + 2, TextColour);
  FWWrite(AlignRight("Cards", CountWidth, ' ') + "  " + CsvColumnName(t.field), HeadRow, Left + 1, AccentColour);
  FWWrite("Enter: flag the cards of the line   Esc: leave   F1: help", HintRow, Left + 2, FrameAttribute);
}

// Flags the cards of the line, and with `clear` unflags every other card;
// a card whose flag stays as it was is not written. The closing line.
std::string FlagCardsOfLine(int field, const TallyLine& line, bool clear) {
  const uint16_t count = CardCount();
  uint32_t flagged = 0, unflagged = 0;
  CardRecord card;
  for (uint32_t i = 0; i < count; ++i) {
    const auto n = static_cast<uint16_t>(i);
    ReadCard(n, card);
    const CardRecord before = card;
    if (CardIsInLine(field, line, card)) {
      ++flagged;
      SetCardFlag(card);
    } else if (clear && IsCardFlagged(card)) {
      ++unflagged;
      ClearCardFlag(card);
    }
    if (card != before) WriteCard(n, card);
    platform::PresentThrottled();
  }
  std::string done = "Flagged " + GroupedCount(flagged) + " of " + CountOf(count, "card", "cards") + " (" +
                     LineDescription(field, line) + ")";
  if (unflagged != 0) done += "; unflagged " + CountOf(unflagged, "other card", "other cards");
  return done;
}

}  // namespace

void Count_Values() {
  if (CardCount() == 0) return ClosingNoCards("count");
  SaveScreenSlot(2);
  const int field = Pick_Card_Field(20, 2, 3, 18, "Count the values of which field?", 1, 1, HelpPlace::CountFieldList);
  RestoreScreenSlot(2);
  if (field == 0) {
    DisposeScreenSlot(2);
    return;
  }
  const ValueTally tally = Tally_Field_Values(field);
  if (tally.lines.empty()) {
    DisposeScreenSlot(2);
    return ShowClosingLine("Every card is blank; there are no values to count");
  }

  ScrollingList list;
  list.x = Left;
  list.y = HeadRow;
  list.width = Right - Left - 1;
  list.rows = ListRows;
  list.count = static_cast<int>(tally.lines.size());
  list.text = [&](int line) { return LineText(tally.lines[static_cast<size_t>(line - 1)]); };
  list.nameAt = NameAt;
  list.help = ValueCountsHelpPage();
  ScrollPosition at;
  for (;;) {
    DrawWindow(tally);
    const int chosen = Pick_From_Scrolling_List(list, at);
    if (chosen == 0) break;
    const TallyLine& line = tally.lines[static_cast<size_t>(chosen - 1)];
    if (IsStoreReadOnly()) {
      RestoreScreenSlot(2);
      DisposeScreenSlot(2);
      RefusedAsReadOnly("no card was flagged");
      return;
    }
    Answer clear = Answer::No;
    if (const uint32_t others = tally.flagged - line.flagged; others != 0) {
      clear = AskYesNo("Unflag the " + CountOf(others, "other flagged card", "other flagged cards") + " first? (Y/N)",
                       HelpPlace::UnflagOthersQuestion);
      if (clear == Answer::Cancel) continue;
    }
    RestoreScreenSlot(2);
    DisposeScreenSlot(2);
    return ShowClosingLine(FlagCardsOfLine(field, line, clear == Answer::Yes));
  }
  RestoreScreenSlot(2);
  DisposeScreenSlot(2);
}

HelpPage ValueCountsHelpPage() {
  return {"Keys of the values",
          {{
              {"Up, Down", "move the highlight"},
              {"PgUp, PgDn", "a window of lines up or down"},
              {"Home, End", "the first or the last line"},
              {"letter", "the next value that starts with it"},
              {"Enter", "flag the cards of the line (asks first"},
              {"", "whether to unflag the other cards)"},
              {"Esc", "leave: no flag is changed"},
              {"F1", "this help"},
          }},
          "Harbour and harbour are one line; a Date counts by year, a Value by range."};
}
