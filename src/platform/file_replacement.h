// Building a new version of a file beside it under a temporary name and
// putting it in the file's place in one rename: the temporary file itself
// (made new, under a name nobody else holds), its blocks, its sync, and the
// rename with the sync of the directory that makes it last. The file as it
// was is kept first under a name of its own beside it (a second name of it,
// or a copy) and becomes its backup only once the new version is in place; a
// file of several names can be rewritten where it is instead, and a copy kept
// under a name that says so tells, after a kill, that the rewrite was cut
// short.
//
// Names beside a card file CARDS.VQD, in the directory of the file itself:
//   $$$$$$$$.$$$, $$$$$$$$.$$$.XXXXXX  the new version while it is written
//   $$$$$$$$.$$~, $$$$$$$$.$$~.XXXXXX  a copy of the old one while it is made
//   CARDS.VQD~.pending-XXXXXX          the old version, to become CARDS.VQD~
//   CARDS.VQD~.rewriting-XXXXXX        the old version while CARDS.VQD is
//                                      rewritten where it is
//   CARDS.VQD~                         the backup: the version before the last
//                                      command that replaced the file
// (XXXXXX six random letters and digits). The first two are only ever of use
// to the program that holds them locked: one of ours that nobody holds was
// left by a run that was killed, and is removed. The kept versions are only
// looked at by a program that holds the card file locked.
//
// A test can make any of the steps "created", "written", "synced",
// "renamed", "linked", "copied", "rewritten" and "backup renamed" (and the
// sync steps of platform/files.h) fail as if the system had reported an
// error there, through SetReplacementFaultHook.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/files.h"

namespace platform {

// The path of the file called name in the directory of target.
std::string PathBeside(const std::string& target, const std::string& name);

// Makes a new file for reading and writing at path, locked (step "created",
// run the moment the file exists):
// never an existing file, never through a link. When another file has the
// name (another user's, one in use, a link), path + "." + six random letters
// and digits is taken instead, and path changed to it. A file of ours under
// one of those names that nobody holds locked was left by a run that was
// killed, and is removed first. Before anything is written the file has its
// final mode: that of permissionsOf, with its owner and group where the
// system allows, or 0666 less the umask when permissionsOf does not exist.
// The descriptor, or -1 with errno.
int CreateFreshFile(std::string& path, const std::string& permissionsOf);

// Removes what runs that were killed left under the name of path or a random
// variant of it, as CreateFreshFile does first: files of ours that nobody
// holds locked, and our links (a second name goes without the file).
void RemoveLeftovers(const std::string& path);

// Writes all n bytes at offset (step "written") and has the system start
// putting them on the disk. n, or -1 with errno.
int64_t WriteReplacementBlock(int fd, const void* data, size_t n, int64_t offset);

// Puts the temporary file's data on the disk (step "synced"): 0, or -1 with errno.
int SyncReplacement(int fd);

// Renames temp over target (step "renamed"): 0, or -1 with errno. The rename
// lasts only once SyncDirectoryOf(target) has succeeded.
int PutReplacementInPlace(const std::string& temp, const std::string& target);

// Syncs the directory that path is in: 0, or -1 with errno.
int SyncDirectoryOf(const std::string& path);

// The name of the backup kept of a file: its name with "~" added.
std::string BackupPathOf(const std::string& path);

// How many names (hard links) the file at path has, not counting the name
// besides when that reaches the same file; 0 when path reaches no file.
uint64_t NamesOfFile(const std::string& path, const std::string& besides);

// What a version of a file kept beside it waits for.
enum class KeptVersion {
  Pending,    // to become the backup: the file has taken its new contents
  Rewriting,  // the file is being rewritten where it is; this is it as it was
};

// Keeps the file at target as it is now under a new name beside it, backup +
// ".pending-XXXXXX" or ".rewriting-XXXXXX": a second name of the file when
// link is set and the system allows it (step "linked"), else a copy, made
// under scratch (or a name CreateFreshFile takes for it) with target's mode
// from its first byte, put on the disk (step "copied") and renamed. The
// directory is synced. The name, or "" with errno (nothing is left then).
std::string KeepVersion(const std::string& target, const std::string& backup, const std::string& scratch,
                        KeptVersion kind, bool link);

// Renames a version kept as Rewriting to a new name of the kind Pending
// beside backup and syncs the directory: the name, or "" with errno (the
// version keeps its name then).
std::string MarkVersionPending(const std::string& kept, const std::string& backup);

// Renames a kept version over backup (step "backup renamed") and syncs the
// directory: 0, or -1 with errno; renamed tells whether the rename was made
// (and only the sync failed).
int PutBackupInPlace(const std::string& kept, const std::string& backup, bool& renamed);

// Keeps the file at target, as it is now, under the name backup in place of
// the backup kept before: KeepVersion, then PutBackupInPlace, after what an
// earlier run stopped midway left pending beside target is dealt with as
// RepairCutShortReplacement does. 0, or -1 with errno when no backup could be
// made (nothing is left beside it then, and backup is as it was unless only
// the last sync failed).
int KeepBackup(const std::string& target, const std::string& backup, const std::string& scratch, bool link);

// Writes the whole of the file from over the file to, from its start, cuts to
// to the same length and puts it on the disk (step "rewritten", which a test
// fails after the first block): 0, or -1 with errno, to then holding part of
// the new bytes.
int RewriteFileFrom(int from, int to);

// True when the two files hold the same bytes; false also when one cannot
// be read.
bool SameContents(int fdA, int fdB);

// What a replacement stopped midway (by a kill, a power cut) left beside the
// file open as fd, found and dealt with by RepairCutShortReplacement.
struct CutShortRepair {
  // The file was cut short while it was rewritten where it is: its old
  // contents are back in it. Sizes in bytes, before and after.
  bool rewriteUndone = false;
  int64_t sizeFound = 0, sizeRestored = 0;
  // A version kept of a cut-short rewrite that could not be put back ("" none),
  // and why.
  std::string rewriteKept;
  int error = 0;
};

// For the file at path (links resolved), open as fd for writing and locked:
// a version kept under one of its names in its directory while it was
// rewritten is written back into it (and then removed) when the file no
// longer holds the same bytes; a version left pending is put in the backup's
// place when the file holds other bytes now (the replacement had taken
// place), and removed when it does not (it had not).
CutShortRepair RepairCutShortReplacement(int fd, const std::string& path);

// The version kept of a cut-short rewrite of the file at path that is still
// beside it (RepairCutShortReplacement could not put it back), or "".
std::string CutShortRewriteOf(const std::string& path);

}  // namespace platform
