// A clean program for the card operations' tests (CardFileTest, to which a
// test adds the units of the operations it runs), with the current card of the
// Current commands and the printer pointed at a file of the test directory.
#pragma once
#include <string>

#include "card_file_test.h"
#include "operations/closing_line.h"
#include "operations/printing.h"
#include "platform/printer.h"
#include "unit_start_ups.h"

class CardOpsTest : public CardFileTest {
 protected:
  void SetUp() override;
  void TearDown() override;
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

  // Runs the command as the main loop runs it, over the keys, which it must
  // use up; the closing line it left ("" none).
  template <class F>
  std::string RunOverKeys(F&& command, std::initializer_list<std::string_view> keys);
  // Whether a message box showed exactly this text at a key wait (with
  // console.keepScreens set).
  bool MessageShown(const std::string& message) const {
    for (const auto& m : MessagesShown())
      if (m == message) return true;
    return false;
  }

  // True when a temporary file of a replacement (under its own name or one
  // with a random ending), or a version of a card file it kept, is left in
  // the test directory.
  bool TempFileExists() const;
  // What the printer received.
  std::string Printed() const;
  std::string PrinterFile() const;
};

// Runs a command as the main loop runs it, and returns the closing line it
// left for the loop to show ("" when it left none); the line is not shown.
template <class F>
std::string ClosingLineOf(F&& command) {
  {
    ClosingLineAfterRedraw later;
    command();
  }
  std::string line = std::move(ClosingLine.pending);
  ClosingLine.pending.clear();
  return line;
}

template <class F>
std::string CardOpsTest::RunOverKeys(F&& command, std::initializer_list<std::string_view> keys) {
  Type(keys);
  std::string line = ClosingLineOf(command);
  EXPECT_EQ(console.KeysLeft(), 0u) << "the command ended before its last key";
  console.ClearKeys();
  return line;
}
