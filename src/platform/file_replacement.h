// Building a new version of a file beside it under a temporary name and
// putting it in the file's place in one rename: the temporary file itself
// (taken under a lock, or made fresh), its blocks, its sync, and the rename
// with the sync of the directory that makes it last. Before that, the file as
// it was is kept as a backup (a second name of it, or a copy), and a file of
// several names can be rewritten where it is instead.
//
// A test can make any of the steps "written", "synced", "renamed", "linked",
// "copied" and "rewritten" fail as if the system had reported an error there.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// The path of the file called name in the directory of target.
std::string PathBeside(const std::string& target, const std::string& name);

enum class ScratchResult {
  Ready,        // fd is the temporary file: empty, locked, a plain file of one link
  HeldByOther,  // another program holds it locked: its own replacement is in progress
  Failed,       // errno says why (0 when no plain file of our own could be had)
};

// Opens the temporary file at path for a replacement of target. It takes the
// permissions of target (and its owner and group, where the system allows),
// or 0666 less the umask when target does not exist. A temporary file that
// nobody holds locked is left over from a run that was killed and is used
// afresh; a name that is not a plain file of one link (a link planted there)
// is removed and made anew.
ScratchResult OpenLockedScratchFile(const std::string& path, const std::string& target, int& fd);

// Makes a new file at path, for writing: an entry of that name is removed
// first and the file is never opened through a link. It takes the permissions
// of permissionsOf when that exists. The descriptor, or -1 with errno.
int CreateFreshFile(const std::string& path, const std::string& permissionsOf);

// Writes all n bytes at offset (step "written") and has the system start
// putting them on the disk. n, or -1 with errno.
int64_t WriteReplacementBlock(int fd, const void* data, size_t n, int64_t offset);

// Puts the temporary file's data on the disk (step "synced"): 0, or -1 with errno.
int SyncReplacement(int fd);

// Renames temp over target (step "renamed"), then syncs target's directory so
// that the rename lasts: 0, or -1 with errno when the rename failed.
int PutReplacementInPlace(const std::string& temp, const std::string& target);

// The name of the backup kept of a file: its name with "~" added.
std::string BackupPathOf(const std::string& path);

// How many names (hard links) the file at path has, not counting the name
// besides when that reaches the same file; 0 when path reaches no file.
uint64_t NamesOfFile(const std::string& path, const std::string& besides);

// Keeps the file at target, as it is now, under the name backup in place of
// the backup kept before: as a second name of the same file (no byte copied)
// when link is set and the file system allows it, else as a copy put on the
// disk. Either is made under the name scratch (any file left there is removed
// first) and then renamed over backup, and the directory is synced, so that
// backup is always a whole file: the one before or the new one. 0, or -1 with
// errno when no backup could be made (nothing is left under scratch then, and
// backup is as it was).
int KeepBackup(const std::string& target, const std::string& backup, const std::string& scratch, bool link);

// Writes the whole of the file from over the file to, from its start, cuts to
// to the same length and puts it on the disk (step "rewritten", which a test
// fails after the first block): 0, or -1 with errno, to then holding part of
// the new bytes.
int RewriteFileFrom(int from, int to);

// Test hook: when set, called at each named step; returning a non-zero errno
// makes that step fail as if the system had reported it.
using ReplacementFaultHook = int (*)(const char* step);
void SetReplacementFaultHook(ReplacementFaultHook hook);

}  // namespace platform
