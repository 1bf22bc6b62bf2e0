// The order Sort puts cards in, as one key per card made once and compared
// byte by byte. A card's key holds, for each field of the priority list, its
// text folded by the letter table (case and accents aside, ß as ss) followed
// by a 0, which no code folds to; or its value or day as a number, most
// significant byte first. Cards of the same key (the same on every field when
// folded) are then ordered by their own bytes, field by field of the list (a
// text as it is, the shorter first; a value or date as it is stored), and
// cards the same in every such byte by their record numbers.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/mapped_memory.h"

class CardSortKeys {
 public:
  // order: the priority list, eleven field numbers. False when the system
  // has no room for the keys of count cards.
  bool Reserve(uint32_t count, const uint8_t order[11]);
  // Adds the key of record n (a card that is not blank).
  void Add(const uint8_t* record, uint16_t n);
  // The record numbers added, in the order of their cards; records holds the
  // file's records by record number, for the cards whose keys are the same.
  // The keys' memory goes back to the system.
  std::vector<uint16_t> Sorted(const uint8_t* records);

 private:
  // A card to sort: the first eight bytes of its key as a number, so that
  // most comparisons end without reaching the key, and where its key is.
  struct Entry {
    uint64_t head;
    uint32_t at;
    uint16_t length;
    uint16_t n;
  };
  uint64_t HeadAt(const Entry& e, size_t depth) const;
  void SortRun(Entry* first, Entry* last, size_t depth, const uint8_t* records);

  uint8_t order_[11] = {};
  platform::PageBlock keys_;
  size_t used_ = 0;
  std::vector<Entry> entries_;
};
