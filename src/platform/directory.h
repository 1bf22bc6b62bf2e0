// Directory services: the entries of a directory with their size, change
// time and kind, the current and home directories, the absolute and resolved
// forms of a path, and the packed date and time the file browser shows and
// sorts by.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct DirectoryEntry {
  std::string name;          // as on disk
  int64_t size = 0;          // bytes; 0 for directories
  int64_t mtime = 0;         // seconds since the epoch
  bool isDirectory = false;  // a directory, or a link to one
  bool isRegular = false;    // a regular file, or a link to one
  bool isLink = false;       // a symbolic link (to anything, or dangling)
  bool writable = false;     // the user may write it
};

// The entries of the directory at path, in the order the system reads them,
// except that ".." comes first; "." is never listed. Entries that vanish
// while being read are left out. False when the directory cannot be read.
bool ListDirectory(const std::string& path, std::vector<DirectoryEntry>& entries);

// True when the directory at path can be read (listed).
bool CanListDirectory(const std::string& path);

// True when some entry of the directory other than "." and ".." matches the
// mask (platform/file_mask.h). False also when the directory cannot be read.
bool AnyEntryMatches(const std::string& directory, const std::string& mask);

// The current directory (absolute, without a trailing "/" except for "/").
bool CurrentDirectory(std::string& path);
// Makes path the current directory: false (errno set) when the system refuses.
bool ChangeCurrentDirectory(const std::string& path);
// The home directory: $HOME, else the user's password entry, else "/";
// without a trailing "/" except for "/" itself.
std::string HomeDirectory();
// A path that is "~" or starts with "~/" starts in the home directory; any
// other path is returned unchanged.
std::string ExpandHome(const std::string& path);
bool IsDirectory(const std::string& path);
// What the path reaches, links followed; Missing also for a dangling link and
// a path that cannot be looked at.
enum class EntryKind { Missing, File, Directory, Other };
EntryKind KindOfEntry(const std::string& path);
// True for any directory entry of that name, a dangling link included.
bool EntryExists(const std::string& path);

// The absolute form of a path relative to the current directory, "." and ".."
// taken out and the directory part resolved by the system (so that ".." after
// a link means what opening the file would mean); the last name is kept as
// given, and need not exist. No trailing "/" except for "/". When the current
// directory cannot be read the path comes back as given.
std::string AbsolutePath(const std::string& path);
// The path with "." and ".." and doubled "/" taken out by its text alone (no
// file is looked at, so ".." after a link goes back over the link's name). A
// "/" after the last name is kept, and "/a/.." comes out as "/".
std::string LexicallyNormalPath(const std::string& path);
// The file a path reaches: absolute, every link followed as far as the names
// exist. The path as given when it cannot be resolved.
std::string ResolvedPath(const std::string& path);

// The local date and time of mtime packed as date (high 16 bits: (year - 1980)
// * 512 + month * 32 + day) and time (low 16 bits: hour * 2048 + minute * 32 +
// seconds div 2). Years before 1980 count as 1980, years after 2107 as 2107.
uint32_t PackedFileTime(int64_t mtime);

}  // namespace platform
