// A search over the cards of the file, on every core at once, ending as a
// search card by card in ascending order would: at the first card that
// holds the key, or is blank (when only that one is wanted), or the first
// card a pattern ran too long on. Esc typed ahead of a long search stops it. The cards are
// read from the file as FlushStore leaves it; the search changes nothing.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "operations/field_search.h"

struct SearchRun {
  enum End : uint8_t {
    Finished,  // every card wanted was searched
    Stopped,   // Esc stopped it
    TooLong,   // a pattern ran past its limit on card `card`, field `field`
  };
  End end = Finished;
  // Finished, looking for the first card: the card found (CardCount when
  // none was) and the field of it that matched. TooLong: where the pattern
  // ran too long.
  uint32_t card = 0;
  int field = 0;
};

// Shows how far a search has come (a card number); called on this thread now and then.
using SearchProgress = std::function<void(uint32_t card)>;

// The first card from `from` on that holds the key.
SearchRun FindFirstCard(const CardSearch& search, uint32_t from);
// Every card: matched[n] is 1 where card n holds the key, 0 where it does
// not (and for the cards not searched when the search did not finish).
SearchRun FindEveryCard(const CardSearch& search, std::vector<uint8_t>& matched, const SearchProgress& progress);
// The first blank card (IsBlankCard) from `from` on.
SearchRun FindFirstBlankCard(uint32_t from);
