// The main loop: the card screen of CurrentCardNo under the menu, and the
// dispatch table that runs the command of each (main pick, sub pick).
#include "core/app/main_loop.h"

#include "browser/file_picker.h"
#include "core/card_screen/card_screen.h"
#include "core/card_store.h"
#include "core/app/edit_loop.h"
#include "menus/menu_table.h"
#include "menus/pull_down_menu.h"
#include "operations/blanking.h"
#include "operations/deleting.h"
#include "operations/flagging.h"
#include "operations/import_export.h"
#include "operations/locating.h"
#include "operations/printing.h"
#include "operations/sorting.h"
#include "screen/boxes.h"
#include "support/file_utils.h"

uint16_t CurrentCardNo = 0;
uint8_t MainPick = 1;
uint8_t SubPick = 1;

void MainLoopStartUp() {
  CurrentCardNo = 0;
  MainPick = 1;
  SubPick = 1;
}

// Opens the card file when it exists, creates it when it does not.
void OpenCardFile(const std::string& name) {
  if (FileExists(name))
    OpenStore(name);
  else
    CreateStore(name);
}

void MainLoop() {
  for (;;) {
    ShowCard(CurrentCardNo);
    Run_Menu(MenuDefinition, MainPick, SubPick);
    RunCommand(MainPick, SubPick);
  }
}

namespace {

void RunFileCommand(uint8_t subPick) {
  switch (subPick) {
    case 1: OpenAnotherCardFile(); break;
    case 2: ChangeCurrentDirectory(); break;
    case 3: Import_Cards(); break;
    case 4: Export_Cards(); break;
    case 5: Optimize_Cards(); break;
    case 6: QuitProgram();
    default: break;
  }
}

void RunPrintCommand(uint8_t subPick) {
  switch (subPick) {
    case 1: Print_All(); break;
    case 2: Print_Range(); break;
    case 3: Print_Flagged(); break;
    case 4: Print_Unflagged(); break;
    case 5: Print_Current(); break;
    default: break;
  }
}

void RunFlagCommand(uint8_t subPick) {
  switch (subPick) {
    case 1: Flag_Search(); break;
    case 2: Flag_Older_Than(); break;
    case 3: Flag_Younger_Than(); break;
    case 4: Flag_Current(); break;
    case 5: Unflag_All(); break;
    case 6: Toggle_Flags(); break;
    default: break;
  }
}

void RunBlankCommand(uint8_t subPick) {
  switch (subPick) {
    case 1: Blank_All(); break;
    case 2: Blank_Range(); break;
    case 3: Blank_Flagged(); break;
    case 4: Blank_Unflagged(); break;
    case 5: Blank_Current(); break;
    default: break;
  }
}

void RunDeleteCommand(uint8_t subPick) {
  switch (subPick) {
    case 1: Optimize_Cards(); break;
    case 2: Delete_Range(); break;
    case 3: Delete_Flagged(); break;
    case 4: Delete_Unflagged(); break;
    case 5: Delete_Current(CurrentCardNo); break;
    default: break;
  }
}

void RunLocateCommand(uint8_t subPick) {
  switch (subPick) {
    case 1: CurrentCardNo = Locate_Search(); break;
    case 2: CurrentCardNo = Locate_Blank(); break;
    case 3: CurrentCardNo = Locate_Next(); break;
    default: break;
  }
}

}  // namespace

// The dispatch table; a pair it does not list does nothing.
void RunCommand(uint8_t mainPick, uint8_t subPick) {
  switch (mainPick) {
    case 0: QuitProgram();
    case 1: RunFileCommand(subPick); break;
    case 2: EditCards(); break;
    case 3: Sort_Cards(); break;
    case 4: RunPrintCommand(subPick); break;
    case 5: RunFlagCommand(subPick); break;
    case 6: RunBlankCommand(subPick); break;
    case 7: RunDeleteCommand(subPick); break;
    case 8: RunLocateCommand(subPick); break;
    default: break;
  }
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
