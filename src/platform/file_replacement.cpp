#include "platform/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/eintr.h"
#include "platform/files.h"

namespace platform {

namespace {

constexpr int ScratchAttempts = 8;

ReplacementFaultHook faultHook = nullptr;

// The errno a test asks the step to fail with; 0 to go on.
int Fault(const char* step) { return faultHook ? faultHook(step) : 0; }

std::string DirectoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

int OpenNoFollow(const std::string& path, int flags, mode_t mode) {
  return RetryInterrupted([&] { return ::open(path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode); });
}

}  // namespace

void SetReplacementFaultHook(ReplacementFaultHook hook) { faultHook = hook; }

std::string PathBeside(const std::string& target, const std::string& name) {
  const std::string dir = DirectoryOf(target);
  return (dir == "/" ? std::string() : dir) + "/" + name;
}

ScratchResult OpenLockedScratchFile(const std::string& path, const std::string& target, int& fd) {
  fd = -1;
  struct stat old {};
  const bool haveOld = ::stat(target.c_str(), &old) == 0;
  const mode_t mode = haveOld ? (old.st_mode & 07777) : 0666;
  for (int attempt = 0; attempt < ScratchAttempts; ++attempt) {
    const int candidate = OpenNoFollow(path, O_RDWR | O_CREAT, mode & 0777);
    if (candidate < 0) {
      if (errno == ELOOP) {
        RemoveFile(path);
        continue;
      }
      return ScratchResult::Failed;
    }
    if (LockFile(candidate, true) == LockResult::HeldByOther) {
      CloseFile(candidate);
      return ScratchResult::HeldByOther;
    }
    struct stat opened {}, named {};
    const bool same = ::fstat(candidate, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 &&
                      opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
    if (same && S_ISREG(opened.st_mode) && opened.st_nlink == 1 && TruncateFile(candidate, 0) == 0) {
      if (haveOld) {
        if (::fchown(candidate, old.st_uid, old.st_gid) != 0) { /* another owner is only kept when allowed */ }
        ::fchmod(candidate, mode);
      }
      fd = candidate;
      return ScratchResult::Ready;
    }
    // Renamed into place by its owner meanwhile, or not a file of our own: let go of it.
    if (same) RemoveFile(path);
    CloseFile(candidate);
  }
  errno = 0;
  return ScratchResult::Failed;
}

int CreateFreshFile(const std::string& path, const std::string& permissionsOf) {
  RemoveFile(path);
  const int fd = OpenNoFollow(path, O_WRONLY | O_CREAT | O_EXCL, 0666);
  if (fd < 0) return -1;
  struct stat old {};
  if (::stat(permissionsOf.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);
  return fd;
}

int64_t WriteReplacementBlock(int fd, const void* data, size_t n, int64_t offset) {
  if (const int e = Fault("written")) {
    errno = e;
    return -1;
  }
  if (WriteAt(fd, data, n, offset) < 0) return -1;
  StartWriteBack(fd, offset, static_cast<int64_t>(n));
  return static_cast<int64_t>(n);
}

int SyncReplacement(int fd) {
  if (const int e = Fault("synced")) {
    errno = e;
    return -1;
  }
  return SyncFile(fd);
}

int PutReplacementInPlace(const std::string& temp, const std::string& target) {
  if (const int e = Fault("renamed")) {
    errno = e;
    return -1;
  }
  if (RenameFile(temp, target) != 0) return -1;
  // The rename has taken effect: a directory that cannot be synced loses nothing by going on.
  SyncDirectory(DirectoryOf(target));
  return 0;
}

}  // namespace platform
