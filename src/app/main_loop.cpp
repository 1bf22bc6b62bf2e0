// The main loop: the card screen of CurrentCardNo under the menu, the
// command of each (main pick, sub pick) run from the menu's command table,
// and the menu's keys, which F1 shows on the menu.
#include "app/main_loop.h"

#include "app/menu_commands.h"
#include "browser/file_picker.h"
#include "card_screen/card_screen.h"
#include "core/card_store.h"
#include "menus/menu_table.h"
#include "menus/pull_down_menu.h"
#include "operations/closing_line.h"
#include "operations/current_card.h"
#include "platform/files.h"
#include "screen/boxes.h"
#include "screen/key_help.h"
#include "support/file_utils.h"

uint16_t CurrentCardNo = 0;
uint8_t MainPick = 1;
uint8_t SubPick = 1;

void MainLoopStartUp() {
  CurrentCardNo = 0;
  MainPick = 1;
  SubPick = 1;
  SetCurrentCardHook([] { return CurrentCardNo; });
  // Esc in a drop-down only closes it, as in other programs; only Esc on the
  // bar leaves Kelvane.
  MenuSettings.EscLeavesAll = false;
}

HelpPage MenuHelpPage() {
  return {"Keys of the menu",
          {{
              {"Left, Right", "move along the menu bar"},
              {"Down", "open the drop-down; in it, the next pick"},
              {"Up", "the pick above in the drop-down"},
              {"Home, End", "the first or the last pick"},
              {"Enter", "open the drop-down, or run the pick"},
              {"", "(Edit and Sort have no drop-down: Enter runs them)"},
              {"letter", "the capital letter of a pick: on the bar it"},
              {"", "opens the drop-down, in a drop-down it runs"},
              {"Esc", "close the drop-down; on the bar,"},
              {"", "leave Kelvane as File Quit does"},
              {"F1", "this help"},
          }},
          "What the last command did stands over the status line until the next one."};
}

// Opens the card file when it exists, creates it when it does not; a file
// that is not a card file is left alone by the store, which says why. A card
// file that may only be read says so at once, before anything is typed into it.
void OpenCardFile(const std::string& name) {
  if (FileExists(name))
    OpenStore(name);
  else
    CreateStore(name);
  // A file the store did not take leaves the one open before it open.
  if (IsStoreReadOnly() && StoreFileName() == name) ShowClosingLine(ReadOnlyFileText());
}

std::string ReadOnlyFileText() { return StoreOpenProblem() + ": its cards can be read, not changed"; }

void MainLoop() {
  static const HelpPage menuHelp = MenuHelpPage();
  for (;;) {
    ShowCard(CurrentCardNo);
    // The last command's line stays in view under the menu.
    RedrawStandingClosingLine();
    {
      const KeyHelpFor help(menuHelp);
      Run_Menu(MenuDefinition, MainPick, SubPick);
    }
    RunCommand(MainPick, SubPick);
  }
}

// Esc on the menu bar ends the program; every other pair runs its command
// from the table, and a pair it does not hold does nothing. The command's
// closing line is shown over the card screen as the command left it: its
// windows gone, the current card (the one a Locate found) and the new count.
// The line of the command before is over once another is picked: it is
// taken away, so that no window of this one stands over an old report.
void RunCommand(uint8_t mainPick, uint8_t subPick) {
  if (mainPick == 0) QuitProgram();
  TakeAwayClosingLine();
  {
    ClosingLineAfterRedraw later;
    if (const MenuCommand* command = FindMenuCommand(mainPick, subPick)) command->Run();
  }
  KeepCurrentCardInFile();
  if (!ClosingLinePending()) return;
  ShowCard(CurrentCardNo);
  ShowPendingClosingLine();
}

void KeepCurrentCardInFile() {
  if (const uint16_t count = CardCount(); CurrentCardNo > count) CurrentCardNo = count;
}

// File, Another: a picked card file replaces the open one; CurrentCardNo
// stays. Cancelling the picker changes nothing.
void OpenAnotherCardFile() {
  int16_t status = PickOk;
  const std::string picked = FilePicker("*.VQD", status);
  if (status != PickOk) return;
  const std::string name = FullPath(picked);
  const std::string previous = StoreFileName();
  const bool wasOpen = IsStoreOpen();
  OpenCardFile(name);
  // The store has told the user why the picked file could not be opened; the
  // card file that was open stays the card file.
  if (!IsStoreOpen() && wasOpen) OpenStore(previous);
}

// File, Directory: the directory of the picked file becomes the current one.
void ChangeCurrentDirectory() {
  int16_t status = PickOk;
  const std::string name = FilePicker(FullPath("*.VQD"), status);
  if (status != PickOk) return;
  ChangeDirectory(PathPart(1, name));
}
