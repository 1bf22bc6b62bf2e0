#include "platform/file_replacement.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>
#include <vector>

#include "platform/eintr.h"

namespace platform {

namespace {

// Names tried, after the first, before a file is given up on: each a random
// one that nobody can have taken before it was thought of.
constexpr int RandomNameAttempts = 16;
constexpr size_t RandomPartLength = 6;
constexpr char RandomAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr const char* PendingTag = ".pending-";
constexpr const char* RewritingTag = ".rewriting-";

// The errno a test asks the step to fail with; 0 to go on.
int Fault(const char* step) { return InjectedFault(step); }

std::string DirectoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string RandomPart() {
  static std::random_device source;
  std::uniform_int_distribution<size_t> pick(0, sizeof RandomAlphabet - 2);
  std::string part;
  for (size_t i = 0; i < RandomPartLength; ++i) part += RandomAlphabet[pick(source)];
  return part;
}

bool IsRandomPart(const std::string& text) {
  return text.size() == RandomPartLength && text.find_first_not_of(RandomAlphabet) == std::string::npos;
}

bool SameInode(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

int OpenNoFollow(const std::string& path, int flags, mode_t mode) {
  return RetryInterrupted([&] { return ::open(path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, mode); });
}

// The names of the entries of a directory (without "." and ".."); empty
// when it cannot be read.
std::vector<std::string> EntryNames(const std::string& directory) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(directory.c_str());
  if (!dir) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  return names;
}

// Removes the file at path when it is a leftover of ours: a symbolic link
// or a second name of a file (its other names keep it), or a plain file of
// one name that nobody holds locked. The lock is held while the name goes, so
// that no program of ours that has just made the file loses it unseen (it
// checks its name once it holds it).
void RemoveIfLeftOver(const std::string& path) {
  struct stat named {};
  if (::lstat(path.c_str(), &named) != 0 || named.st_uid != ::geteuid()) return;
  if (S_ISLNK(named.st_mode) || (S_ISREG(named.st_mode) && named.st_nlink > 1)) {
    RemoveFile(path);
    return;
  }
  if (!S_ISREG(named.st_mode)) return;
  // Opened for writing: a writer's lock is only taken through such a descriptor.
  const int fd = OpenNoFollow(path, O_RDWR | O_NONBLOCK, 0);
  if (fd < 0) return;
  struct stat opened {};
  if (::fstat(fd, &opened) == 0 && SameInode(opened, named) && LockFile(fd, true) == LockResult::Locked)
    RemoveFile(path);
  CloseFile(fd);
}

}  // namespace

void RemoveLeftovers(const std::string& path) {
  const std::string directory = DirectoryOf(path);
  const std::string base = NameOf(path);
  for (const std::string& name : EntryNames(directory)) {
    const bool variant = name.size() == base.size() + 1 + RandomPartLength && name.compare(0, base.size(), base) == 0 &&
                         name[base.size()] == '.' && IsRandomPart(name.substr(base.size() + 1));
    if (name == base || variant) RemoveIfLeftOver(PathBeside(path, name));
  }
}

namespace {

// Gives the new file at fd the mode (and owner and group) of the file at
// permissionsOf, when that exists: 0, or -1 with errno.
int TakeModeOf(int fd, const struct stat& old) {
  // Changing the owner clears the set-id bits, so the mode comes after it.
  if (::fchown(fd, old.st_uid, old.st_gid) != 0 && ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
    // Another owner or group is only kept where the system allows it.
  }
  return ::fchmod(fd, old.st_mode & 07777);
}

// Renames from to the new name to, failing with EEXIST when to exists.
int RenameNoReplace(const std::string& from, const std::string& to) {
  const int rc =
      RetryInterrupted([&] { return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE); });
  if (rc == 0 || (errno != EINVAL && errno != ENOSYS)) return rc;
  // A file system that cannot refuse the name: the name is checked first.
  struct stat st {};
  if (::lstat(to.c_str(), &st) == 0) {
    errno = EEXIST;
    return -1;
  }
  return RenameFile(from, to);
}

std::string TagOf(KeptVersion kind) { return kind == KeptVersion::Pending ? PendingTag : RewritingTag; }

// Gives a kept version at from a new name of its kind beside backup: the
// name, or "" with errno.
std::string RenameToVersionName(const std::string& from, const std::string& backup, KeptVersion kind) {
  for (int attempt = 0; attempt < RandomNameAttempts; ++attempt) {
    std::string name = backup + TagOf(kind) + RandomPart();
    if (RenameNoReplace(from, name) == 0) return name;
    if (errno != EEXIST) return {};
  }
  errno = EEXIST;
  return {};
}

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

// A version kept beside a file, as a directory entry shows it.
struct FoundVersion {
  std::string path;
  KeptVersion kind;
  struct stat st;
};

// The versions kept beside the file whose status is card, under any of its
// names in the directory: entries NAME~.pending-XXXXXX and
// NAME~.rewriting-XXXXXX whose NAME reaches that file, plain files that its
// owner or this user owns. The oldest first.
std::vector<FoundVersion> VersionsKeptOf(const std::string& path, const struct stat& card) {
  std::vector<FoundVersion> found;
  for (const std::string& name : EntryNames(DirectoryOf(path))) {
    if (name.size() <= RandomPartLength || !IsRandomPart(name.substr(name.size() - RandomPartLength))) continue;
    const std::string head = name.substr(0, name.size() - RandomPartLength);
    KeptVersion kind;
    std::string tag;
    if (head.size() > std::strlen(PendingTag) && head.ends_with(PendingTag)) {
      kind = KeptVersion::Pending;
      tag = PendingTag;
    } else if (head.size() > std::strlen(RewritingTag) && head.ends_with(RewritingTag)) {
      kind = KeptVersion::Rewriting;
      tag = RewritingTag;
    } else {
      continue;
    }
    const std::string backupName = head.substr(0, head.size() - tag.size());
    if (backupName.size() < 2 || backupName.back() != '~') continue;
    struct stat named {
    }, version{};
    if (::stat(PathBeside(path, backupName.substr(0, backupName.size() - 1)).c_str(), &named) != 0 ||
        !SameInode(named, card))
      continue;
    const std::string versionPath = PathBeside(path, name);
    if (::lstat(versionPath.c_str(), &version) != 0 || !S_ISREG(version.st_mode)) continue;
    if (version.st_uid != card.st_uid && version.st_uid != ::geteuid()) continue;
    found.push_back(FoundVersion{versionPath, kind, version});
  }
  std::sort(found.begin(), found.end(), [](const FoundVersion& a, const FoundVersion& b) {
    return a.st.st_mtim.tv_sec != b.st.st_mtim.tv_sec ? a.st.st_mtim.tv_sec < b.st.st_mtim.tv_sec
                                                      : a.st.st_mtim.tv_nsec < b.st.st_mtim.tv_nsec;
  });
  return found;
}

// Opens a found version for reading, when it is still the file that was found.
int OpenVersion(const FoundVersion& version) {
  const int fd = OpenNoFollow(version.path, O_RDONLY | O_NONBLOCK, 0);
  if (fd < 0) return -1;
  struct stat opened {};
  if (::fstat(fd, &opened) != 0 || !SameInode(opened, version.st)) {
    CloseFile(fd);
    errno = ENOENT;
    return -1;
  }
  return fd;
}

// True when the version holds exactly what the file at fd holds.
bool VersionIsTheFile(const FoundVersion& version, int fd) {
  const int in = OpenVersion(version);
  if (in < 0) return false;
  const bool same = SameContents(in, fd);
  CloseFile(in);
  return same;
}

// Deals with the versions left pending beside the file open as fd (status
// card). One that is still a name of the file, or a copy of it as it is, was
// kept by a replacement that had not taken place: it goes, and the backup
// stays the one before. Any other holds the file as it was before a
// replacement that did take place: it becomes the backup.
void SettlePendingVersions(const std::vector<FoundVersion>& versions, int fd, const struct stat& card) {
  for (const FoundVersion& version : versions) {
    if (version.kind != KeptVersion::Pending) continue;
    if (SameInode(version.st, card) || VersionIsTheFile(version, fd)) {
      RemoveFile(version.path);
      continue;
    }
    const std::string name = NameOf(version.path);
    const std::string backup =
        PathBeside(version.path, name.substr(0, name.size() - RandomPartLength - std::strlen(PendingTag)));
    bool renamed = false;
    PutBackupInPlace(version.path, backup, renamed);
  }
}

}  // namespace

std::string PathBeside(const std::string& target, const std::string& name) {
  const std::string dir = DirectoryOf(target);
  return (dir == "/" ? std::string() : dir) + "/" + name;
}

int CreateFreshFile(std::string& path, const std::string& permissionsOf) {
  struct stat old {};
  const bool haveOld = ::stat(permissionsOf.c_str(), &old) == 0;
  // Nobody else may open the file before it has its final mode and group.
  const mode_t firstMode = haveOld ? (old.st_mode & 0700) : 0666;
  RemoveLeftovers(path);
  for (int attempt = 0; attempt <= RandomNameAttempts; ++attempt) {
    const std::string name = attempt == 0 ? path : path + "." + RandomPart();
    const int fd = OpenNoFollow(name, O_RDWR | O_CREAT | O_EXCL, firstMode);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return -1;
    }
    // A test looks at the file the moment it exists.
    if (const int e = Fault("created")) {
      RemoveFile(name);
      CloseFile(fd);
      errno = e;
      return -1;
    }
    // Locked, and still under its name: a program of ours clearing leftovers
    // just now may have taken it for one before the lock.
    struct stat opened {
    }, named{};
    if (LockFile(fd, true) == LockResult::HeldByOther || ::fstat(fd, &opened) != 0 ||
        ::lstat(name.c_str(), &named) != 0 || !SameInode(opened, named)) {
      CloseFile(fd);
      continue;
    }
    if (haveOld && TakeModeOf(fd, old) != 0) {
      const int err = errno;
      RemoveFile(name);
      CloseFile(fd);
      errno = err;
      return -1;
    }
    path = name;
    return fd;
  }
  errno = EEXIST;
  return -1;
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
  return RenameFile(temp, target);
}

int SyncDirectoryOf(const std::string& path) { return SyncDirectory(DirectoryOf(path)); }

std::string BackupPathOf(const std::string& path) { return path + "~"; }

uint64_t NamesOfFile(const std::string& path, const std::string& besides) {
  struct stat file {
  }, other{};
  if (::stat(path.c_str(), &file) != 0) return 0;
  uint64_t names = file.st_nlink;
  if (::lstat(besides.c_str(), &other) == 0 && SameInode(other, file) && names > 0) --names;
  return names;
}

std::string KeepVersion(const std::string& target, const std::string& backup, const std::string& scratch,
                        KeptVersion kind, bool link) {
  std::string kept;
  if (link && Fault("linked") == 0) {
    for (int attempt = 0; attempt < RandomNameAttempts && kept.empty(); ++attempt) {
      const std::string name = backup + TagOf(kind) + RandomPart();
      if (RetryInterrupted([&] { return ::link(target.c_str(), name.c_str()); }) == 0) kept = name;
      // Whatever else kept the link from being made (a file system without
      // links, too many links, ...), a copy may still be made.
      else if (errno != EEXIST)
        break;
    }
  }
  if (kept.empty()) {
    std::string copy = scratch;
    const int fd = CreateFreshFile(copy, target);
    if (fd < 0) return {};
    int rc = CopyInto(target, fd);
    int err = errno;
    // The copy gets its name while it is still locked.
    if (rc == 0) {
      kept = RenameToVersionName(copy, backup, kind);
      if (kept.empty()) {
        rc = -1;
        err = errno;
      }
    }
    if (rc != 0) RemoveFile(copy);
    if (CloseFile(fd) != 0 && rc == 0) {
      rc = -1;
      err = errno;
      RemoveFile(kept);
    }
    if (rc != 0) {
      errno = err;
      return {};
    }
  }
  if (SyncDirectoryOf(kept) != 0) {
    const int err = errno;
    RemoveFile(kept);
    errno = err;
    return {};
  }
  return kept;
}

std::string MarkVersionPending(const std::string& kept, const std::string& backup) {
  std::string pending = RenameToVersionName(kept, backup, KeptVersion::Pending);
  if (pending.empty()) return {};
  if (SyncDirectoryOf(pending) != 0) {
    // Back under the name that tells a rewrite cut short: the caller goes on as
    // if the rename had not been made.
    const int err = errno;
    if (RenameFile(pending, kept) == 0) {
      errno = err;
      return {};
    }
    errno = err;
    return {};
  }
  return pending;
}

int PutBackupInPlace(const std::string& kept, const std::string& backup, bool& renamed) {
  renamed = false;
  if (const int e = Fault("backup renamed")) {
    errno = e;
    return -1;
  }
  if (RenameFile(kept, backup) != 0) return -1;
  renamed = true;
  return SyncDirectoryOf(backup);
}

int KeepBackup(const std::string& target, const std::string& backup, const std::string& scratch, bool link) {
  // What a run killed while it kept a backup of this file left beside it.
  if (const int fd = OpenNoFollow(target, O_RDONLY | O_NONBLOCK, 0); fd >= 0) {
    struct stat file {};
    if (::fstat(fd, &file) == 0) SettlePendingVersions(VersionsKeptOf(target, file), fd, file);
    CloseFile(fd);
  }
  const std::string kept = KeepVersion(target, backup, scratch, KeptVersion::Pending, link);
  if (kept.empty()) return -1;
  bool renamed = false;
  if (PutBackupInPlace(kept, backup, renamed) == 0) return 0;
  const int err = errno;
  if (!renamed) RemoveFile(kept);
  errno = err;
  return -1;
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

bool SameContents(int fdA, int fdB) {
  const int64_t size = FileSizeOf(fdA);
  if (size < 0 || FileSizeOf(fdB) != size) return false;
  constexpr size_t Block = size_t{1} << 20;
  std::vector<char> a(Block), b(Block);
  for (int64_t at = 0; at < size;) {
    const int64_t gotA = ReadAt(fdA, a.data(), Block, at);
    const int64_t gotB = ReadAt(fdB, b.data(), Block, at);
    if (gotA <= 0 || gotA != gotB || std::memcmp(a.data(), b.data(), static_cast<size_t>(gotA)) != 0) return false;
    at += gotA;
  }
  return true;
}

CutShortRepair RepairCutShortReplacement(int fd, const std::string& path) {
  CutShortRepair repair;
  struct stat card {};
  if (::fstat(fd, &card) != 0) return repair;
  const std::vector<FoundVersion> versions = VersionsKeptOf(path, card);
  if (versions.empty()) return repair;
  for (const FoundVersion& version : versions) {
    if (version.kind != KeptVersion::Rewriting) continue;
    const int in = OpenVersion(version);
    if (in < 0) {
      repair.rewriteKept = version.path;
      repair.error = errno;
      continue;
    }
    if (SameContents(in, fd)) {
      // Stopped before the rewrite changed anything.
      CloseFile(in);
      RemoveFile(version.path);
      continue;
    }
    const int64_t found = FileSizeOf(fd);
    if (RewriteFileFrom(in, fd) != 0) {
      repair.rewriteKept = version.path;
      repair.error = errno;
      CloseFile(in);
      continue;
    }
    repair.rewriteUndone = true;
    repair.sizeFound = found;
    repair.sizeRestored = FileSizeOf(in);
    CloseFile(in);
    // The file holds it now: should the name outlast a power cut, the next
    // open finds the two the same and removes it.
    RemoveFile(version.path);
  }
  // The backup stays as it is while the old contents are not back in the file.
  if (!repair.rewriteKept.empty()) return repair;
  SettlePendingVersions(versions, fd, card);
  SyncDirectoryOf(path);
  return repair;
}

std::string CutShortRewriteOf(const std::string& path) {
  struct stat card {};
  if (::stat(path.c_str(), &card) != 0) return {};
  for (const FoundVersion& version : VersionsKeptOf(path, card))
    if (version.kind == KeptVersion::Rewriting) return version.path;
  return {};
}

}  // namespace platform
