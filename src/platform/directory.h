// Directory services: the entries of a directory with their size, change
// time and kind, the current and home directories, and the packed date and
// time the file browser shows and sorts by.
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
  bool writable = false;     // the user may write it
};

// The entries of the directory at path, in the order the system reads them,
// except that ".." comes first; "." is never listed. Entries that vanish
// while being read are left out. False when the directory cannot be read.
bool ListDirectory(const std::string& path, std::vector<DirectoryEntry>& entries);

// The current directory (absolute, without a trailing "/" except for "/").
bool CurrentDirectory(std::string& path);
// The home directory ($HOME, else the user's entry), without a trailing "/".
std::string HomeDirectory();
// "~/" at the start of a path becomes the home directory.
std::string ExpandHome(const std::string& path);
bool IsDirectory(const std::string& path);

// The local date and time of mtime packed as date (high 16 bits: (year - 1980)
// * 512 + month * 32 + day) and time (low 16 bits: hour * 2048 + minute * 32 +
// seconds div 2). Years before 1980 count as 1980, years after 2107 as 2107.
uint32_t PackedFileTime(int64_t mtime);

}  // namespace platform
