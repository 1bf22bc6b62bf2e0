#include "platform/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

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
  // Made with the old file's permissions from its first byte (the umask can
  // only take some away, and fchmod gives the file exactly those), so that no
  // one the old file keeps out can open the new one while it is written.
  struct stat old {};
  const bool haveOld = ::stat(permissionsOf.c_str(), &old) == 0;
  const int fd = OpenNoFollow(path, O_WRONLY | O_CREAT | O_EXCL, haveOld ? old.st_mode & 0777 : 0666);
  if (fd < 0) return -1;
  if (haveOld) ::fchmod(fd, old.st_mode & 07777);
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

std::string BackupPathOf(const std::string& path) { return path + "~"; }

uint64_t NamesOfFile(const std::string& path, const std::string& besides) {
  struct stat file {}, other {};
  if (::stat(path.c_str(), &file) != 0) return 0;
  uint64_t names = file.st_nlink;
  if (::lstat(besides.c_str(), &other) == 0 && other.st_dev == file.st_dev && other.st_ino == file.st_ino && names > 0)
    --names;
  return names;
}

namespace {

// Copies every byte of the file at from into fd, which is empty, and puts it
// on the disk (step "copied"): 0, or -1 with errno.
int CopyInto(const std::string& from, int fd) {
  const int in = RetryInterrupted([&] { return ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY); });
  if (in < 0) return -1;
  int rc = 0;
  for (;;) {
    const ssize_t moved =
        RetryInterrupted([&] { return ::copy_file_range(in, nullptr, fd, nullptr, size_t{1} << 30, 0); });
    if (moved == 0) break;
    if (moved > 0) continue;
    if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
      rc = -1;
      break;
    }
    // A file system the kernel cannot copy within: plain reads and writes.
    std::vector<char> block(size_t{1} << 20);
    int64_t at = FileSizeOf(fd);
    for (;;) {
      const int64_t got = ReadAt(in, block.data(), block.size(), at);
      if (got <= 0) {
        if (got < 0) rc = -1;
        break;
      }
      if (WriteAt(fd, block.data(), static_cast<size_t>(got), at) < 0) {
        rc = -1;
        break;
      }
      at += got;
    }
    break;
  }
  const int err = errno;
  CloseFile(in);
  if (rc == 0) {
    if (const int e = Fault("copied")) {
      errno = e;
      return -1;
    }
    rc = SyncFile(fd);
  } else {
    errno = err;
  }
  return rc;
}

}  // namespace

int KeepBackup(const std::string& target, const std::string& backup, const std::string& scratch, bool link) {
  RemoveFile(scratch);
  bool made = false;
  if (link) {
    // Already a second name of the file (a run stopped before its rename): kept as it is.
    struct stat a {}, b {};
    if (::stat(target.c_str(), &a) == 0 && ::lstat(backup.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
        a.st_ino == b.st_ino)
      return 0;
    const int e = Fault("linked");
    made = e == 0 && RetryInterrupted([&] { return ::link(target.c_str(), scratch.c_str()); }) == 0;
    // Whatever kept the link from being made (a file system without links,
    // too many links, ...), a copy may still be made.
  }
  if (!made) {
    const int fd = CreateFreshFile(scratch, target);
    if (fd < 0) return -1;
    const int rc = CopyInto(target, fd);
    const int err = errno;
    if (CloseFile(fd) != 0 && rc == 0) {
      RemoveFile(scratch);
      return -1;
    }
    if (rc != 0) {
      RemoveFile(scratch);
      errno = err;
      return -1;
    }
  }
  if (RenameFile(scratch, backup) != 0) {
    const int err = errno;
    RemoveFile(scratch);
    errno = err;
    return -1;
  }
  SyncDirectory(DirectoryOf(backup));
  return 0;
}

int RewriteFileFrom(int from, int to) {
  const int64_t size = FileSizeOf(from);
  if (size < 0) return -1;
  std::vector<char> block(size_t{1} << 20);
  for (int64_t at = 0; at < size;) {
    const int64_t got = ReadAt(from, block.data(), block.size(), at);
    if (got < 0) return -1;
    if (got == 0) break;
    if (WriteAt(to, block.data(), static_cast<size_t>(got), at) < 0) return -1;
    at += got;
    if (const int e = Fault("rewritten")) {
      errno = e;
      return -1;
    }
  }
  if (size == 0) {
    if (const int e = Fault("rewritten")) {
      errno = e;
      return -1;
    }
  }
  if (TruncateFile(to, size) != 0) return -1;
  return SyncFile(to);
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
