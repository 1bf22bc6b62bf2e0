#include "operations/export_target.h"

#include <cerrno>
#include <cstdint>

#include "core/card_file_kind.h"
#include "core/card_record.h"
#include "operations/csv_transfer.h"
#include "platform/file_replacement.h"
#include "platform/files.h"
#include "screen/boxes.h"
#include "support/decimal_text.h"
#include "support/file_utils.h"

namespace {

constexpr size_t ShownPathWidth = 60;  // a whole path in a message

// The name a backup is made under before it is renamed over NAME~, beside it.
constexpr const char* BackupScratchSuffix = ".kelvane-backup";

// What the file holds, for the question: its cards when it is a card file
// (of any name), else its size.
std::string ContentsOf(const std::string& name, int64_t bytes) {
  if (!IsCsvFileName(name) && NotACardFileProblem(name).empty())
    return CountOf(bytes / CardRecordSize, "card", "cards");
  return CountOf(bytes, "byte", "bytes");
}

}  // namespace

bool MayExportOver(const std::string& name) {
  // A device or a named pipe is written through, never replaced; a directory
  // cannot be replaced and the export says so.
  const int64_t bytes = platform::FileSizeAt(name);
  if (bytes < 0) return true;
  return AskYesNo(ShownFileName(name) + " exists (" + ContentsOf(name, bytes) + "); replace it? (Y/N)",
                  HelpPlace::ReplaceQuestion) == Answer::Yes;
}

bool KeepReplacedExportFile(const std::string& target, const std::string& name, ExportBackup& backup) {
  backup = ExportBackup{};
  if (platform::FileSizeAt(target) <= 0) return true;
  backup.path = platform::BackupPathOf(target);
  // A backup open as a card file, here or in another program, would lose its
  // name to the new backup, and that program every change it makes to it.
  if (platform::HeldByAnotherProgram(backup.path)) {
    ShowMessageBox(ShownFileName(backup.path) + " is open as a card file; close it first. Nothing was exported", true);
    return false;
  }
  if (platform::KeepBackup(target, backup.path, target + BackupScratchSuffix, true) == 0) {
    backup.kept = true;
    return true;
  }
  const std::string why = "No backup of " + ShownFileName(name) + " can be kept in " + ShownFileName(backup.path) +
                          ": " + platform::FileErrorText(errno);
  return AskYesNo(why + ". Replace it without one? (Y/N)") == Answer::Yes;
}

std::string ExportDoneLine(uint32_t cards, const std::string& name, const ExportBackup& backup) {
  const std::string where = FullPath(name);
  std::string line = "Exported " + CountOf(cards, "card", "cards") + " to " + ShortenedName(where, ShownPathWidth);
  if (backup.kept) {
    const bool beside = PathPart(1, backup.path) == PathPart(1, where);
    line += "; the file it replaced is kept in " +
            (beside ? ShownFileName(backup.path) : ShortenedName(backup.path, ShownPathWidth));
  } else if (!backup.path.empty()) {
    line += "; no backup of the file it replaced was kept";
  }
  return line;
}
