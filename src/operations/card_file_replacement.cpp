#include "operations/card_file_replacement.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "core/card_store.h"
#include "screen/boxes.h"

namespace {

constexpr size_t BlockBytes = 1 << 20;  // the new cards go to disk in blocks of this size
constexpr size_t MessageWidth = 73;     // the widest text a message box shows on the screen

ReplacementFaultHook faultHook = nullptr;

int Fault(const char* step) { return faultHook ? faultHook(step) : 0; }

std::string DirectoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The file to replace: a symbolic link is followed, so the link stays a link.
std::string ResolvedCardPath(const std::string& name) {
  char resolved[PATH_MAX];
  if (realpath(name.c_str(), resolved)) return resolved;
  return name;
}

// One line in a message box that waits for a key.
void ShowProblem(std::string text) {
  if (text.size() > MessageWidth) text.resize(MessageWidth);
  ShowMessageBox(text, true);
}

std::string ReasonText(int err) {
  if (err == ENOSPC || err == EDQUOT) return "the disk is full";
  return std::strerror(err);
}

bool WriteAll(int fd, const uint8_t* data, size_t size, int& err) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Writes the buffered cards and has the system start putting them on disk at
// once, so that the final fsync finds little left to wait for.
void FlushBuffer(CardFileReplacement& r) {
  if (r.error == 0 && !r.buffer.empty()) {
    if (const int e = Fault("written")) {
      r.error = e;
    } else if (WriteAll(r.fd, r.buffer.data(), r.buffer.size(), r.error)) {
      sync_file_range(r.fd, static_cast<off_t>(r.written), static_cast<off_t>(r.buffer.size()),
                      SYNC_FILE_RANGE_WRITE);
      r.written += r.buffer.size();
    }
  }
  r.buffer.clear();
}

void CloseAndRemoveTemp(CardFileReplacement& r) {
  if (r.fd >= 0) close(r.fd);
  r.fd = -1;
  if (!r.tempPath.empty()) unlink(r.tempPath.c_str());
  r.tempPath.clear();
  r.buffer.clear();
  r.buffer.shrink_to_fit();
}

// Makes a rename in the directory durable. A file system that cannot sync a
// directory still has the rename; nothing is lost by going on.
void SyncDirectory(const std::string& dir) {
  const int d = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (d < 0) return;
  fsync(d);
  close(d);
}

}  // namespace

CardFileReplacement::~CardFileReplacement() { CloseAndRemoveTemp(*this); }

void SetReplacementFaultHook(ReplacementFaultHook hook) { faultHook = hook; }

std::string ReplacementTempPathFor(const std::string& cardFileName) {
  const std::string dir = DirectoryOf(ResolvedCardPath(cardFileName));
  return (dir == "/" ? std::string() : dir) + "/" + ReplacementTempName;
}

bool BeginCardFileReplacement(CardFileReplacement& r) {
  CloseAndRemoveTemp(r);
  r.cards = 0;
  r.written = 0;
  r.error = 0;
  if (!IsStoreOpen()) return false;
  r.storeName = StoreFileName();
  if (IsStoreReadOnly()) {
    ShowProblem("The card file is read-only: nothing was changed");
    return false;
  }
  r.cardPath = ResolvedCardPath(r.storeName);
  const std::string temp = ReplacementTempPathFor(r.storeName);

  // The new file takes the old one's permissions (and owner, where allowed).
  struct stat old {};
  const bool haveOld = stat(r.cardPath.c_str(), &old) == 0;
  const mode_t mode = haveOld ? (old.st_mode & 07777) : 0666;

  // A temporary file left by an earlier run that was killed is replaced; it is
  // unlinked first so that a link planted under its name is never written through.
  unlink(temp.c_str());
  const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode & 0777);
  if (fd < 0) {
    const int err = errno;
    ShowProblem("Cannot create " + std::string(ReplacementTempName) + ": " + ReasonText(err) +
                "; nothing was changed");
    return false;
  }
  if (haveOld) {
    if (fchown(fd, old.st_uid, old.st_gid) != 0) { /* another owner is only kept when allowed */ }
    fchmod(fd, mode);
  }
  // Locked like the card file itself, so that the lock is already on the new
  // file when it takes the card file's name.
  flock(fd, LOCK_EX | LOCK_NB);
  r.fd = fd;
  r.tempPath = temp;
  r.buffer.reserve(BlockBytes);
  return true;
}

void AppendReplacementCard(CardFileReplacement& r, const CardRecord& card) {
  AppendReplacementCards(r, &card, 1);
}

void AppendReplacementCards(CardFileReplacement& r, const CardRecord* cards, uint32_t count) {
  if (r.fd < 0) return;
  for (uint32_t i = 0; i < count; ++i) {
    if (r.buffer.size() + CardRecordSize > BlockBytes) FlushBuffer(r);
    r.buffer.insert(r.buffer.end(), cards[i].bytes.begin(), cards[i].bytes.end());
  }
  r.cards += count;
}

bool CommitCardFileReplacement(CardFileReplacement& r) {
  if (r.fd < 0) return false;
  FlushBuffer(r);
  if (r.error == 0) {
    if (const int e = Fault("synced")) r.error = e;
    else if (fsync(r.fd) != 0) r.error = errno;
  }
  if (r.error != 0) {
    const int err = r.error;
    CloseAndRemoveTemp(r);
    ShowProblem("Cannot write the new card file: " + ReasonText(err) + "; the old one is kept");
    return false;
  }

  // The store writes out what it holds; it keeps the old file open, and so
  // locked, while the new one (locked through the temporary file) takes its
  // place, so that no other program can take the card file in between.
  FlushStore();
  int err = Fault("renamed");
  if (err == 0 && rename(r.tempPath.c_str(), r.cardPath.c_str()) != 0) err = errno;
  if (err != 0) {
    CloseAndRemoveTemp(r);
    if (!IsStoreOpen()) OpenStore(r.storeName);
    ShowProblem("Cannot replace the card file: " + ReasonText(err) + "; the old one is kept");
    return false;
  }
  r.tempPath.clear();
  SyncDirectory(DirectoryOf(r.cardPath));
  // The store's lock moves to the new file: released here, taken at once by
  // OpenStore, which lets go of the old file only after that.
  flock(r.fd, LOCK_UN);
  close(r.fd);
  r.fd = -1;
  OpenStore(r.storeName);
  // Should another program have taken the new file in that moment, the store
  // must not go on writing to the old file, which no longer has a name.
  if (StoreLockedByOther()) CloseStore();
  r.buffer.clear();
  r.buffer.shrink_to_fit();
  return true;
}

void AbandonCardFileReplacement(CardFileReplacement& r) { CloseAndRemoveTemp(r); }
