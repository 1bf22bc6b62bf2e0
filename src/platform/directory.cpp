#include "platform/directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string_view>

#include "platform/eintr.h"
#include "platform/file_mask.h"

namespace platform {

bool ListDirectory(const std::string& path, std::vector<DirectoryEntry>& entries) {
  entries.clear();
  DIR* dir = opendir(path.empty() ? "." : path.c_str());
  if (!dir) return false;
  const int fd = dirfd(dir);
  while (true) {
    errno = 0;
    const dirent* found = readdir(dir);
    if (!found) break;
    const std::string name = found->d_name;
    if (name == ".") continue;
    struct stat st {};
    // Links count as what they point to; a dangling link as itself.
    if (fstatat(fd, name.c_str(), &st, 0) != 0 && fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    DirectoryEntry e;
    e.name = name;
    e.isDirectory = S_ISDIR(st.st_mode);
    e.isRegular = S_ISREG(st.st_mode);
    e.size = e.isRegular ? static_cast<int64_t>(st.st_size) : 0;
    e.mtime = static_cast<int64_t>(st.st_mtime);
    e.writable = faccessat(fd, name.c_str(), W_OK, AT_EACCESS) == 0;
    if (found->d_type != DT_UNKNOWN) {
      e.isLink = found->d_type == DT_LNK;
    } else {
      struct stat own {};
      e.isLink = fstatat(fd, name.c_str(), &own, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(own.st_mode);
    }
    if (name == "..") {
      entries.insert(entries.begin(), e);
    } else {
      entries.push_back(e);
    }
  }
  closedir(dir);
  return true;
}

bool CanListDirectory(const std::string& path) {
  DIR* dir = opendir(path.empty() ? "." : path.c_str());
  if (!dir) return false;
  closedir(dir);
  return true;
}

bool AnyEntryMatches(const std::string& directory, const std::string& mask) {
  DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
  if (!dir) return false;
  bool found = false;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    // Without this a mask of "*" would match even in an empty directory.
    if (name == "." || name == "..") continue;
    if (MatchesFileMask(mask, name)) {
      found = true;
      break;
    }
  }
  closedir(dir);
  return found;
}

bool CurrentDirectory(std::string& path) {
  std::string buffer(4096, '\0');
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    // ERANGE means the buffer was too short, so it doubles from 4096 bytes; the last attempt is
    // made with 2 MiB.
    if (errno != ERANGE || buffer.size() > (1u << 20)) return false;
    buffer.resize(buffer.size() * 2);
  }
  path = buffer.c_str();
  // Linux can report a directory outside the current root with a prefix that is not "/", which is
  // refused here, though path has already been overwritten.
  return !path.empty() && path[0] == '/';
}

bool ChangeCurrentDirectory(const std::string& path) {
  return RetryInterrupted([&] { return chdir(path.c_str()); }) == 0;
}

// HOME, else the password entry's home, else the root; without trailing slashes.
std::string HomeDirectory() {
  const char* home = std::getenv("HOME");
  if (!home || !*home) {
    const passwd* pw = getpwuid(getuid());
    home = pw && pw->pw_dir && *pw->pw_dir ? pw->pw_dir : "/";
  }
  std::string_view view(home);
  while (view.size() > 1 && view.back() == '/') view.remove_suffix(1);
  return std::string(view);
}

std::string ExpandHome(const std::string& path) {
  if (path == "~") return HomeDirectory();
  if (path.size() >= 2 && path[0] == '~' && path[1] == '/') {
    const std::string home = HomeDirectory();
    // With "/" as home, "~/x" becomes "/x" rather than "//x".
    return (home == "/" ? std::string() : home) + path.substr(1);
  }
  return path;
}

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

EntryKind KindOfEntry(const std::string& path) {
  struct stat st {};
  if (path.empty() || stat(path.c_str(), &st) != 0) return EntryKind::Missing;
  if (S_ISREG(st.st_mode)) return EntryKind::File;
  if (S_ISDIR(st.st_mode)) return EntryKind::Directory;
  return EntryKind::Other;
}

bool EntryExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && lstat(path.c_str(), &st) == 0;
}

std::string AbsolutePath(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path absolute = fs::absolute(path.empty() ? fs::path(".") : fs::path(path), ec);
  if (ec) return path;
  const fs::path last = absolute.filename();
  fs::path result;
  // These endings name no entry of their own, so the whole path is resolved: "link/" becomes the
  // link's target, while "link" stays as the link.
  if (last.empty() || last == "." || last == "..") {
    result = fs::weakly_canonical(absolute, ec);
  } else {
    result = fs::weakly_canonical(absolute.parent_path(), ec) / last;
  }
  // The fallback works on the text alone, so here ".." simply removes the name before it, even a
  // link.
  if (ec) result = absolute.lexically_normal();
  std::string text = result.string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

std::string LexicallyNormalPath(const std::string& path) {
  return std::filesystem::path(path).lexically_normal().string();
}

std::string ResolvedPath(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, ec);
  if (ec || resolved.empty()) return path;
  return resolved.string();
}

// Packed values compare in time order as plain integers. For 15 March 2024, 13:45:59, the date is
// 44 * 512 + 3 * 32 + 15 = 22639 and the time 13 * 2048 + 45 * 32 + 29 = 28093.
uint32_t PackedFileTime(int64_t mtime) {
  const time_t t = static_cast<time_t>(mtime);
  tm local{};
  if (!localtime_r(&t, &local)) return (1u << 21 | 1u << 16);  // 1 January 1980
  int year = local.tm_year + 1900;
  if (year < 1980) year = 1980;
  // 2107 is 127 years after 1980, the most that the seven bits above month and day hold. Only the
  // year is clamped; month, day and time stay.
  if (year > 2107) year = 2107;
  const uint32_t date = static_cast<uint32_t>((year - 1980) * 512 + (local.tm_mon + 1) * 32 + local.tm_mday);
  const uint32_t time =
      static_cast<uint32_t>(local.tm_hour * 2048 + local.tm_min * 32 + (local.tm_sec > 59 ? 59 : local.tm_sec) / 2);
  return (date << 16) | time;
}

}  // namespace platform
