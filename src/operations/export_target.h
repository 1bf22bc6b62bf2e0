// What File Export does about a file already under the name it writes: it
// asks before replacing it, keeps it as its own backup NAME~ (the way the
// commands that rebuild the card file keep the previous cards), and says in
// its closing line what was written and where.
//
// Use, for an export that writes its file beside the target and renames it:
//   if (!MayExportOver(name)) return;                // the user said N
//   ... write the new file under a temporary name ...
//   ExportBackup backup;
//   if (!KeepReplacedExportFile(target, name, backup)) return;  // told
//   ... rename it over target ...
//   ShowMessageBox(ExportDoneLine(cards, name, backup), true);
#pragma once
#include <cstdint>
#include <string>

// Asks whether to replace the file of that name when one is there:
// "other.VQD exists (10,000 cards); replace it? (Y/N)", or with its size in
// bytes for a file that holds no cards (a CSV file among them). True when
// there is no such file, or for Y; false for N or Esc.
bool MayExportOver(const std::string& name);

// The backup kept of the file an export replaced.
struct ExportBackup {
  std::string path;   // NAME~ beside the replaced file; empty when there was nothing to keep
  bool kept = false;  // path holds the file as it was before the export
};

// Keeps the file at target (the file itself, links resolved) as target~ in
// place of the backup kept before, right before the export's new file takes
// its place; name is the name the user chose. An empty file or none has
// nothing to keep, and an older backup is left as it was. False when the
// export is to stop, the user told why: the backup is open as a card file,
// or none could be made and the user would not go on without one.
bool KeepReplacedExportFile(const std::string& target, const std::string& name, ExportBackup& backup);

// "Exported 3 cards to /home/ann/other.VQD; the file it replaced is kept in
// other.VQD~" (a backup in another directory than the name is named by its
// whole path).
std::string ExportDoneLine(uint32_t cards, const std::string& name, const ExportBackup& backup);
