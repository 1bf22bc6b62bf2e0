// Start-up: every unit's start-up step in its fixed order, the title, the
// dialog settings, and the choice of the card file.
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "app/start_up_steps.h"
#include "browser/file_picker.h"
#include "card_screen/card_screen.h"
#include "core/card_store.h"
#include "fields/dialog_settings.h"
#include "photos/photo_links.h"
#include "platform/program_end.h"
#include "screen/fw.h"
#include "screen/screen_services.h"
#include "screen/screenio.h"
#include "support/file_utils.h"

namespace {

// A card-file name typed without an extension gets this one.
constexpr const char* CardFileExtension = "VQD";

}  // namespace

void StartUpUnits() { StartUpThrough<StartUpTop::Program>(); }

// The title in a single-line frame; the text window is given back whole.
void ShowTitle() {
  FramedWindow(10, 5, 40, 10, 1);
  FullScreenWindow();
  FWWrite("Kelvane", 6, 13, TextColour);
  FWWrite("Version 1.0", 7, 19, TextColour);
}

// The card file named on the command line, or picked from the card files of
// the current directory ("DATA.VQD" when no name is entered), opened when it
// exists and created when it does not.
void OpenStartupCardFile(const std::vector<std::string>& args) {
  CurrentCardNo = 0;
  int16_t pickerStatus = PickOk;
  std::string cardFileName = FullPath("*.VQD");
  if (!args.empty()) {
    cardFileName = FullPath(WithDefaultExtension(args.front(), CardFileExtension));
  } else {
    cardFileName = FilePicker(cardFileName, pickerStatus);
    switch (pickerStatus) {
      case PickOk:
        // A typed name may be relative: the card file keeps its place when
        // the current directory changes later.
        cardFileName = FullPath(cardFileName);
        break;
      case PickCancelled: QuitProgram();
      case PickNoMemory: FatalError(1);
      case PickNothingEntered: cardFileName = FullPath("DATA.VQD"); break;
      case PickNoDirectory:
        // Nothing internal went wrong: the directory the program was started
        // in cannot be read (or is gone), and no card file was opened.
        platform::EndProgram(1, "kelvane: the current directory cannot be read");
      default: FatalError(99);
    }
  }
  OpenCardFile(cardFileName);
  // Without its card file the program could only lose what is typed: a file
  // in use by another program, or one that cannot be opened or created, ends
  // it at once with the reason on one line.
  if (!IsStoreOpen()) {
    const std::string problem = StoreOpenProblem();
    platform::EndProgram(1, "kelvane: " + (problem.empty() ? "cannot open " + cardFileName : problem));
  }
}

void RunKelvane(const std::vector<std::string>& cardFileArgs, const std::vector<std::string>& photoFolders) {
  StartUpUnits();
  PhotoSettings.GivenFolders = photoFolders;
  ClearCardScreen();
  ShowTitle();
  AdjustDialogSettings();
  // A key typed during the title ends it and is the first key of what comes
  // next: the menu, or the file browser when no card file is named.
  WaitKeyOrTimeout(2000);
  OpenStartupCardFile(cardFileArgs);
  ClearCardScreen();
  MainPick = 1;
  SubPick = 1;
  MainLoop();
}
