#include "platform/files.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/eintr.h"
#include "platform/program_end.h"

namespace platform {

namespace {
FileSyncObserver syncObserver = nullptr;
int64_t writeAtLimit = 0;
ReplacementFaultHook faultHook = nullptr;
}  // namespace

void SetFileSyncObserver(FileSyncObserver observer) { syncObserver = observer; }
void SetWriteAtLimit(int64_t limit) { writeAtLimit = limit; }
void SetReplacementFaultHook(ReplacementFaultHook hook) { faultHook = hook; }
int InjectedFault(const char* step) { return faultHook ? faultHook(step) : 0; }

int OpenFile(const std::string& path, FileMode mode, bool followLastLink) {
  // O_NONBLOCK keeps a named pipe from blocking the open; it has no effect on
  // regular files, and callers refuse everything else but a stream written on
  // purpose, which waits for its reader as a shell's redirection does.
  int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  switch (mode) {
    case FileMode::ReadOnly: flags |= O_RDONLY; break;
    case FileMode::ReadWrite: flags |= O_RDWR; break;
    case FileMode::CreateReadWrite: flags |= O_RDWR | O_CREAT; break;
    case FileMode::CreateTruncate: flags |= O_WRONLY | O_CREAT | O_TRUNC; break;
    case FileMode::CreateNew: flags |= O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW; break;
    case FileMode::WriteStream: flags = O_CLOEXEC | O_NOCTTY | O_WRONLY; break;
    case FileMode::ReadStream: flags = O_CLOEXEC | O_NOCTTY | O_RDONLY; break;
  }
  if (!followLastLink) flags |= O_NOFOLLOW;
  return RetryInterrupted([&] { return ::open(path.c_str(), flags, 0666); });
}

int CloseFile(int fd) {
  // Linux releases the descriptor even when close is interrupted: never retry.
  const int rc = ::close(fd);
  // The descriptor is gone by now, so this counts as closed. A second close could hit a descriptor
  // that another thread has just been given under the same number.
  if (rc < 0 && errno == EINTR) return 0;
  return rc;
}

int64_t FileSizeOf(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) < 0) return -1;
  return static_cast<int64_t>(st.st_size);
}

bool IsRegularFile(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

int64_t FileSizeAt(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) < 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<int64_t>(st.st_size);
}

namespace {

// File systems whose files are the kernel's view of itself, made up when they
// are read: what is written to them is taken as a request, never stored.
struct SystemFileSystem {
  unsigned long magic;
  const char* name;
};
constexpr SystemFileSystem SystemFileSystems[] = {
    {PROC_SUPER_MAGIC, "proc"},
    {SYSFS_MAGIC, "sysfs"},
    {DEBUGFS_MAGIC, "debugfs"},
    {TRACEFS_MAGIC, "tracefs"},
    {SECURITYFS_MAGIC, "securityfs"},
    {SELINUX_MAGIC, "selinuxfs"},
    {SMACK_MAGIC, "smackfs"},
    {CGROUP_SUPER_MAGIC, "cgroup"},
    {CGROUP2_SUPER_MAGIC, "cgroup2"},
    {RDTGROUP_SUPER_MAGIC, "resctrl"},
    {PSTOREFS_MAGIC, "pstore"},
    {EFIVARFS_MAGIC, "efivarfs"},
    {BPF_FS_MAGIC, "bpf"},
    {BINFMTFS_MAGIC, "binfmt_misc"},
    {DEVPTS_SUPER_MAGIC, "devpts"},
    {HUGETLBFS_MAGIC, "hugetlbfs"},
    {NSFS_MAGIC, "nsfs"},
    {ANON_INODE_FS_MAGIC, "anon_inode"},
    {0x62656570UL, "configfs"},
    {0x65735543UL, "fusectl"},
};

}  // namespace

// The checks run from the cheapest fact to the last resort, and the first one that fails gives the
// text. The file position is left at the end of the file, which ReadAt and WriteAt do not notice,
// but ReadSome and WriteSome would go on from there.
std::string StoredFileProblem(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) < 0) return std::strerror(errno);
  if (!S_ISREG(st.st_mode)) return "it is not a file";
  struct statfs fs {};
  // When the file system cannot be asked, this check is passed over and the positioning test below
  // decides.
  if (::fstatfs(fd, &fs) == 0) {
    for (const auto& system : SystemFileSystems)
      if (static_cast<unsigned long>(fs.f_type) == system.magic)
        return std::string("it is on the system's own ") + system.name + " file system, which stores no files";
  }
  if (::lseek(fd, 0, SEEK_END) < 0) return "it is not a stored file (it cannot be positioned)";
  return {};
}

bool IsDeviceOrPipe(const std::string& path) {
  struct stat st {};
  // A path that does not exist, or cannot be examined, gives false like a regular file.
  if (::stat(path.c_str(), &st) < 0) return false;
  return S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode);
}

bool SameFile(int fdA, int fdB) {
  struct stat a {
  }, b{};
  if (::fstat(fdA, &a) < 0 || ::fstat(fdB, &b) < 0) return false;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool SameFile(int fd, const std::string& path) {
  struct stat a {
  }, b{};
  if (::fstat(fd, &a) < 0 || ::stat(path.c_str(), &b) < 0) return false;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

int64_t ReadAt(int fd, void* buffer, size_t n, int64_t offset) {
  auto* p = static_cast<char*>(buffer);
  size_t done = 0;
  // One pread may return less than asked, so the loop goes on until n bytes or the end. For n =
  // 8192 on a file of 5000 bytes, the first call gives 5000, the second gives 0, and the result is
  // 5000. An error after some bytes still returns -1, and the count so far is lost.
  while (done < n) {
    const ssize_t got =
        RetryInterrupted([&] { return ::pread(fd, p + done, n - done, static_cast<off_t>(offset + done)); });
    if (got < 0) return -1;
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  return static_cast<int64_t>(done);
}

int64_t WriteAt(int fd, const void* buffer, size_t n, int64_t offset) {
  if (writeAtLimit > 0 && offset + static_cast<int64_t>(n) > writeAtLimit) {
    errno = EFBIG;
    return -1;
  }
  const auto* p = static_cast<const char*>(buffer);
  size_t done = 0;
  while (done < n) {
    const ssize_t put =
        RetryInterrupted([&] { return ::pwrite(fd, p + done, n - done, static_cast<off_t>(offset + done)); });
    if (put < 0) return -1;
    if (put == 0) {
      errno = EIO;
      return -1;
    }
    done += static_cast<size_t>(put);
  }
  return static_cast<int64_t>(done);
}

int64_t ReadSome(int fd, void* buffer, size_t n) {
  return RetryInterrupted([&] { return ::read(fd, buffer, n); });
}

int64_t WriteSome(int fd, const void* buffer, size_t n) {
  return RetryInterrupted([&] { return ::write(fd, buffer, n); });
}

int TruncateFile(int fd, int64_t size) {
  return RetryInterrupted([&] { return ::ftruncate(fd, static_cast<off_t>(size)); });
}

int ReserveFileSpace(int fd, int64_t offset, int64_t size) {
  return RetryInterrupted([&] { return ::fallocate(fd, 0, static_cast<off_t>(offset), static_cast<off_t>(size)); });
}

void StartWriteBack(int fd, int64_t offset, int64_t size) {
  RetryInterrupted([&] {
    return ::sync_file_range(fd, static_cast<off_t>(offset), static_cast<off_t>(size), SYNC_FILE_RANGE_WRITE);
  });
}

namespace {

// fsync, or the failure a test asks for at the step.
int Fsync(int fd, const char* step) {
  if (const int e = InjectedFault(step)) {
    errno = e;
    return -1;
  }
  return RetryInterrupted([&] { return ::fsync(fd); });
}

// A failed sync of fd, by its errno and kind: true unless the file is of a
// kind the system cannot sync (EINVAL for a device, a pipe or a socket).
bool SyncFailed(int fd, int err) {
  if (err != EINVAL) return true;
  struct stat st {};
  if (::fstat(fd, &st) < 0) return true;
  return S_ISREG(st.st_mode) || S_ISDIR(st.st_mode);
}

// Syncs fd at the step: 0, or -1 with errno.
int SyncAt(int fd, const char* step) {
  if (Fsync(fd, step) < 0) {
    const int err = errno;
    if (SyncFailed(fd, err)) {
      errno = err;
      return -1;
    }
    return 0;
  }
  if (syncObserver) syncObserver(fd);
  return 0;
}

}  // namespace

int SyncFile(int fd) { return SyncAt(fd, "file synced"); }

int SyncDirectory(const std::string& directory) {
  if (const int e = InjectedFault("directory opened")) {
    errno = e;
    return -1;
  }
  const int fd = RetryInterrupted(
      [&] { return ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
  if (fd < 0) return -1;
  const int rc = SyncAt(fd, "directory synced");
  const int err = errno;
  CloseFile(fd);
  errno = err;
  return rc;
}

int RenameFile(const std::string& from, const std::string& to) {
  return RetryInterrupted([&] { return ::rename(from.c_str(), to.c_str()); });
}

int RemoveFile(const std::string& path) {
  return RetryInterrupted([&] { return ::unlink(path.c_str()); });
}

namespace {

// The whole file, from its first byte to any length it may reach.
struct flock WholeFile(short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;
  return lock;
}

// Locks of the open file description (not of the process), so that closing
// another descriptor of the same file (a second look at it) keeps the lock,
// and a lock of this program's own on another descriptor counts as another's.
// A read lock asked about conflicts only with a write lock, which only a
// writer can hold.
LockResult WriterHolds(int fd) {
  struct flock probe = WholeFile(F_RDLCK);
  if (RetryInterrupted([&] { return ::fcntl(fd, F_OFD_GETLK, &probe); }) != 0) return LockResult::NotSupported;
  return probe.l_type == F_UNLCK ? LockResult::Locked : LockResult::HeldByOther;
}

}  // namespace

LockResult LockFile(int fd, bool exclusive) {
  if (!exclusive) return WriterHolds(fd);
  // A writer that lets go between the try and the question leaves the lock
  // free for the next try.
  for (int attempt = 0;; ++attempt) {
    struct flock lock = WholeFile(F_WRLCK);
    if (RetryInterrupted([&] { return ::fcntl(fd, F_OFD_SETLK, &lock); }) == 0) return LockResult::Locked;
    if (errno != EAGAIN && errno != EACCES) return LockResult::NotSupported;
    const LockResult holder = WriterHolds(fd);
    if (holder != LockResult::Locked) return holder;
    if (attempt == 2) return LockResult::ReadersOnly;
  }
}

bool HeldByAnotherProgram(const std::string& path) {
  const int fd = OpenFile(path, FileMode::ReadOnly);
  if (fd < 0) return false;
  const bool held = WriterHolds(fd) == LockResult::HeldByOther;
  CloseFile(fd);
  return held;
}

bool IsDiskFullError(int err) { return err == ENOSPC || err == EDQUOT || err == EFBIG; }

std::string FileErrorText(int err) { return IsDiskFullError(err) ? "the disk is full" : std::strerror(err); }

bool IsTooManyFilesError(int err) { return err == EMFILE || err == ENFILE; }

void FileRuntimeError(const std::string& what, const std::string& path) {
  // Taken first, before another call can change errno. A zero becomes EIO, so that the program
  // never ends with exit code 0 for a failure.
  const int err = errno;
  RuntimeError(err == 0 ? EIO : err, what, path);
}

}  // namespace platform
