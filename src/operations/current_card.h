// The current card the Current commands act on. The main loop owns the number;
// it sets the hook at start-up so that the operations can read it.
#pragma once
#include <cstdint>

using CurrentCardHook = uint16_t (*)();
void SetCurrentCardHook(CurrentCardHook hook);
// The current card's record number; without a hook, a number past every card,
// so that a Current command finds no card to act on.
uint16_t CurrentCard();
