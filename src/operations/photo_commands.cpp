#include "operations/photo_commands.h"

#include <exception>
#include <vector>

#include "core/card_store.h"
#include "fields/value_prompts.h"
#include "operations/closing_line.h"
#include "operations/photo_import.h"
#include "photos/photo_links.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/directory.h"
#include "platform/files.h"
#include "platform/program_end.h"
#include "screen/boxes.h"
#include "screen/key_codes.h"
#include "screen/key_help.h"
#include "screen/screen_services.h"
#include "support/file_utils.h"

namespace {

constexpr int PromptColumn = 4, PromptRow = 11, PromptWidth = 70, LongestFolder = 255;

std::string Joined(const std::vector<std::string>& parts) {
  std::string line;
  for (const std::string& part : parts) line += (line.empty() ? "" : "; ") + part;
  return line;
}

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos || slash == 0 ? "/" : path.substr(0, slash);
}

// Asks for the folder, offering the one used last (at first the card file's
// own). The prompt shows and takes code page 437; a folder given back as
// offered keeps its name on disk whole. Empty when the user gave up.
std::string AskPhotoFolder() {
  const std::string offered =
      PhotoSettings.LastImportFolder.empty() ? FolderOf(FullPath(StoreFileName())) : PhotoSettings.LastImportFolder;
  const std::string shown = platform::Utf8ToCp437(offered, '?');
  std::string typed = shown;
  SaveScreenSlot(2);
  const PromptEnd end =
      Read_String(PromptColumn, PromptRow, PromptWidth, "^Make cards from the photographs in the folder", 2, typed,
                  LongestFolder, HelpPlace::PhotoFolder);
  RestoreScreenSlot(2);
  if (end.cancelled) return {};
  return typed == shown ? offered : platform::Cp437ToUtf8(typed);
}

// Esc typed during the import stops it; other keys typed meanwhile are
// dropped, so that none of them answers the closing message unread. F1
// shows what Esc does here, the import waiting meanwhile.
bool EscTyped() {
  const KeyHelpFor help(HelpOf(HelpPlace::PhotoImportWait));
  while (const platform::Key* key = platform::TheConsole().TypedAheadKey()) {
    const bool esc = key->mouse == 0 && key->ch == keycode::Esc;
    const int code = key->Code();
    platform::ReadBiosKey();
    if (esc) return true;
    ShowKeyHelpFor(code);
  }
  return false;
}

ShellPhotoResult Failed(std::string message) { return ShellPhotoResult{1, std::move(message)}; }

}  // namespace

void Import_Photos() {
  if (RefusedAsReadOnly("no card was made")) return;
  const std::string folder = AskPhotoFolder();
  if (folder.empty()) return;
  PhotoSettings.LastImportFolder = folder;
  SaveScreenSlot(2);
  const std::string stops = " -- Esc stops, the cards staying as they are";
  PhotoImportProgress progress;
  progress.show = [&](const std::string& line) {
    if (!platform::PresentDue()) return;
    RestoreScreenSlot(2);
    ShowMessageBox(line + stops, false);
    platform::PresentThrottled();
  };
  progress.stop = EscTyped;
  ShowMessageBox("Looking for photographs in " + ShortenedName(folder, 40) + stops, false);
  platform::PresentNow();
  PhotoImportSummary summary;
  PhotoImportProblem problem;
  const bool done = ImportPhotosIntoStore(folder, progress, summary, problem);
  RestoreScreenSlot(2);
  if (!done) {
    if (!problem.shown) ShowClosingLine(problem.text);
    return;
  }
  ShowClosingLine(Joined(PhotoImportReport(summary)));
}

ShellPhotoResult ImportPhotosFromShell(const std::string& folder, const std::string& cardFile) {
  try {
    StoreStartUp();
    if (!platform::IsDirectory(FullPath(folder))) return Failed(ShortenedName(folder) + ": no such folder");
    const bool existed = FileExists(cardFile);
    OpenStore(cardFile);
    if (!IsStoreOpen()) {
      const std::string reason = StoreOpenProblem();
      return Failed(reason.empty() ? "Cannot open " + ShownFileName(cardFile) : reason);
    }
    PhotoImportSummary summary;
    PhotoImportProblem problem;
    const bool done = ImportPhotosIntoStore(folder, PhotoImportProgress{}, summary, problem);
    CloseStore();
    if (!done) {
      // A card file made for this import and left empty goes again.
      if (!existed && platform::FileSizeAt(cardFile) == 0) platform::RemoveFile(cardFile);
      return Failed(problem.text);
    }
    return ShellPhotoResult{0, Joined(PhotoImportReport(summary))};
  } catch (const platform::ProgramEnd& end) {
    if (!end.consoleText.empty()) return Failed(end.consoleText);
    return ShellPhotoResult{end.code, {}};
  } catch (const std::exception& fault) {
    return Failed(std::string("internal error: ") + fault.what());
  }
}
