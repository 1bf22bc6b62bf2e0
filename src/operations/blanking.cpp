// Blanking: cards keep their place and record number but lose all their
// contents (every field empty, flag cleared, stamped today).
#include "operations/blanking.h"

#include <algorithm>
#include <string>

#include "core/card_record.h"
#include "core/card_screen/confirmations.h"
#include "core/card_store.h"
#include "operations/card_file_replacement.h"
#include "operations/current_card.h"
#include "platform/console.h"

namespace {

// Blanks every card whose flag is `flagged`.
void BlankWhereFlagIs(bool flagged) {
  CardRecord card;
  const uint16_t count = CardCount();
  for (uint32_t n = 0; n < count; ++n) {
    if (IsFlaggedAt(static_cast<uint16_t>(n), card) == flagged) Blank_At(static_cast<uint16_t>(n));
    platform::PresentThrottled();
  }
}

}  // namespace

void Blank_At(uint16_t n) {
  CardRecord card;
  BlankCard(card);
  WriteCard(n, card);
}

void Blank_All() {
  // One blank card serves them all: the stamp is today's for every one.
  CardRecord card;
  BlankCard(card);
  const uint16_t count = CardCount();
  for (uint32_t n = 0; n < count; ++n) {
    WriteCard(static_cast<uint16_t>(n), card);
    platform::PresentThrottled();
  }
}

void Blank_Range() {
  const uint16_t count = CardCount();
  if (count == 0) return;
  uint16_t from = 0, to = static_cast<uint16_t>(count - 1);
  AskRange("Blank From:", "Blank To:", from, to);
  if (RangeCancelled) return;
  // A range past the last card grows the file with blank cards, up to the
  // largest file of 65,535 cards.
  const uint32_t first = std::min(from, to);
  const uint32_t last = std::min<uint32_t>(std::max(from, to), LastCardNumber);
  if (first > last) return;
  CardRecord card;
  BlankCard(card);
  if (last < count) {
    for (uint32_t n = first; n <= last; ++n) {
      WriteCard(static_cast<uint16_t>(n), card);
      platform::PresentThrottled();
    }
    return;
  }
  // The file grows: the new file (the cards before the range, then blank
  // cards up to the end of the range) replaces the old one in one step, so
  // that a full disk or a kill leaves the old file or the whole new one.
  CardFileReplacement replacement;
  if (!BeginCardFileReplacement(replacement)) return;
  const uint32_t kept = std::min(first, uint32_t{count});
  AppendStoreCards(replacement, 0, kept);
  for (uint32_t n = kept; n <= last; ++n) {
    AppendReplacementCard(replacement, card);
    platform::PresentThrottled();
  }
  if (CommitCardFileReplacement(replacement))
    ShowReplacementDone(replacement, "Blanked cards " + std::to_string(first) + " to " + std::to_string(last));
}

void Blank_Flagged() { BlankWhereFlagIs(true); }

void Blank_Unflagged() { BlankWhereFlagIs(false); }

// The place of a new card is already empty; blanking it adds no card.
void Blank_Current() {
  const uint16_t n = CurrentCard();
  if (n >= CardCount()) return;
  Blank_At(n);
}
