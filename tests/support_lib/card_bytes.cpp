/*
 * Turns lists of cards into raw bytes and back by laying the records end to end and cutting at
 * multiples of CardRecordSize.
 */
#include "card_bytes.h"

#include <algorithm>

#include "file_bytes.h"

std::string CardFileBytes(std::span<const CardRecord> cards) {
  std::string bytes;
  bytes.reserve(cards.size() * CardRecordSize);
  for (const CardRecord& c : cards) bytes.append(c.bytes.begin(), c.bytes.end());
  return bytes;
}

std::vector<CardRecord> CardsOfBytes(const std::string& bytes) {
  // The division rounds down, which drops a partial card and keeps the copies below inside the
  // bytes.
  std::vector<CardRecord> cards(bytes.size() / CardRecordSize);
  for (size_t i = 0; i < cards.size(); ++i)
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(i * CardRecordSize), CardRecordSize,
                cards[i].bytes.begin());
  return cards;
}

std::vector<CardRecord> CardsInFile(const std::filesystem::path& path) { return CardsOfBytes(ReadFileBytes(path)); }
