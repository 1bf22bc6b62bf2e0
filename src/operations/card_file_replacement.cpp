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
#include "platform/console.h"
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

// One line in a message box that waits for a key, kept in the replacement.
void ShowProblem(CardFileReplacement& r, std::string text) {
  r.problem = text;
  if (!platform::HasConsole()) return;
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
  // The name goes while the lock is still held, so that no other program takes
  // up this file just before it disappears.
  if (!r.tempPath.empty() && r.fd >= 0) unlink(r.tempPath.c_str());
  if (r.fd >= 0) close(r.fd);
  r.fd = -1;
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
  r.problem.clear();
  if (!IsStoreOpen()) return false;
  r.storeName = StoreFileName();
  if (IsStoreReadOnly()) {
    ShowProblem(r, "The card file is read-only: nothing was changed");
    return false;
  }
  // The cards past the 65,535th cannot be reached, so a file rebuilt from
  // what can be read would lose them.
  if (StoreRecordCount() > MaxCardCount) {
    ShowProblem(r, "The card file holds more than " + std::to_string(MaxCardCount) +
                " cards: it is not rebuilt, nothing was changed");
    return false;
  }
  r.cardPath = ResolvedCardPath(r.storeName);
  const std::string temp = ReplacementTempPathFor(r.storeName);

  // The new file takes the old one's permissions (and owner, where allowed).
  struct stat old {};
  const bool haveOld = stat(r.cardPath.c_str(), &old) == 0;
  const mode_t mode = haveOld ? (old.st_mode & 07777) : 0666;

  // One temporary file serves every card file of a directory, so it is taken
  // under its lock: a temporary file that another program holds locked is its
  // replacement in progress and is left alone; one that nobody holds is left
  // over from a run that was killed and is used afresh. A name that is not a
  // plain file of one link (a planted link) is removed and made anew.
  int fd = -1;
  for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
    const int candidate = open(temp.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, mode & 0777);
    if (candidate < 0) {
      if (errno == ELOOP) {
        unlink(temp.c_str());
        continue;
      }
      const int err = errno;
      ShowProblem(r, "Cannot create " + std::string(ReplacementTempName) + ": " + ReasonText(err) +
                  "; nothing was changed");
      return false;
    }
    if (flock(candidate, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
      close(candidate);
      ShowProblem(r, "Another program is replacing a card file in this directory; nothing was changed");
      return false;
    }
    struct stat opened {}, named {};
    const bool same = fstat(candidate, &opened) == 0 && lstat(temp.c_str(), &named) == 0 &&
                      opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
    if (same && S_ISREG(opened.st_mode) && opened.st_nlink == 1 && ftruncate(candidate, 0) == 0) {
      fd = candidate;
      break;
    }
    // Renamed into place by its owner meanwhile, or not a file of our own: let go of it.
    if (same) unlink(temp.c_str());
    close(candidate);
  }
  if (fd < 0) {
    ShowProblem(r, "Cannot create " + std::string(ReplacementTempName) + "; nothing was changed");
    return false;
  }
  if (haveOld) {
    if (fchown(fd, old.st_uid, old.st_gid) != 0) { /* another owner is only kept when allowed */ }
    fchmod(fd, mode);
  }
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
    ShowProblem(r, "Cannot write the new card file: " + ReasonText(err) + "; the old one is kept");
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
    ShowProblem(r, "Cannot replace the card file: " + ReasonText(err) + "; the old one is kept");
    return false;
  }
  r.tempPath.clear();
  SyncDirectory(DirectoryOf(r.cardPath));
  // The new file, locked since it was created, becomes the store's file; the
  // old one is closed only after that, so the card file is never unlocked.
  AdoptStoreFile(r.fd, r.storeName);
  r.fd = -1;
  r.buffer.clear();
  r.buffer.shrink_to_fit();
  return true;
}

void AbandonCardFileReplacement(CardFileReplacement& r) { CloseAndRemoveTemp(r); }
