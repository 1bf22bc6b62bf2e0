// The base of the tests that run the program's card commands: the units up
// to the card screen started (a fixture starts more where its tests run
// them), the dialog settings of the running program, today fixed, and helpers
// that build card files byte by byte and read them back.
#pragma once
#include <concepts>
#include <string>
#include <vector>

#include "card_bytes.h"
#include "core/card_record.h"
#include "headless_test.h"

struct CardSpec {
  std::string title, subject, description;
  double value = 0;
  JulianDay date = 0;
  bool flagged = false;
  JulianDay stamp = 40000;
  bool blank = false;  // no field filled in (the flag and stamp still apply)
};

class CardFileTest : public HeadlessTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The units the tests use, by default those below the operations; the
  // dialog settings follow.
  virtual void StartUnits();

  // 22 December 2026, the day every test runs on.
  static JulianDay Today();
  static CardRecord Card(const CardSpec& spec);
  // A card of the given stamp with a Title (empty: none). A template, so that
  // Card({.title = ...}) can only mean the other.
  template <std::convertible_to<std::string> Text>
  static CardRecord Card(const Text& title, JulianDay stamp = 40000) {
    return Card(CardSpec{.title = title, .stamp = stamp});
  }
  // n cards titled "Card 0", "Card 1", ...
  static std::vector<CardRecord> NumberedCards(int n);

  // Writes the cards as a card file and opens it as the store's file (the
  // file open before is closed first); without a name, CARDS.VQD in the
  // test directory.
  void OpenCards(const std::string& name, const std::vector<CardRecord>& cards);
  void OpenCards(const std::vector<CardRecord>& cards) { OpenCards(CardFilePath(), cards); }
  std::string CardFilePath() const;
  // The bytes and the cards of a file, written out by the store first.
  static std::string FileBytesAfterFlush(const std::string& name);
  static std::vector<CardRecord> CardsOnFile(const std::string& name);
  std::vector<CardRecord> CardsOnFile() const { return CardsOnFile(CardFilePath()); }

  static std::string Title(const CardRecord& card) { return FieldText(1, card); }
  static std::vector<std::string> Titles(const std::vector<CardRecord>& cards);
  static std::vector<int> FlaggedNumbers(const std::vector<CardRecord>& cards);
};
