/*
 * Sets up the store, the units and a fixed day for each test, and builds cards whose bytes go to a
 * file that the store then opens. Reading back goes through a flush first, so the file shows what
 * the store still held in memory.
 */
#include "card_file_test.h"

#include "core/card_store.h"
#include "fields/dialog_settings.h"
#include "platform/clock.h"
#include "support/dates.h"
#include "unit_start_ups.h"

void CardFileTest::SetUp() {
  HeadlessTest::SetUp();
  // The day is fixed before the units start, so start-up code that asks for today gets it too.
  // Today() must name the same date.
  platform::SetFixedToday(2026, 12, 22);
  StartUnits();
  AdjustDialogSettings();
}

void CardFileTest::StartUnits() { StartCardScreenUnits(); }

void CardFileTest::TearDown() {
  CloseStore();
  HeadlessTest::TearDown();
}

JulianDay CardFileTest::Today() { return DateTextToDay("12/22/2026", 2); }

CardRecord CardFileTest::Card(const CardSpec& s) {
  CardRecord c;
  if (!s.blank) {
    PutFieldText(1, s.title, c);
    PutFieldText(2, s.subject, c);
    PutFieldText(3, s.description, c);
    PutFieldReal(6, s.value, c);
    PutFieldWord(8, s.date, c);
  }
  if (s.flagged) SetCardFlag(c);
  // The stamp is stored low byte first: 40000 is 0x9C40, so 0x40 comes before 0x9C.
  c.bytes[StampOffset] = static_cast<uint8_t>(s.stamp & 0xFF);
  c.bytes[StampOffset + 1] = static_cast<uint8_t>(s.stamp >> 8);
  return c;
}

std::vector<CardRecord> CardFileTest::NumberedCards(int n) {
  std::vector<CardRecord> cards;
  for (int i = 0; i < n; ++i) cards.push_back(Card({.title = "Card " + std::to_string(i)}));
  return cards;
}

std::string CardFileTest::CardFilePath() const { return (tempDir / "CARDS.VQD").string(); }

void CardFileTest::OpenCards(const std::string& name, const std::vector<CardRecord>& cards) {
  CloseStore();
  WriteFileBytes(name, CardFileBytes(cards));
  OpenStore(name);
}

std::string CardFileTest::FileBytesAfterFlush(const std::string& name) {
  FlushStore();
  return ReadFileBytes(name);
}

std::vector<CardRecord> CardFileTest::CardsOnFile(const std::string& name) {
  const std::string bytes = FileBytesAfterFlush(name);
  // Checked here because CardsOfBytes drops a partial card without a word.
  EXPECT_EQ(bytes.size() % CardRecordSize, 0u) << name << " holds a partial card";
  return CardsOfBytes(bytes);
}

std::vector<std::string> CardFileTest::Titles(const std::vector<CardRecord>& cards) {
  std::vector<std::string> out;
  for (const auto& c : cards) out.push_back(Title(c));
  return out;
}

std::vector<int> CardFileTest::FlaggedNumbers(const std::vector<CardRecord>& cards) {
  std::vector<int> out;
  for (size_t i = 0; i < cards.size(); ++i)
    if (IsCardFlagged(cards[i])) out.push_back(static_cast<int>(i));
  return out;
}
