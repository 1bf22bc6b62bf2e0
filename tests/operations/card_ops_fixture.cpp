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

bool CardOpsTest::TempFileExists() const {
  for (const auto& entry : std::filesystem::directory_iterator(tempDir)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(ReplacementTempName, 0) == 0 || name.rfind(BackupTempName, 0) == 0 ||
        name.find("~.pending-") != std::string::npos || name.find("~.rewriting-") != std::string::npos)
      return true;
  }
  return false;
}

std::string CardOpsTest::PrinterFile() const { return (tempDir / "printer.txt").string(); }

std::string CardOpsTest::Printed() const {
  // A missing file counts as nothing printed.
  return std::filesystem::exists(PrinterFile()) ? ReadFileBytes(PrinterFile()) : std::string();
}
