// Deleting and optimizing: the cards to keep are copied, in their order, into a
// new card file that then takes the old one's place (card_file_replacement.h).
// The kept cards close up, so their record numbers change.
#include "operations/deleting.h"

#include <algorithm>
#include <string>

#include "card_screen/confirmations.h"
#include "core/card_record.h"
#include "core/card_store.h"
#include "operations/card_file_replacement.h"
#include "operations/closing_line.h"
#include "platform/console.h"
#include "screen/boxes.h"

namespace {

enum class Keep { NotBlank, NotFlagged, Flagged, OutsideRange, AllBut };

struct KeepTest {
  Keep kind;
  uint32_t from = 0, to = 0;  // OutsideRange: the removed numbers; AllBut: from
};

// Whether the test needs the card's contents, or decides by number alone.
bool ReadsCard(const KeepTest& t) { return t.kind != Keep::OutsideRange && t.kind != Keep::AllBut; }

bool KeepsCard(const KeepTest& t, const CardRecord& card) {
  switch (t.kind) {
    case Keep::NotBlank: return !IsBlankCard(card);
    case Keep::NotFlagged: return !IsCardFlagged(card);
    case Keep::Flagged: return IsCardFlagged(card);
    default: return true;
  }
}

// What the closing line says when the test removes no card.
std::string NothingRemoved(const KeepTest& t) {
  switch (t.kind) {
    case Keep::NotBlank: return "There is no blank card; nothing was removed";
    case Keep::NotFlagged: return "No card is flagged; nothing was deleted";
    case Keep::Flagged: return "Every card is flagged; nothing was deleted";
    default: break;
  }
  return EmptyRangeLine(t.from, t.to, "nothing was deleted");
}

// Shows the working message, builds the new file of the kept cards and puts it
// in place, and says how many cards went and where the previous cards are
// kept. When no card would be removed the card file is left as it is.
void RemoveCards(const std::string& workingMessage, const KeepTest& test) {
  ShowMessageBox(workingMessage, false);
  CardFileReplacement replacement;
  if (!BeginCardFileReplacement(replacement)) return;
  const uint32_t count = CardCount();
  uint32_t removed = 0;
  if (!ReadsCard(test)) {
    // The kept cards are the numbers before and after those removed (none
    // for a range that ends before it begins or begins past the last card).
    const uint32_t from = test.from, to = test.kind == Keep::AllBut ? test.from : test.to;
    if (from > to || from >= count) {
      AppendStoreCards(replacement, 0, count);
    } else {
      const uint32_t last = std::min(to, count - 1);
      AppendStoreCards(replacement, 0, from);
      AppendStoreCards(replacement, last + 1, count - (last + 1));
      removed = last + 1 - from;
    }
  } else {
    AppendChosenStoreCards(replacement, count, [&](uint32_t, const CardRecord& card) -> const CardRecord* {
      if (KeepsCard(test, card)) return &card;
      ++removed;
      return nullptr;
    });
  }
  if (removed == 0) {
    AbandonCardFileReplacement(replacement);
    return ShowClosingLine(NothingRemoved(test));
  }
  if (!CommitCardFileReplacement(replacement)) return;
  ShowReplacementDone(replacement, test.kind == Keep::NotBlank ? "Removed " + CardsText(removed, "blank card")
                                                               : "Deleted " + CardsText(removed));
}

}  // namespace

// Every command first: nothing to remove on an empty file, and nothing may
// be removed from one that may only be read. False when the command ends.
bool MayRemove(const char* notDone) {
  if (CardCount() == 0) {
    ClosingNoCards("delete");
    return false;
  }
  return !RefusedAsReadOnly(notDone);
}

void Optimize_Cards() {
  if (!MayRemove("no card was removed")) return;
  if (!AreYouSureAbout("Erase Blank Cards")) return;
  RemoveCards("Optimizing " + StoreFileName(), {Keep::NotBlank});
}

void Delete_Range() {
  if (!MayRemove("no card was deleted")) return;
  uint16_t from = 0, to = static_cast<uint16_t>(CardCount() - 1);
  if (!AskRange("Delete From", "Delete To", from, to)) return;
  if (!AreYouSure()) return;
  RemoveCards("Deleting Range", {Keep::OutsideRange, from, to});
}

void Delete_Flagged() {
  if (!MayRemove("no card was deleted")) return;
  if (!AreYouSureAbout("Delete Flagged Entries")) return;
  RemoveCards("Deleting Flagged Entries", {Keep::NotFlagged});
}

void Delete_Unflagged() {
  if (!MayRemove("no card was deleted")) return;
  if (!AreYouSureAbout("Delete Unflagged Entries")) return;
  RemoveCards("Deleting Unflagged Entries", {Keep::Flagged});
}

// The place of a new card (at or past the end) holds no card to delete.
void Delete_Current(uint16_t n) {
  if (n >= CardCount()) return ShowClosingLine(NoCardAt(n, "delete"));
  if (RefusedAsReadOnly("card " + std::to_string(n) + " was not deleted")) return;
  if (!AreYouSureAbout("Delete Current Record")) return;
  RemoveCards("Deleting Current Record", {Keep::AllBut, n});
}
