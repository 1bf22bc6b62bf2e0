#include "operations/card_file_replacement.h"

#include <algorithm>
#include <cerrno>

#include "core/card_store.h"
#include "operations/closing_line.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/directory.h"
#include "platform/file_replacement.h"
#include "platform/files.h"
#include "platform/link_rule.h"
#include "screen/boxes.h"
#include "support/decimal_text.h"
#include "support/file_utils.h"

namespace {

constexpr size_t BlockBytes = 1 << 20;  // the new cards go to disk in blocks of this size
constexpr int BackupHoldCheckMs = 20;   // how long a lock on the backup may be a passing one

// A message that waits for a key, kept in the replacement; a long one takes
// more lines of its box.
void ShowProblem(CardFileReplacement& r, const std::string& text) {
  r.problem = text;
  if (platform::HasConsole()) ShowMessageBox(text, true);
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

// The backup as messages name it: its name alone when it is beside the name
// the card file was opened by, else its whole path (the card file was reached
// through a link from elsewhere).
std::string ShownBackupName(const CardFileReplacement& r) {
  if (platform::PathBeside(FullPath(r.storeName), "") == platform::PathBeside(r.cardPath, ""))
    return ShownFileName(r.backupPath);
  return ShortenedName(r.backupPath, 60);
}

// A version of the card file kept beside its backup, as messages name it:
// the backup's shown name with the kept version's own ending.
std::string ShownKeptName(const CardFileReplacement& r, const std::string& kept) {
  if (kept.rfind(r.backupPath, 0) != 0) return ShownFileName(kept);
  return ShownBackupName(r) + kept.substr(r.backupPath.size());
}

// True when another program has the backup open. The backup that is still a
// second name of the card file (a run stopped before its rename) is held by
// this program's own store; a program that opened the card file just as the
// last command renamed it holds the backup for a moment only.
bool BackupHeldByAnotherProgram(const CardFileReplacement& r) {
  if (!platform::HeldByAnotherProgram(r.backupPath)) return false;
  const int fd = platform::OpenFile(r.backupPath, platform::FileMode::ReadOnly);
  const bool cardFileItself = fd >= 0 && platform::SameFile(fd, r.cardPath);
  if (fd >= 0) platform::CloseFile(fd);
  if (cardFileItself) return false;
  platform::SleepMs(BackupHoldCheckMs);
  return platform::HeldByAnotherProgram(r.backupPath);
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
  r.problem.clear();
  r.backupKept = r.otherNamesKeepOld = false;
  if (!IsStoreOpen()) return false;
  r.storeName = StoreFileName();
  if (IsStoreReadOnly()) {
    ShowProblem(r, "The card file is read-only: nothing was changed");
    return false;
  }
  // The cards past the 65,535th cannot be reached, so a file rebuilt from
  // what can be read would lose them.
  if (const uint32_t records = StoreRecordCount(); records > MaxCardCount) {
    ShowProblem(r, ShownFileName(r.storeName) + " holds " + GroupedCount(records) + " records, and only the first " +
                       GroupedCount(MaxCardCount) + " can be read: rebuilding it would lose the other " +
                       GroupedCount(records - MaxCardCount) + ", so nothing was changed");
    return false;
  }
  // The new file goes where the card file's name leads now, through no link
  // another user may have put in its place.
  const platform::LinkWalk walk = platform::FollowLinksByRule(r.storeName);
  if (!walk.refusal.empty()) {
    ShowProblem(r, walk.refusal + "; nothing was changed");
    return false;
  }
  r.cardPath = walk.path;
  // The backup goes beside the file itself, where whoever restores it finds
  // the file it stands for.
  r.backupPath = platform::BackupPathOf(r.cardPath);
  // The backup open in another Kelvane (to look at the previous cards) would
  // lose its name to the new backup, and that program every change it makes.
  if (BackupHeldByAnotherProgram(r)) {
    ShowProblem(r, ShownBackupName(r) + " is open in another program; close it first. Nothing was changed");
    return false;
  }
  // A rewrite of the file cut short, whose old cards could not be put back
  // when it was opened: they are only in the kept copy, which no command may
  // replace by a backup of the cards the file holds now.
  if (const std::string cut = platform::CutShortRewriteOf(r.cardPath); !cut.empty()) {
    ShowProblem(r, ShownFileName(r.storeName) +
                       " was cut short while its cards were rewritten; its previous cards are in " +
                       ShownKeptName(r, cut) + ". Nothing was changed");
    return false;
  }
  std::string temp = ReplacementTempPathFor(r.storeName);
  // Made new, under a name of its own when another program or user holds
  // this one; no file of another is ever opened.
  const int fd = platform::CreateFreshFile(temp, r.cardPath);
  if (fd < 0) {
    ShowProblem(r, "Cannot create " + std::string(ReplacementTempName) + ": " + platform::FileErrorText(errno) +
                       "; nothing was changed");
    return false;
  }
  r.fd = fd;
  r.tempPath = temp;
  r.buffer.reserve(BlockBytes);
  return true;
}

void AppendReplacementCard(CardFileReplacement& r, const CardRecord& card) { AppendReplacementCards(r, &card, 1); }

void AppendReplacementCards(CardFileReplacement& r, const CardRecord* cards, uint32_t count) {
  if (r.fd < 0) return;
  r.cards += count;
  while (count > 0) {
    const uint32_t room = static_cast<uint32_t>((BlockBytes - r.buffer.size()) / CardRecordSize);
    if (room == 0) {
      FlushBuffer(r);
      continue;
    }
    const uint32_t n = std::min(room, count);
    const auto* bytes = reinterpret_cast<const uint8_t*>(cards);
    r.buffer.insert(r.buffer.end(), bytes, bytes + size_t{n} * CardRecordSize);
    cards += n;
    count -= n;
  }
}

uint32_t ReserveReplacementCards(CardFileReplacement& r, uint32_t count) {
  FlushBuffer(r);
  const uint32_t first = r.cards;
  r.cards += count;
  r.written += uint64_t{count} * CardRecordSize;
  return first;
}

int WriteReservedReplacementCards(const CardFileReplacement& r, uint32_t place, const CardRecord* cards,
                                  uint32_t count) {
  if (r.fd < 0) return EBADF;
  const int64_t offset = int64_t{place} * CardRecordSize;
  if (platform::WriteReplacementBlock(r.fd, cards, size_t{count} * CardRecordSize, offset) < 0) return errno;
  return 0;
}

void RecordReplacementError(CardFileReplacement& r, int err) {
  if (r.error == 0) r.error = err;
}

void AppendStoreCards(CardFileReplacement& r, uint32_t first, uint32_t count) {
  const uint32_t end = first + count;
  for (uint32_t n = first; n < end;) {
    uint32_t run = 0;
    const CardRecord* cards = PeekCards(static_cast<uint16_t>(n), run);
    if (!cards) return;
    run = std::min(run, end - n);
    AppendReplacementCards(r, cards, run);
    n += run;
    platform::PresentThrottled();
  }
}

void AppendChosenStoreCards(CardFileReplacement& r, uint32_t count, const CardChoice& choose) {
  for (uint32_t n = 0; n < count;) {
    uint32_t run = 0;
    const CardRecord* cards = PeekCards(static_cast<uint16_t>(n), run);
    if (!cards) return;
    run = std::min(run, count - n);
    uint32_t kept = 0;  // the cards at the end of the run kept as they are, not yet appended
    for (uint32_t i = 0; i < run; ++i) {
      const CardRecord* put = choose(n + i, cards[i]);
      if (put == cards + i) {
        ++kept;
        continue;
      }
      AppendReplacementCards(r, cards + i - kept, kept);
      kept = 0;
      if (put) AppendReplacementCard(r, *put);
    }
    AppendReplacementCards(r, cards + run - kept, kept);
    n += run;
    platform::PresentThrottled();
  }
}

namespace {

// No backup of the card file could be made: asks whether to go on without
// one. Only Y goes on; N and Esc stop the command, and so does the lack of a
// screen to ask on.
bool GoOnWithoutBackup(CardFileReplacement& r, int err) {
  const std::string why =
      "No backup of the previous cards can be kept in " + ShownBackupName(r) + ": " + platform::FileErrorText(err);
  if (!platform::HasConsole()) {
    ShowProblem(r, why + "; nothing was changed");
    return false;
  }
  return AskYesNo(why + ". Go on without one? (Y/N)") == Answer::Yes;
}

// The card file's directory could not be synced after the new cards took its
// place: they are in it, but perhaps not on the disk.
bool NotOnTheDisk(CardFileReplacement& r, int err, const std::string& previous) {
  ShowProblem(r, "The new cards are in " + ShownFileName(r.cardPath) +
                     ", but they may not be on the disk: " + platform::FileErrorText(err) + "; " + previous);
  return false;
}

// What became of the old cards kept beside the card file, once the new ones
// are in it and on the disk.
enum class PreviousCards {
  InTheBackup,   // renamed over the backup, and on the disk
  NotOnTheDisk,  // renamed, but the directory could not be synced (told)
  NotMoved,      // the backup cannot be replaced: errno says why
};

// The old cards, kept beside the card file, take the backup's place.
PreviousCards MovePreviousCardsToTheBackup(CardFileReplacement& r) {
  bool renamed = false;
  if (platform::PutBackupInPlace(r.keptPath, r.backupPath, renamed) == 0) {
    r.backupKept = true;
    return PreviousCards::InTheBackup;
  }
  const int err = errno;
  r.backupError = err;
  if (!renamed) return PreviousCards::NotMoved;
  ShowProblem(r, "The new cards are in " + ShownFileName(r.cardPath) + "; the previous cards are in " +
                     ShownBackupName(r) + ", but that may not be on the disk: " + platform::FileErrorText(err));
  return PreviousCards::NotOnTheDisk;
}

// The card file has other names: the new cards are written into it where it
// is, its old ones already kept on the disk under a name that tells a rewrite
// cut short. The rewrite is done once that copy has another name (the
// backup's, or else one that waits for it); should anything fail before, the
// old cards are put back from the copy.
bool RewriteInPlace(CardFileReplacement& r) {
  if (RewriteStoreFile(r.fd)) {
    CloseAndRemoveTemp(r);
    switch (MovePreviousCardsToTheBackup(r)) {
      case PreviousCards::InTheBackup: return true;
      case PreviousCards::NotOnTheDisk: return false;
      case PreviousCards::NotMoved: break;
    }
    // The backup stays; the old cards wait beside it under a name that no
    // longer tells a rewrite under way.
    if (const std::string pending = platform::MarkVersionPending(r.keptPath, r.backupPath); !pending.empty()) {
      r.keptInstead = pending;
      return true;
    }
  }
  const int err = errno;
  bool restored = false;
  const int old = platform::OpenFile(r.keptPath, platform::FileMode::ReadOnly);
  if (old >= 0) {
    restored = RewriteStoreFile(old);
    platform::CloseFile(old);
  }
  // Put back, the copy is the card file as it is: its name goes, and should
  // that not last, the next open finds the two the same.
  if (restored) platform::RemoveFile(r.keptPath);
  CloseAndRemoveTemp(r);
  ShowProblem(r, "Cannot write the new cards into " + ShownFileName(r.cardPath) + ": " + platform::FileErrorText(err) +
                     (restored ? "; the old ones are kept"
                               : "; its previous cards are kept in " + ShownKeptName(r, r.keptPath) +
                                     " and are put back when it is next opened"));
  return false;
}

}  // namespace

bool CommitCardFileReplacement(CardFileReplacement& r) {
  if (r.fd < 0) return false;
  r.backupKept = r.otherNamesKeepOld = r.wasEmpty = false;
  r.keptPath.clear();
  r.keptInstead.clear();
  r.backupError = 0;
  FlushBuffer(r);
  if (r.error == 0 && platform::SyncReplacement(r.fd) != 0) r.error = errno;
  if (r.error != 0) {
    const int err = r.error;
    CloseAndRemoveTemp(r);
    ShowProblem(r, "Cannot write the new card file: " + platform::FileErrorText(err) + "; the old one is kept");
    return false;
  }

  // The old cards are on the disk before they are kept.
  SyncStore();
  // A copy left half made by a run that was killed, or a second name of the
  // card file left there by an older version, is no name of the card file.
  const std::string scratch = platform::PathBeside(r.cardPath, BackupTempName);
  platform::RemoveLeftovers(scratch);
  bool inPlace = platform::NamesOfFile(r.cardPath, r.backupPath) > 1;
  // An empty card file (one just made, say) has nothing to keep: the backup
  // of the cards before it, perhaps the only one left, stays.
  r.wasEmpty = !inPlace && platform::FileSizeAt(r.cardPath) == 0;
  if (!r.wasEmpty) {
    r.keptPath =
        platform::KeepVersion(r.cardPath, r.backupPath, scratch,
                              inPlace ? platform::KeptVersion::Rewriting : platform::KeptVersion::Pending, !inPlace);
    if (r.keptPath.empty()) {
      if (!GoOnWithoutBackup(r, errno)) {
        CloseAndRemoveTemp(r);
        return false;
      }
      // Without a backup, a file of several names is replaced after all, which
      // a stopped process cannot leave half written: its other names keep the
      // previous cards.
      r.otherNamesKeepOld = inPlace;
      inPlace = false;
    }
  }
  if (inPlace) return RewriteInPlace(r);

  // The store keeps the old file open, and so locked, while the new one
  // (locked through the temporary file) takes its place, so that no other
  // program can take the card file in between.
  if (platform::PutReplacementInPlace(r.tempPath, r.cardPath) != 0) {
    const int err = errno;
    // The backup kept before stays as it is.
    if (!r.keptPath.empty()) platform::RemoveFile(r.keptPath);
    r.keptPath.clear();
    CloseAndRemoveTemp(r);
    if (!IsStoreOpen()) OpenStore(r.storeName);
    ShowProblem(r, "Cannot replace the card file: " + platform::FileErrorText(err) + "; the old one is kept");
    return false;
  }
  r.tempPath.clear();
  // The new file, locked since it was created, becomes the store's file; the
  // old one is closed only after that, so the card file is never unlocked.
  AdoptStoreFile(r.fd, r.storeName);
  r.fd = -1;
  r.buffer.clear();
  r.buffer.shrink_to_fit();
  if (platform::SyncDirectoryOf(r.cardPath) != 0) {
    // Until the rename is known to be on the disk, the backup stays the one
    // before: a power cut may yet bring back the old file under its name.
    const int err = errno;
    return NotOnTheDisk(r, err,
                        r.keptPath.empty() ? std::string("no backup of the previous cards was kept")
                                           : "the previous cards are in " + ShownKeptName(r, r.keptPath));
  }
  if (r.keptPath.empty()) return true;
  switch (MovePreviousCardsToTheBackup(r)) {
    case PreviousCards::InTheBackup: return true;
    case PreviousCards::NotOnTheDisk: return false;
    case PreviousCards::NotMoved: break;
  }
  // The backup cannot be replaced: the closing line says where they are.
  r.keptInstead = r.keptPath;
  return true;
}

void AbandonCardFileReplacement(CardFileReplacement& r) { CloseAndRemoveTemp(r); }

std::string PreviousCardsNote(const CardFileReplacement& r) {
  if (r.wasEmpty) return {};
  if (r.backupKept) return "the previous cards are kept in " + ShownBackupName(r);
  if (!r.keptInstead.empty())
    return "the previous cards are kept in " + ShownKeptName(r, r.keptInstead) + ", as " + ShownBackupName(r) +
           " cannot be replaced: " + platform::FileErrorText(r.backupError);
  if (r.otherNamesKeepOld) return "no backup was kept, but the card file's other names keep the previous cards";
  return "no backup of the previous cards was kept";
}

void ShowReplacementDone(const CardFileReplacement& r, const std::string& done) {
  const std::string note = PreviousCardsNote(r);
  ShowClosingLine(note.empty() ? done : done + "; " + note);
}

std::string CardsText(uint32_t n, const std::string& kind) { return CountOf(n, kind, kind + "s"); }
