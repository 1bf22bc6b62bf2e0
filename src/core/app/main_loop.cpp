// The main loop: the card screen of CurrentCardNo under the menu, the
// command of each (main pick, sub pick) run from the menu's command table,
// and F1 on the menu, which shows the menu's keys.
#include "core/app/main_loop.h"

#include <cctype>

#include "browser/file_picker.h"
#include "core/card_screen/card_screen.h"
#include "core/card_store.h"
#include "core/app/menu_commands.h"
#include "menus/menu_table.h"
#include "menus/pull_down_menu.h"
#include "operations/current_card.h"
#include "platform/files.h"
#include "screen/boxes.h"
#include "screen/help_window.h"
#include "screen/key_codes.h"
#include "support/file_utils.h"

uint16_t CurrentCardNo = 0;
uint8_t MainPick = 1;
uint8_t SubPick = 1;

namespace {

// F1 shows the help and is then no key at all to the menu.
void MenuKeyHook(int& key, uint8_t, uint8_t) {
  if (key != keycode::F1) return;
  ShowHelpWindow(MenuHelpPage());
  key = keycode::None;
}

}  // namespace

void MainLoopStartUp() {
  CurrentCardNo = 0;
  MainPick = 1;
  SubPick = 1;
  SetCurrentCardHook([] { return CurrentCardNo; });
  MenuSettings.KeyHook = MenuKeyHook;
}

HelpPage MenuHelpPage() {
  return {"Keys of the menu",
          {{
              {"Left, Right", "move along the menu bar"},
              {"Down", "open the drop-down; in it, the next pick"},
              {"Up", "the pick above in the drop-down"},
              {"Home, End", "the first or the last pick"},
              {"Enter", "open the drop-down, or run the pick"},
              {"letter", "the capital letter of a pick: on the bar it"},
              {"", "opens the drop-down, in a drop-down it runs"},
              {"Esc", "leave Kelvane, as File Quit does"},
              {"F1", "this help"},
          }},
          "Edit and Sort have no drop-down: Enter runs them."};
}

namespace {

bool HasCardFileExtension(const std::string& name) {
  const auto slash = name.rfind('/');
  const auto dot = name.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  std::string ext = name.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return ext == "VQD";
}

// True when the first bytes of the file could begin a card file: every text
// length that they hold fits its field. A text, a picture or a database file
// fails at its first byte.
bool StartsLikeCards(const std::string& name) {
  const int fd = platform::OpenFile(name, platform::FileMode::ReadOnly);
  // The store says why a file it cannot open, or a made-up one, is refused.
  if (fd < 0) return true;
  if (!platform::StoredFileProblem(fd).empty()) {
    platform::CloseFile(fd);
    return true;
  }
  CardRecord first;
  const int64_t got = platform::ReadAt(fd, first.bytes.data(), first.bytes.size(), 0);
  platform::CloseFile(fd);
  if (got <= 0) return true;
  for (int field = 1; field <= CardFieldCount; ++field) {
    if (FieldKindOf[field] != KindText || FieldOffset[field] >= got) continue;
    if (first.bytes[FieldOffset[field]] >= FieldSize[field]) return false;
  }
  return true;
}

}  // namespace

// A file that exists under another name than *.VQD and holds no cards (a text
// or a picture named by mistake) is never opened: the first card written
// would replace its beginning. Card files of any name open as they are.
std::string NotACardFileProblem(const std::string& name) {
  if (HasCardFileExtension(name) || !FileExists(name) || StartsLikeCards(name)) return {};
  const auto slash = name.rfind('/');
  return ShortenedName(slash == std::string::npos ? name : name.substr(slash + 1), 40) + " is not a card file";
}

// Opens the card file when it exists, creates it when it does not; a file
// that is not a card file is left alone and the store untouched. A card file
// that may only be read says so at once, before anything is typed into it.
void OpenCardFile(const std::string& name) {
  if (!NotACardFileProblem(name).empty()) return;
  if (FileExists(name))
    OpenStore(name);
  else
    CreateStore(name);
  if (IsStoreReadOnly()) ShowMessageBox(StoreOpenProblem() + ": its cards can be read, not changed", true);
}

void MainLoop() {
  for (;;) {
    ShowCard(CurrentCardNo);
    Run_Menu(MenuDefinition, MainPick, SubPick);
    RunCommand(MainPick, SubPick);
  }
}

// Esc on the menu bar ends the program; every other pair runs its command
// from the table, and a pair it does not hold does nothing.
void RunCommand(uint8_t mainPick, uint8_t subPick) {
  if (mainPick == 0) QuitProgram();
  if (const MenuCommand* command = FindMenuCommand(mainPick, subPick)) command->Run();
}

// File, Another: a picked card file replaces the open one; CurrentCardNo
// stays. Cancelling the picker changes nothing.
void OpenAnotherCardFile() {
  int16_t status = PickOk;
  const std::string picked = FilePicker("*.VQD", status);
  if (status != PickOk) return;
  const std::string name = FullPath(picked);
  if (const std::string problem = NotACardFileProblem(name); !problem.empty()) {
    ShowMessageBox(problem, true);
    return;
  }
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
