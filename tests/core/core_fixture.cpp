/*
 * Runs the core tests against a fixed date with the card screen units started, and passes cards to
 * and from the store as whole files of raw records. OpenCards writes a file before the store opens
 * it, and CardsOnFile flushes the store before splitting the file back into records.
 */
#include "core_fixture.h"

#include <algorithm>

#include "core/card_store.h"
#include "fields/dialog_settings.h"
#include "platform/clock.h"
#include "support/dates.h"
#include "unit_start_ups.h"

void CoreTest::SetUp() {
  HeadlessTest::SetUp();
  platform::SetFixedToday(2026, 12, 22);
  StartUnits();
  AdjustDialogSettings();
}

void CoreTest::StartUnits() { StartCardScreenUnits(); }

void CoreTest::TearDown() {
  CloseStore();
  HeadlessTest::TearDown();
}

// Must stay the same day that SetUp fixes.
JulianDay CoreTest::Today() { return DateTextToDay("12/22/2026", 2); }

CardRecord CoreTest::Card(const std::string& title, JulianDay stamp) {
  CardRecord card;
  // Low byte first: day 36524 (0x8EAC) is stored as AC 8E.
  card.bytes[StampOffset] = static_cast<uint8_t>(stamp & 0xFF);
  card.bytes[StampOffset + 1] = static_cast<uint8_t>(stamp >> 8);
  if (!title.empty()) PutFieldText(1, title, card);
  return card;
}

void CoreTest::OpenCards(const std::string& name, const std::vector<CardRecord>& cards) {
  std::string bytes;
  for (const CardRecord& card : cards) bytes.append(card.bytes.begin(), card.bytes.end());
  WriteFileBytes(name, bytes);
  OpenStore(name);
}

std::string CoreTest::FileBytesAfterFlush(const std::string& name) {
  FlushStore();
  return ReadFileBytes(name);
}

std::vector<CardRecord> CoreTest::CardsOnFile(const std::string& name) {
  const std::string bytes = FileBytesAfterFlush(name);
  // The division drops a partial last card, which the check after the loop reports.
  std::vector<CardRecord> cards(bytes.size() / CardRecordSize);
  for (size_t i = 0; i < cards.size(); ++i)
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(i * CardRecordSize), CardRecordSize,
                cards[i].bytes.begin());
  EXPECT_EQ(bytes.size() % CardRecordSize, 0u) << name << " is not a whole number of cards";
  return cards;
}
