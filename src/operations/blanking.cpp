// Blanking: cards keep their place and record number but lose all their
// contents (every field empty, flag cleared, stamped today).
//
// Blanking throws contents away, so, like deleting, it builds the new cards
// beside the card file and puts them in its place (card_file_replacement.h):
// the cards as they were stay one step back in NAME.VQD~, and the closing line
// says so. A command that would change no byte leaves the file, and the
// backup kept before, as they are.
#include "operations/blanking.h"

#include <algorithm>
#include <string>

#include "card_screen/confirmations.h"
#include "core/card_record.h"
#include "core/card_store.h"
#include "operations/card_file_replacement.h"
#include "operations/closing_line.h"
#include "operations/current_card.h"
#include "platform/console.h"
#include "support/decimal_text.h"

namespace {

enum class Which { All, Flagged, Unflagged, Range };

struct BlankTest {
  Which kind;
  uint32_t from = 0, to = 0;  // Range: the numbers blanked, both included
};

bool Blanks(const BlankTest& t, uint32_t n, const CardRecord& card) {
  switch (t.kind) {
    case Which::All: return true;
    case Which::Flagged: return IsCardFlagged(card);
    case Which::Unflagged: return !IsCardFlagged(card);
    case Which::Range: return n >= t.from && n <= t.to;
  }
  return false;
}

// What the closing line says when the test picks no card, or only cards
// that are blank already.
std::string NothingBlanked(const BlankTest& t, uint32_t picked) {
  if (picked == 0)
    return t.kind == Which::Flagged ? "No card is flagged; nothing was blanked"
                                    : "Every card is flagged; nothing was blanked";
  if (t.kind == Which::Range && t.from == t.to) return "Card " + std::to_string(t.from) + " was blank already";
  return (picked == 1 ? std::string("The card was") : "The " + CountOf(picked, "card", "cards") + " were") +
         " blank already; nothing was changed";
}

// Builds the new file: every card the test picks as a blank card, the others
// as they are, then blank cards up to `growTo` (a range past the last card);
// and puts it in place. The closing line says how many cards were blanked, or
// `range` when there is one.
void BlankCards(const BlankTest& test, const std::string& range = "", uint32_t growTo = 0) {
  const uint32_t count = CardCount();
  if (count == 0 && growTo == 0) return ClosingNoCards("blank");
  CardRecord blank;
  BlankCard(blank);
  CardFileReplacement replacement;
  if (!BeginCardFileReplacement(replacement)) return;
  bool changed = growTo > count;
  uint32_t picked = 0;
  AppendChosenStoreCards(replacement, count, [&](uint32_t n, const CardRecord& card) -> const CardRecord* {
    if (!Blanks(test, n, card)) return &card;
    ++picked;
    if (card == blank) return &card;
    changed = true;
    return &blank;
  });
  for (uint32_t n = count; n < growTo; ++n) {
    AppendReplacementCard(replacement, blank);
    platform::PresentThrottled();
  }
  if (!changed) {
    AbandonCardFileReplacement(replacement);
    return ShowClosingLine(NothingBlanked(test, picked));
  }
  if (CommitCardFileReplacement(replacement))
    ShowReplacementDone(replacement, range.empty() ? "Blanked " + CardsText(picked) : range);
}

// A command that blanks: refused at once on a card file that may only be read.
bool MayBlank() { return CardCount() == 0 || !RefusedAsReadOnly("no card was blanked"); }

}  // namespace

void Blank_All() {
  if (MayBlank()) BlankCards({Which::All});
}

void Blank_Range() {
  const uint16_t count = CardCount();
  if (count == 0) return ClosingNoCards("blank");
  if (!MayBlank()) return;
  uint16_t from = 0, to = static_cast<uint16_t>(count - 1);
  if (!AskRange("Blank From:", "Blank To:", from, to)) return;
  // A range past the last card grows the file with blank cards, up to the
  // largest file of 65,535 cards.
  const uint32_t first = std::min(from, to);
  const uint32_t last = std::min<uint32_t>(std::max(from, to), LastCardNumber);
  if (first > last) return;
  BlankCards({Which::Range, first, last}, "Blanked cards " + std::to_string(first) + " to " + std::to_string(last),
             last + 1);
}

void Blank_Flagged() {
  if (MayBlank()) BlankCards({Which::Flagged});
}

void Blank_Unflagged() {
  if (MayBlank()) BlankCards({Which::Unflagged});
}

// The place of a new card is already empty; blanking it adds no card.
void Blank_Current() {
  const uint32_t n = CurrentCard();
  if (n >= CardCount()) return ShowClosingLine(NoCardAt(n, "blank"));
  if (MayBlank()) BlankCards({Which::Range, n, n}, "Blanked card " + std::to_string(n));
}
