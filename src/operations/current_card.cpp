/*
 * Calls the hook afresh each time, so no copy of the number can go stale.
 */
#include "operations/current_card.h"

#include "core/card_store.h"

namespace {

CurrentCardHook currentCard = nullptr;

}  // namespace

void SetCurrentCardHook(CurrentCardHook hook) { currentCard = hook; }

uint16_t CurrentCard() { return currentCard ? currentCard() : static_cast<uint16_t>(MaxCardCount); }
