#include "operations/card_file_replacement.h"

#include <cerrno>

#include "core/card_store.h"
#include "platform/directory.h"
#include "platform/file_replacement.h"
#include "platform/files.h"
#include "screen/boxes.h"
#include "support/file_utils.h"

namespace {

constexpr size_t BlockBytes = 1 << 20;  // the new cards go to disk in blocks of this size

// A message that waits for a key; a long one takes more lines of its box.
void ShowProblem(const std::string& text) { ShowMessageBox(text, true); }

// A file's name without its directory, a long one shortened in the middle.
std::string ShownCardFileName(const std::string& path) {
  const auto slash = path.rfind('/');
  return ShortenedName(slash == std::string::npos ? path : path.substr(slash + 1), 40);
}

// Writes the buffered cards; the system starts putting them on disk at once,
// so that the final sync finds little left to wait for.
void FlushBuffer(CardFileReplacement& r) {
  if (r.error == 0 && !r.buffer.empty()) {
    if (platform::WriteReplacementBlock(r.fd, r.buffer.data(), r.buffer.size(), static_cast<int64_t>(r.written)) < 0)
      r.error = errno;
    else
      r.written += r.buffer.size();
  }
  r.buffer.clear();
}

void CloseAndRemoveTemp(CardFileReplacement& r) {
  // The name goes while the lock is still held, so that no other program takes
  // up this file just before it disappears.
  if (!r.tempPath.empty() && r.fd >= 0) platform::RemoveFile(r.tempPath);
  if (r.fd >= 0) platform::CloseFile(r.fd);
  r.fd = -1;
  r.tempPath.clear();
  r.buffer.clear();
  r.buffer.shrink_to_fit();
}

}  // namespace

CardFileReplacement::~CardFileReplacement() { CloseAndRemoveTemp(*this); }

// The temporary file goes beside the file itself: a symbolic link is
// followed, so that the link stays a link.
std::string ReplacementTempPathFor(const std::string& cardFileName) {
  return platform::PathBeside(platform::ResolvedPath(cardFileName), ReplacementTempName);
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
  // The cards past the 65,535th cannot be reached, so a file rebuilt from
  // what can be read would lose them.
  if (const uint32_t records = StoreRecordCount(); records > MaxCardCount) {
    ShowProblem(ShownCardFileName(r.storeName) + " holds " + std::to_string(records) + " records, and only the first " +
                std::to_string(MaxCardCount) + " can be read: rebuilding it would lose the other " +
                std::to_string(records - MaxCardCount) + ", so nothing was changed");
    return false;
  }
  r.cardPath = platform::ResolvedPath(r.storeName);
  const std::string temp = ReplacementTempPathFor(r.storeName);

  // One temporary file serves every card file of a directory, so it is taken
  // under its lock: one that another program holds is its replacement in
  // progress and is left alone.
  int fd = -1;
  switch (platform::OpenLockedScratchFile(temp, r.cardPath, fd)) {
    case platform::ScratchResult::Ready: break;
    case platform::ScratchResult::HeldByOther:
      ShowProblem("Another program is replacing a card file in this directory; nothing was changed");
      return false;
    case platform::ScratchResult::Failed: {
      const int err = errno;
      const std::string reason = err == 0 ? std::string() : ": " + platform::FileErrorText(err);
      ShowProblem("Cannot create " + std::string(ReplacementTempName) + reason + "; nothing was changed");
      return false;
    }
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
  if (r.error == 0 && platform::SyncReplacement(r.fd) != 0) r.error = errno;
  if (r.error != 0) {
    const int err = r.error;
    CloseAndRemoveTemp(r);
    ShowProblem("Cannot write the new card file: " + platform::FileErrorText(err) + "; the old one is kept");
    return false;
  }

  // The store writes out what it holds; it keeps the old file open, and so
  // locked, while the new one (locked through the temporary file) takes its
  // place, so that no other program can take the card file in between.
  FlushStore();
  if (platform::PutReplacementInPlace(r.tempPath, r.cardPath) != 0) {
    const int err = errno;
    CloseAndRemoveTemp(r);
    if (!IsStoreOpen()) OpenStore(r.storeName);
    ShowProblem("Cannot replace the card file: " + platform::FileErrorText(err) + "; the old one is kept");
    return false;
  }
  r.tempPath.clear();
  // The new file, locked since it was created, becomes the store's file; the
  // old one is closed only after that, so the card file is never unlocked.
  AdoptStoreFile(r.fd, r.storeName);
  r.fd = -1;
  r.buffer.clear();
  r.buffer.shrink_to_fit();
  return true;
}

void AbandonCardFileReplacement(CardFileReplacement& r) { CloseAndRemoveTemp(r); }
