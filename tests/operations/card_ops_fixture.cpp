/*
 * Gives each test of the card operations card 0 as its current card, and closes the store and
 * removes the hooks before the base fixture ends.
 */
#include "card_ops_fixture.h"

#include "operations/card_file_replacement.h"
#include "operations/current_card.h"
#include "platform/file_replacement.h"

void CardOpsTest::SetUp() {
  CardFileTest::SetUp();
  currentCard = 0;
  SetCurrentCardHook([] { return currentCard; });
}

void CardOpsTest::TearDown() {
  CloseStore();
  platform::SetReplacementFaultHook(nullptr);
  SetCurrentCardHook(nullptr);
  CardFileTest::TearDown();
}

bool CardOpsTest::TempFileExists() const { return std::filesystem::exists(tempDir / ReplacementTempName); }

std::string CardOpsTest::PrinterFile() const { return (tempDir / "printer.txt").string(); }

std::string CardOpsTest::Printed() const {
  // A missing file counts as nothing printed.
  return std::filesystem::exists(PrinterFile()) ? ReadFileBytes(PrinterFile()) : std::string();
}
