// Building a new version of a file beside it under a temporary name and
// putting it in the file's place in one rename: the temporary file itself
// (taken under a lock, or made fresh), its blocks, its sync, and the rename
// with the sync of the directory that makes it last.
//
// A test can make any of the steps "written", "synced" and "renamed" fail as
// if the system had reported an error there.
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

// Test hook: when set, called at each named step; returning a non-zero errno
// makes that step fail as if the system had reported it.
using ReplacementFaultHook = int (*)(const char* step);
void SetReplacementFaultHook(ReplacementFaultHook hook);

}  // namespace platform
