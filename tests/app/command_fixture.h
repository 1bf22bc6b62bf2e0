// The tests that run one command of the menu through one of its prompts: the
// whole program started, CARDS.VQD of five cards (the last made today, the
// others long ago; cards 1 and 3 flagged) with card 2 current, printing to
// printer.txt unless the test names a destination of its own.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "app/main_loop.h"
#include "core/card_store.h"
#include "fields/dialog_settings.h"
#include "platform/printer.h"

class CommandTest : public AppTest {
 protected:
  static std::vector<CardRecord> Cards() {
    std::vector<CardRecord> cards;
    for (const char* title : {"sunset", "harbour", "sunset again", "bridge"}) cards.push_back(Card(title));
    cards.push_back(Card("market", Today()));
    SetCardFlag(cards[1]);
    SetCardFlag(cards[3]);
    return cards;
  }

  // A clean program over the five cards, nothing printed yet.
  void StartCommand(const std::string& printer) {
    StartUpUnits();
    AdjustDialogSettings();
    platform::SetPrinterDestination(printer.empty() ? (tempDir / "printer.txt").string() : printer);
    std::filesystem::remove(tempDir / "printer.txt");
    OpenCards("CARDS.VQD", Cards());
    CurrentCardNo = 2;
  }

  std::string Printed() const { return ReadFileBytes(tempDir / "printer.txt"); }

  // What a command left: the cards, the current card, the print out, the
  // keys it did not read, whether it waited for one it was not given, and
  // how the program ended, if it did.
  struct Outcome {
    std::string file;
    uint16_t current = 0;
    std::string printed;
    size_t keysLeft = 0;
    bool waitedForMore = false;
    std::optional<int> endCode;
    bool operator==(const Outcome&) const = default;
  };

  // Runs the command of the menu pair over the keys typed (main pick 0: the
  // whole program on CARDS.VQD); the card file is closed afterwards.
  Outcome RunTyped(uint8_t mainPick, uint8_t subPick) {
    Outcome o;
    try {
      if (mainPick == 0) {
        CloseStore();
        RunKelvane({"CARDS.VQD"});
      } else {
        RunCommand(mainPick, subPick);
      }
    } catch (const platform::KeysExhausted&) {
      o.waitedForMore = true;
    } catch (const platform::ProgramEnd& end) {
      o.endCode = end.code;
    }
    o.file = FileBytesAfterFlush(tempDir / "CARDS.VQD");
    o.current = CurrentCardNo;
    o.printed = Printed();
    o.keysLeft = console.KeysLeft();
    console.ClearKeys();
    CloseStore();
    return o;
  }
};
