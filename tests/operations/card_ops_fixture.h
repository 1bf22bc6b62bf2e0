// A clean program for the card operations' tests: the units below the
// operations started with the dialog settings of the running program (a test
// adds the units of the operations it runs), today fixed, the current card of
// the Current commands, and helpers that build card files and read them back
// byte by byte.
#pragma once
#include <string>
#include <vector>

#include "core/card_record.h"
#include "headless_test.h"
#include "operations/printing.h"
#include "platform/printer.h"
#include "unit_start_ups.h"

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
  // The units the tests use, by default those below the operations; the
  // dialog settings follow.
  virtual void StartUnits() { StartCardScreenUnits(); }
  // The printing unit, the printer pointed at PrinterFile().
  void StartPrinting() {
    PrintingStartUp();
    platform::SetPrinterDestination(PrinterFile());
  }
  // The units of every operation, the printer pointed at PrinterFile().
  void StartEveryOperation() {
    StartOperationUnits();
    platform::SetPrinterDestination(PrinterFile());
  }

  // The record number the Current commands act on.
  static inline uint16_t currentCard = 0;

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
