// A clean program for the card operations' tests: every unit started with the
// dialog settings of the running program, today fixed, the printer pointed at
// a file, and helpers that build card files and read them back byte by byte.
#pragma once
#include <string>
#include <vector>

#include "core/card_record.h"
#include "headless_test.h"

struct CardSpec {
  std::string title, subject;
  double value = 0;
  JulianDay date = 0;
  bool flagged = false;
  JulianDay stamp = 40000;
  bool blank = false;  // no field filled in (the flag and stamp still apply)
};

class CardOpsTest : public HeadlessTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // 22 December 2026, the day every test runs on.
  static JulianDay Today();
  static CardRecord Card(const CardSpec& spec);
  // n cards titled "Card 0", "Card 1", ...
  static std::vector<CardRecord> NumberedCards(int n);

  // Writes the cards as CARDS.VQD in the test directory and opens it.
  void OpenCards(const std::vector<CardRecord>& cards);
  // The cards on file, after the store has written out what it holds.
  std::vector<CardRecord> CardsOnFile() const;
  std::string CardFilePath() const;
  bool TempFileExists() const;
  // What the printer received.
  std::string Printed() const;
  std::string PrinterFile() const;

  static std::string Title(const CardRecord& card) { return FieldText(1, card); }
  static std::vector<std::string> Titles(const std::vector<CardRecord>& cards);
  static std::vector<int> FlaggedNumbers(const std::vector<CardRecord>& cards);
};
