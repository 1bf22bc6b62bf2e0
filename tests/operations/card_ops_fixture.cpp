#include "card_ops_fixture.h"

#include <cstdlib>

#include "core/card_store.h"
#include "fields/dialog_settings.h"
#include "operations/card_file_replacement.h"
#include "operations/current_card.h"
#include "platform/clock.h"
#include "platform/file_replacement.h"
#include "support/dates.h"

void CardOpsTest::SetUp() {
  HeadlessTest::SetUp();
  platform::SetFixedToday(2026, 12, 22);
  StartUnits();
  AdjustDialogSettings();
  currentCard = 0;
  SetCurrentCardHook([] { return currentCard; });
}

void CardOpsTest::TearDown() {
  CloseStore();
  platform::SetReplacementFaultHook(nullptr);
  SetCurrentCardHook(nullptr);
  HeadlessTest::TearDown();
}

JulianDay CardOpsTest::Today() { return DateTextToDay("12/22/2026", 2); }

CardRecord CardOpsTest::Card(const CardSpec& s) {
  CardRecord c;
  BlankCard(c);
  if (!s.blank) {
    PutFieldText(1, s.title, c);
    PutFieldText(2, s.subject, c);
    PutFieldReal(6, s.value, c);
    PutFieldWord(8, s.date, c);
  }
  if (s.flagged) SetCardFlag(c);
  c.bytes[StampOffset] = static_cast<uint8_t>(s.stamp & 0xFF);
  c.bytes[StampOffset + 1] = static_cast<uint8_t>(s.stamp >> 8);
  return c;
}

std::vector<CardRecord> CardOpsTest::NumberedCards(int n) {
  std::vector<CardRecord> cards;
  for (int i = 0; i < n; ++i) cards.push_back(Card({.title = "Card " + std::to_string(i)}));
  return cards;
}

std::string CardOpsTest::CardFilePath() const { return (tempDir / "CARDS.VQD").string(); }

void CardOpsTest::OpenCards(const std::vector<CardRecord>& cards) {
  CloseStore();
  std::string bytes;
  for (const auto& c : cards) bytes.append(reinterpret_cast<const char*>(c.bytes.data()), CardRecordSize);
  WriteFileBytes(CardFilePath(), bytes);
  OpenStore(CardFilePath());
}

std::vector<CardRecord> CardOpsTest::CardsOnFile() const {
  FlushStore();
  const std::string bytes = ReadFileBytes(CardFilePath());
  EXPECT_EQ(bytes.size() % CardRecordSize, 0u) << "the card file holds a partial card";
  std::vector<CardRecord> out;
  for (size_t off = 0; off + CardRecordSize <= bytes.size(); off += CardRecordSize) {
    CardRecord c;
    std::copy(bytes.begin() + off, bytes.begin() + off + CardRecordSize, c.bytes.begin());
    out.push_back(c);
  }
  return out;
}

bool CardOpsTest::TempFileExists() const { return std::filesystem::exists(tempDir / ReplacementTempName); }

std::string CardOpsTest::PrinterFile() const { return (tempDir / "printer.txt").string(); }

std::string CardOpsTest::Printed() const {
  return std::filesystem::exists(PrinterFile()) ? ReadFileBytes(PrinterFile()) : std::string();
}

std::vector<std::string> CardOpsTest::Titles(const std::vector<CardRecord>& cards) {
  std::vector<std::string> out;
  for (const auto& c : cards) out.push_back(Title(c));
  return out;
}

std::vector<int> CardOpsTest::FlaggedNumbers(const std::vector<CardRecord>& cards) {
  std::vector<int> out;
  for (size_t i = 0; i < cards.size(); ++i)
    if (IsCardFlagged(cards[i])) out.push_back(static_cast<int>(i));
  return out;
}
