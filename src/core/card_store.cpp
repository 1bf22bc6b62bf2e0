// The card store: the one open card file of the program.
//
// The file is 477-byte records with no header. Only whole records are cards:
// a torn tail (a size that is not a multiple of 477) is never read, and the
// next card appended starts at the last whole record, over the tail.
//
// Reads go through a cache of a few blocks of records, each read in one call.
// Writes are held in their block and written out in ascending record order
// by FlushStore, each run of nearby changed records in one call (with the
// unchanged records between them, which are the file's own bytes); a card
// written with the bytes the store already holds for it is not written again.
// FlushStore runs before every wait for a key, before the file is closed or
// another is opened, and before a block holding changes is dropped from the
// cache. Before every wait for a key the file is also put on the disk when
// anything was written since it last was, so that a command's changes last a
// power cut once the program asks for the next key, and a key wait with
// nothing written costs nothing. (A key typed ahead, read without the screen
// being shown, waits for nothing: the sync comes at the next key wait that
// shows the screen.) Cards held in memory are what every read
// sees, so reads and pending writes always agree. Because runs go out in
// ascending order and a new card is always the record right after the last,
// a process killed at any moment leaves a file of whole cards plus at most a
// torn tail, which is not counted. (The system stops a killed write at a page
// boundary, so a torn tail can happen; and a card rewritten in place across a
// page boundary can be left half old, half new, which no plain write avoids.)
//
// The open file carries the writer's lock when it is open for writing, so
// that two programs never write the same file; a file open read-only takes no
// lock, and one a writer holds is not opened. Only a writer can hold that
// lock, so a user who may only read the file cannot lock its owner out.
//
// The name is opened through symbolic links only by the rule for links in
// shared directories (platform/link_rule.h): a link planted there by another
// user, or one that leads to nothing, is refused with the reason, and the
// store never makes a file at the far end of a link.
#include "core/card_store.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "core/card_file_kind.h"
#include "platform/console.h"
#include "platform/directory.h"
#include "platform/file_replacement.h"
#include "platform/files.h"
#include "platform/link_rule.h"
#include "platform/mapped_memory.h"
#include "support/decimal_text.h"
#include "support/file_utils.h"

namespace {

constexpr uint32_t BlockRecords = 256;  // records per cache block (about 120 KB), read in one call
constexpr size_t CacheBlocks = 8;       // blocks kept, the least recently used replaced
constexpr uint32_t JoinGap = 8;         // changed records this close are written in one call, the
                                        // unchanged ones between them (the file's own bytes) with them

static_assert(sizeof(CardRecord) == CardRecordSize, "cards are read and written as whole records");

struct CardStoreState {
  int fd = -1;
  std::string fileName;  // the name given to the last OpenStore or CreateStore
  int16_t status = StoreOk;
  bool readOnly = false;
  bool lockedByOther = false;
  std::string openProblem;
  std::string openNotice;     // what the last open found and mended beside the file
  bool refusalShown = false;  // a refused write was told since the last key wait
  bool unsynced = false;      // written since the file was last synced

  uint32_t diskRecords = 0;  // whole records in the file itself
  uint32_t records = 0;      // records including the cards held in memory

  // The cache: each block holds records first..first+count-1 as the store
  // sees them. Cards written are held in their block, marked changed, until
  // FlushStore writes them out; a block holding changed cards is never
  // dropped before that, so every record past diskRecords is in a block.
  struct CacheBlock {
    bool loaded = false;
    uint32_t first = 0;
    uint32_t count = 0;
    uint64_t lastUse = 0;
    uint32_t changedFrom = BlockRecords, changedTo = 0;  // the span of changed records (empty when from > to)
    std::vector<CardRecord> cards;
    std::vector<bool> changed;
    bool HasChanges() const { return changedFrom <= changedTo; }
    // Record i of the block is to be written out.
    void MarkChanged(uint32_t i) {
      changed[i] = true;
      changedFrom = std::min(changedFrom, i);
      changedTo = std::max(changedTo, i);
    }
  };
  CacheBlock cache[CacheBlocks];
  CacheBlock* lastBlock = nullptr;  // the block used last, tried first
  uint64_t useClock = 0;
};

CardStoreState CardStore;
StoreFatalErrorHook fatalErrorHook = nullptr;
StoreNoticeHook noticeHook = nullptr;

int64_t RecordOffset(uint32_t n) { return int64_t{n} * CardRecordSize; }

// Writes the changed records of a block, each run of them (with the
// unchanged records of short gaps) in one call; false with errno on failure.
bool WriteChangedRecords(CardStoreState::CacheBlock& block) {
  if (!block.HasChanges()) return true;
  uint32_t i = block.changedFrom;
  while (i <= block.changedTo) {
    if (!block.changed[i]) {
      ++i;
      continue;
    }
    uint32_t end = i + 1;  // one past the last changed record of the run
    for (uint32_t next = end; next <= block.changedTo && next - end < JoinGap; ++next)
      if (block.changed[next]) end = next + 1;
    if (platform::WriteAt(CardStore.fd, block.cards.data() + i, size_t{end - i} * CardRecordSize,
                          RecordOffset(block.first + i)) < 0)
      return false;
    CardStore.diskRecords = std::max(CardStore.diskRecords, block.first + end);
    CardStore.unsynced = true;
    i = end;
  }
  std::fill(block.changed.begin() + block.changedFrom, block.changed.begin() + block.changedTo + 1, false);
  block.changedFrom = BlockRecords;
  block.changedTo = 0;
  return true;
}

// The loaded blocks holding changes, in ascending record order (each put in
// its place as it is found: there are only a few).
size_t ChangedBlocksInOrder(CardStoreState::CacheBlock* out[CacheBlocks]) {
  size_t n = 0;
  for (auto& block : CardStore.cache) {
    if (!block.loaded || !block.HasChanges()) continue;
    size_t i = n++;
    for (; i > 0 && out[i - 1]->first > block.first; --i) out[i] = out[i - 1];
    out[i] = &block;
  }
  return n;
}

// Writes out every held card in ascending record order; false with errno at
// the first failure (the records of the runs before it are written).
bool WriteOutHeld() {
  CardStoreState::CacheBlock* blocks[CacheBlocks];
  const size_t n = ChangedBlocksInOrder(blocks);
  for (size_t i = 0; i < n; ++i)
    if (!WriteChangedRecords(*blocks[i])) return false;
  return true;
}

// A write that failed part way (a full disk) can leave part of a record past
// the last whole one the store wrote: it is cut off, so that the file holds
// whole cards only. Errors are ignored here (errno is kept): such a tail is
// never counted as a card, and the next card appended goes over it.
void CutBackToWholeRecords() {
  const int err = errno;
  const int64_t whole = RecordOffset(CardStore.diskRecords);
  if (platform::FileSizeOf(CardStore.fd) > whole) platform::TruncateFile(CardStore.fd, whole);
  errno = err;
}

// Writes out held cards when the program ends without closing the store
// (a signal, a fatal error); errors are ignored, nothing can be told any more.
struct HeldCardsAtExit {
  ~HeldCardsAtExit() {
    if (CardStore.fd < 0) return;
    if (!WriteOutHeld()) CutBackToWholeRecords();
    if (CardStore.unsynced) platform::SyncFile(CardStore.fd);
  }
};
HeldCardsAtExit heldCardsAtExit;

// Tells the user on one line and waits for a key (when there is a screen).
void TellUser(const std::string& text) {
  if (noticeHook && platform::HasConsole()) noticeHook(text);
}

// No file handle was left for the card file: the fatal error the application
// set ends the program, or without one the runtime error of the open.
[[noreturn]] void TooManyOpenFiles(int err, const char* what, const std::string& name) {
  if (fatalErrorHook) fatalErrorHook(4);
  errno = err;
  platform::FileRuntimeError(what, name);
}

void DropCache() {
  for (auto& block : CardStore.cache) {
    block.loaded = false;
    block.changedFrom = BlockRecords;
    block.changedTo = 0;
    if (!block.changed.empty()) std::fill(block.changed.begin(), block.changed.end(), false);
  }
  CardStore.lastBlock = nullptr;
}

void ForgetFileState() {
  CardStore.fd = -1;
  CardStore.readOnly = false;
  CardStore.unsynced = false;
  CardStore.diskRecords = 0;
  CardStore.records = 0;
  DropCache();
}

// Ends the program for an error of the system on the card file. The store is
// closed first, so that nothing is retried.
[[noreturn]] void CardFileError(int err, const char* what) {
  const std::string name = CardStore.fileName;
  if (CardStore.fd >= 0) platform::CloseFile(CardStore.fd);
  ForgetFileState();
  errno = err;
  platform::FileRuntimeError(what, name);
}

// The cached block that holds the place of record n, or nullptr.
CardStoreState::CacheBlock* CachedBlockOf(uint32_t n) {
  const uint32_t first = n - n % BlockRecords;
  if (CardStore.lastBlock && CardStore.lastBlock->first == first) return CardStore.lastBlock;
  for (auto& block : CardStore.cache)
    if (block.loaded && block.first == first) return &block;
  return nullptr;
}

// Reads the block of record n into the least recently used cache block. A
// block holding changes is only taken after they are written out.
CardStoreState::CacheBlock& LoadBlock(uint32_t n) {
  CardStoreState::CacheBlock* victim = nullptr;
  for (auto& block : CardStore.cache) {
    if (!block.loaded) {
      victim = &block;
      break;
    }
    if (!victim || block.lastUse < victim->lastUse) victim = &block;
  }
  if (victim->loaded && victim->HasChanges()) FlushStore();
  CardStoreState::CacheBlock& block = *victim;
  block.loaded = false;
  const uint32_t first = n - n % BlockRecords;
  const uint32_t onDisk = CardStore.diskRecords > first ? std::min(BlockRecords, CardStore.diskRecords - first) : 0;
  if (block.cards.empty()) {
    block.cards.resize(BlockRecords);
    block.changed.assign(BlockRecords, false);
  }
  const size_t want = size_t{onDisk} * CardRecordSize;
  const int64_t got = platform::ReadAt(CardStore.fd, block.cards.data(), want, RecordOffset(first));
  if (got < 0) CardFileError(errno, "reading card file");
  // The file became shorter behind the store's back.
  if (static_cast<size_t>(got) < want) CardFileError(EIO, "reading card file");
  block.first = first;
  block.count = CardStore.records > first ? std::min(BlockRecords, CardStore.records - first) : 0;
  block.loaded = true;
  return block;
}

// The block of record n (at most records), loaded when it is not cached.
CardStoreState::CacheBlock& BlockOf(uint32_t n) {
  CardStoreState::CacheBlock* block = CachedBlockOf(n);
  if (!block) block = &LoadBlock(n);
  block->lastUse = ++CardStore.useClock;
  CardStore.lastBlock = block;
  return *block;
}

// Puts record n (at most records, below MaxCardCount when it adds one) in
// memory, to be written out; a card the store already holds, byte for byte,
// is not written again.
void HoldRecord(uint32_t n, const CardRecord& card) {
  CardStoreState::CacheBlock& block = BlockOf(n);
  const uint32_t i = n - block.first;
  if (n < CardStore.records) {
    if (block.cards[i] == card) return;
  } else {
    ++CardStore.records;
    ++block.count;
  }
  block.cards[i] = card;
  block.MarkChanged(i);
}

// Refuses a write: the status says why, and the user is told once per
// command (the flag is reset before each wait for a key).
void RefuseWrite(int16_t status, const char* text) {
  CardStore.status = status;
  if (CardStore.refusalShown) return;
  TellUser(text);
  CardStore.refusalShown = true;
}

// False, after telling the user, when the store may not write record n.
bool MayWrite(uint32_t n) {
  if (CardStore.readOnly) {
    RefuseWrite(StoreWriteRefused, "Card file is read-only -- the change is not saved");
    return false;
  }
  if (n >= CardStore.records && n > LastCardNumber) {
    RefuseWrite(StoreFull, "A card file holds at most 65,535 cards, numbered 0 to 65,534");
    return false;
  }
  return true;
}

void AppendBlank() {
  CardRecord blank;
  BlankCard(blank);
  HoldRecord(CardStore.records, blank);
}

// A key typed ahead is read without the screen being shown: what was written
// goes to the file but is synced only before the screen shows it, so paging
// through cards as fast as keys come costs no sync per card.
void BeforeKeyWait(platform::KeyWait wait) {
  if (wait == platform::KeyWait::TypedAhead)
    FlushStore();
  else
    SyncStore();
  CardStore.refusalShown = false;
}

// Takes the lock for the store on a newly opened file. The store's own open
// file holds the lock when it is the same file: it is closed first.
bool LockForStore(int fd, bool exclusive) {
  platform::LockResult result = platform::LockFile(fd, exclusive);
  if (result == platform::LockResult::HeldByOther && CardStore.fd >= 0 && platform::SameFile(fd, CardStore.fd)) {
    CloseStore();
    result = platform::LockFile(fd, exclusive);
  }
  // A file system without locks still serves the file.
  return result != platform::LockResult::HeldByOther;
}

// The open failed: the store is closed and the user told why.
void OpenFailed(const std::string& name, const std::string& problem) {
  CloseStore();
  CardStore.fileName = name;
  CardStore.openProblem = problem;
  TellUser(problem);
}

std::string SystemText(int err) { return platform::FileErrorText(err); }

// Makes fd, just opened, locked and checked, the store's file.
void InstallFile(int fd, const std::string& name, bool readOnly) {
  CloseStore();
  CardStore.fd = fd;
  CardStore.fileName = name;
  CardStore.readOnly = readOnly;
  const int64_t size = platform::FileSizeOf(fd);
  if (size < 0) CardFileError(errno, "sizing card file");
  CardStore.diskRecords = static_cast<uint32_t>(std::min<int64_t>(size / CardRecordSize, UINT32_MAX));
  CardStore.records = CardStore.diskRecords;
}

// Checks and locks a newly opened file. False (fd closed, user told) when it
// cannot be the card file.
bool AcceptFile(int fd, const std::string& name, bool exclusive) {
  // A file the system makes up (under /proc or /sys, say) would take the
  // first card written and keep nothing of it.
  if (const std::string problem = platform::StoredFileProblem(fd); !problem.empty()) {
    platform::CloseFile(fd);
    OpenFailed(name, "Cannot open " + ShownFileName(name) + ": " + problem);
    return false;
  }
  // A text or a picture named by mistake would have its beginning replaced by
  // the first card written, or be emptied by a create: it is not taken, and
  // the file that was open stays open.
  if (const std::string problem = NotACardFileProblem(fd, name); !problem.empty()) {
    platform::CloseFile(fd);
    CardStore.openProblem = problem;
    TellUser(problem);
    return false;
  }
  if (!LockForStore(fd, exclusive)) {
    platform::CloseFile(fd);
    CardStore.lockedByOther = true;
    CardStore.openProblem = ShownFileName(name) + " is in use by another program";
    TellUser(CardStore.openProblem);
    return false;
  }
  return true;
}

// Opens the file for the store, creating it when it is missing; truncate
// empties a file that exists (only after its lock is taken).
void CreateFile(const std::string& name, bool truncate) {
  std::string refusal;
  const int fd = platform::OpenByLinkRule(name, platform::FileMode::CreateReadWrite, refusal);
  if (fd < 0) {
    const int err = errno;
    if (platform::IsTooManyFilesError(err)) TooManyOpenFiles(err, "creating card file", name);
    // A directory of the path that is missing is named, and so the file in full.
    const std::string missing = refusal.empty() && (err == ENOENT || err == ENOTDIR) ? MissingDirectoryText(name) : "";
    if (!missing.empty())
      OpenFailed(name, "Cannot create " + name + ": " + missing);
    else
      OpenFailed(name, "Cannot create " + ShownFileName(name) + ": " + (refusal.empty() ? SystemText(err) : refusal));
    return;
  }
  if (!AcceptFile(fd, name, true)) return;
  if (truncate && platform::TruncateFile(fd, 0) < 0) {
    const int err = errno;
    platform::CloseFile(fd);
    errno = err;
    platform::FileRuntimeError("creating card file", name);
  }
  InstallFile(fd, name, false);
}

std::string CardCountText(int64_t bytes) {
  const int64_t n = bytes / CardRecordSize;
  return std::to_string(n) + (n == 1 ? " card" : " cards");
}

// What a replacement of the file stopped midway left beside it is dealt with
// before the file's cards are read: a rewrite cut short is undone, and the
// user told with both counts.
void RepairCutShortReplacement(int fd, const std::string& name) {
  const platform::CutShortRepair repair = platform::RepairCutShortReplacement(fd, platform::ResolvedPath(name));
  if (repair.rewriteUndone) {
    CardStore.openNotice = ShownFileName(name) + " was cut short while its cards were rewritten: the " +
                           CardCountText(repair.sizeRestored) + " it held before are put back in place of the " +
                           CardCountText(repair.sizeFound) + " found in it";
  } else if (!repair.rewriteKept.empty()) {
    CardStore.openNotice = ShownFileName(name) +
                           " was cut short while its cards were rewritten, and its previous cards "
                           "cannot be put back from " +
                           ShownFileName(repair.rewriteKept) + ": " + SystemText(repair.error) +
                           ". Nothing may be replaced until they are";
  }
  if (!CardStore.openNotice.empty()) TellUser(CardStore.openNotice);
}

void StartOpening() {
  CardStore.status = StoreOk;
  CardStore.lockedByOther = false;
  CardStore.openProblem.clear();
  CardStore.openNotice.clear();
  FlushStore();
}

}  // namespace

void SetStoreFatalErrorHook(StoreFatalErrorHook hook) { fatalErrorHook = hook; }

void SetStoreNoticeHook(StoreNoticeHook hook) { noticeHook = hook; }

void StoreStartUp() {
  if (CardStore.fd >= 0) platform::CloseFile(CardStore.fd);
  CardStore = CardStoreState{};
  platform::SetBeforeKeyWaitHook(BeforeKeyWait);
}

// Opens an existing card file for reading and writing; one that may only be
// read is opened read-only, and one that is missing is created. A file that
// exists is never emptied here.
void OpenStore(const std::string& name) {
  StartOpening();
  // A file replaced by another program between the open and the lock is no
  // longer the card file: the name is opened again.
  for (int attempt = 0;; ++attempt) {
    std::string refusal;
    int fd = platform::OpenByLinkRule(name, platform::FileMode::ReadWrite, refusal);
    bool readOnly = false;
    if (fd < 0) {
      int err = errno;
      if (err == ENOENT) {
        CreateFile(name, false);
        return;
      }
      if (platform::IsTooManyFilesError(err)) TooManyOpenFiles(err, "opening card file", name);
      if (refusal.empty() && (err == EACCES || err == EPERM || err == EROFS || err == ETXTBSY)) {
        fd = platform::OpenByLinkRule(name, platform::FileMode::ReadOnly, refusal);
        if (fd >= 0) {
          readOnly = true;
        } else {
          err = errno;
        }
      }
      if (fd < 0) {
        OpenFailed(name, "Cannot open " + ShownFileName(name) + ": " + (refusal.empty() ? SystemText(err) : refusal));
        return;
      }
    }
    if (!AcceptFile(fd, name, !readOnly)) return;
    if (attempt < 8 && !platform::SameFile(fd, name)) {
      platform::CloseFile(fd);
      continue;
    }
    if (!readOnly) RepairCutShortReplacement(fd, name);
    InstallFile(fd, name, readOnly);
    if (readOnly) CardStore.openProblem = ShownFileName(name) + " is read-only";
    // A file joined from others can hold more records than a card number reaches.
    if (CardStore.records > MaxCardCount)
      TellUser(ShownFileName(name) + " holds " + GroupedCount(CardStore.records) + " records; only the first " +
               GroupedCount(MaxCardCount) + " can be shown, and it will not be rebuilt");
    return;
  }
}

void CreateStore(const std::string& name) {
  StartOpening();
  CreateFile(name, true);
}

uint32_t StoreRecordCount() { return CardStore.fd >= 0 ? CardStore.records : 0; }

void AdoptStoreFile(int fd, const std::string& name) {
  StartOpening();
  InstallFile(fd, name, false);
}

bool RewriteStoreFile(int from) {
  CardStore.status = StoreOk;
  if (CardStore.fd < 0) {
    errno = EBADF;
    return false;
  }
  SyncStore();
  const bool ok = platform::RewriteFileFrom(from, CardStore.fd) == 0;
  const int err = errno;
  DropCache();
  const int64_t size = platform::FileSizeOf(CardStore.fd);
  if (size < 0) CardFileError(errno, "sizing card file");
  CardStore.diskRecords = static_cast<uint32_t>(std::min<int64_t>(size / CardRecordSize, UINT32_MAX));
  CardStore.records = CardStore.diskRecords;
  CardStore.unsynced = !ok;
  errno = err;
  return ok;
}

// Writes out what is held, puts the file on the disk and closes it.
void CloseStore() {
  CardStore.status = StoreOk;
  if (CardStore.fd < 0) return;
  SyncStore();
  const int fd = CardStore.fd;
  ForgetFileState();
  if (platform::CloseFile(fd) < 0) platform::FileRuntimeError("closing card file", CardStore.fileName);
}

std::string StoreFileName() { return CardStore.fileName; }
bool IsStoreOpen() { return CardStore.fd >= 0; }
bool IsStoreReadOnly() { return CardStore.fd >= 0 && CardStore.readOnly; }
bool StoreLockedByOther() { return CardStore.lockedByOther; }
std::string StoreOpenProblem() { return CardStore.openProblem; }
std::string StoreOpenNotice() { return CardStore.openNotice; }

// The number of whole cards; a file larger than 65535 cards counts as 65535.
uint16_t CardCount() {
  CardStore.status = StoreOk;
  if (CardStore.fd < 0) {
    CardStore.status = StoreNotOpen;
    return 0;
  }
  return static_cast<uint16_t>(std::min(CardStore.records, MaxCardCount));
}

void ReadCard(uint16_t n, CardRecord& card) {
  CardStore.status = StoreOk;
  if (CardStore.fd < 0) {
    CardStore.status = StoreNotOpen;
    return;
  }
  if (n >= CardStore.records) {
    CardStore.status = StorePastEnd;
    return;
  }
  const CardStoreState::CacheBlock& block = BlockOf(n);
  card = block.cards[n - block.first];
}

const CardRecord* PeekCards(uint16_t first, uint32_t& count) {
  count = 0;
  CardStore.status = StoreOk;
  if (CardStore.fd < 0) {
    CardStore.status = StoreNotOpen;
    return nullptr;
  }
  if (first >= CardStore.records) {
    CardStore.status = StorePastEnd;
    return nullptr;
  }
  const CardStoreState::CacheBlock& block = BlockOf(first);
  const uint32_t i = first - block.first;
  count = std::min(block.count - i, MaxCardCount - first);
  return block.cards.data() + i;
}

uint32_t ReadCards(uint16_t first, uint32_t count, CardRecord* to) {
  CardStore.status = StoreOk;
  if (CardStore.fd < 0) {
    CardStore.status = StoreNotOpen;
    return 0;
  }
  const uint32_t last = std::min(CardStore.records, MaxCardCount);
  if (first >= last) {
    CardStore.status = StorePastEnd;
    return 0;
  }
  count = std::min(count, last - first);
  // Once the held cards are written out, the file holds every card as the
  // store sees it.
  FlushStore();
  if (const int err = CopyFiledCards(first, count, to)) CardFileReadFailed(err);
  return count;
}

int CopyFiledCards(uint16_t first, uint32_t count, CardRecord* to) {
  const size_t want = size_t{count} * CardRecordSize;
  const int64_t got = platform::ReadAt(CardStore.fd, to, want, RecordOffset(first));
  if (got < 0) return errno;
  return static_cast<size_t>(got) < want ? EIO : 0;
}

void CardFileReadFailed(int err) { CardFileError(err, "reading card file"); }

void ViewFiledCards(platform::FileView& view) {
  view.Close();
  if (CardStore.fd < 0) return;
  FlushStore();
  if (!view.Open(CardStore.fd, size_t{CardCount()} * CardRecordSize)) CardFileReadFailed(errno);
}

// Writes card n; past the end the gap is filled with blank cards stamped today.
void WriteCard(uint16_t n, const CardRecord& card) {
  CardStore.status = StoreOk;
  if (CardStore.fd < 0) {
    CardStore.status = StoreNotOpen;
    return;
  }
  if (!MayWrite(n)) return;
  while (n > CardStore.records) AppendBlank();
  HoldRecord(n, card);
}

int WriteCardNow(uint16_t n, const CardRecord& card) {
  CardStore.status = StoreOk;
  if (CardStore.fd < 0) {
    CardStore.status = StoreNotOpen;
    return 0;
  }
  if (!MayWrite(n)) return 0;
  // What was written before is on the disk first, so that a failure below
  // undoes this card alone.
  SyncStore();
  const uint32_t before = CardStore.records;
  CardRecord old;
  if (n < before) {
    const CardStoreState::CacheBlock& block = BlockOf(n);
    old = block.cards[n - block.first];
  }
  // A long gap is written out block by block, so that no block of it is
  // dropped from the cache (which would write it out on the way) unwritten.
  int err = 0;
  while (err == 0 && n > CardStore.records) {
    AppendBlank();
    if (CardStore.records % BlockRecords == 0 && !WriteOutHeld()) err = errno;
  }
  if (err == 0) {
    HoldRecord(n, card);
    if (!WriteOutHeld())
      err = errno;
    else if (CardStore.unsynced && platform::SyncFile(CardStore.fd) < 0)
      err = errno;
  }
  if (err == 0) {
    CardStore.unsynced = false;
    return 0;
  }
  // Back to the file as it was: the held cards (this card and the blank ones
  // before it, nothing else) are dropped, a card written over gets its old
  // bytes again, and the records appended are cut off. Each step is tried
  // whatever the others do.
  DropCache();
  if (n < before) platform::WriteAt(CardStore.fd, &old, CardRecordSize, RecordOffset(n));
  CardStore.diskRecords = std::min(CardStore.diskRecords, before);
  CardStore.records = CardStore.diskRecords;
  CutBackToWholeRecords();
  platform::SyncFile(CardStore.fd);
  // The file was on the disk before this card: nothing is left for the next
  // key wait to sync, and so nothing there can end the program for it.
  CardStore.unsynced = false;
  errno = err;
  return err;
}

void AppendBlankCard() {
  CardStore.status = StoreOk;
  if (CardStore.fd < 0) {
    CardStore.status = StoreNotOpen;
    return;
  }
  if (!MayWrite(CardStore.records)) return;
  AppendBlank();
}

int16_t TakeStoreStatus() {
  const int16_t status = CardStore.status;
  CardStore.status = StoreOk;
  return status;
}

// Writes the held cards in ascending record order, each run of neighbouring
// records in one call.
void FlushStore() {
  if (CardStore.fd < 0) return;
  if (WriteOutHeld()) return;
  CutBackToWholeRecords();
  CardFileError(errno, "writing card file");
}

void SyncStore() {
  FlushStore();
  if (CardStore.fd < 0 || !CardStore.unsynced) return;
  if (platform::SyncFile(CardStore.fd) < 0) CardFileError(errno, "syncing card file");
  CardStore.unsynced = false;
}

bool IsFlaggedAt(uint16_t n, CardRecord& buffer) {
  ReadCard(n, buffer);
  return IsCardFlagged(buffer);
}

void SetFlagAt(uint16_t n, CardRecord& buffer) {
  ReadCard(n, buffer);
  SetCardFlag(buffer);
  WriteCard(n, buffer);
}

void ClearFlagAt(uint16_t n, CardRecord& buffer) {
  ReadCard(n, buffer);
  ClearCardFlag(buffer);
  WriteCard(n, buffer);
}

void ToggleFlagAt(uint16_t n, CardRecord& buffer) {
  ReadCard(n, buffer);
  ToggleCardFlag(buffer);
  WriteCard(n, buffer);
}

namespace {

// Sets every card's flag word to change(flags), card by card in ascending
// order, and leaves buffer holding the last card as changed. Only the cards
// whose bytes change are written.
template <class Change>
void ChangeAllFlags(CardRecord& buffer, Change change, void (*oneCard)(uint16_t, CardRecord&)) {
  const uint32_t count = CardCount();
  // A file that may not be written refuses each card as WriteCard does.
  if (CardStore.readOnly) {
    for (uint32_t n = 0; n < count; ++n) oneCard(static_cast<uint16_t>(n), buffer);
    return;
  }
  for (uint32_t n = 0; n < count;) {
    CardStoreState::CacheBlock& block = BlockOf(n);
    const uint32_t end = std::min(block.first + block.count, count);
    for (; n < end; ++n) {
      const uint32_t i = n - block.first;
      CardRecord& card = block.cards[i];
      const uint16_t before = CardFlags(card);
      const uint16_t after = change(before);
      if (after == before) continue;
      SetCardFlags(card, after);
      block.MarkChanged(i);
    }
    platform::PresentThrottled();
  }
  if (count > 0) ReadCard(static_cast<uint16_t>(count - 1), buffer);
}

}  // namespace

void ClearAllFlags(CardRecord& buffer) {
  ChangeAllFlags(
      buffer, [](uint16_t) -> uint16_t { return 0; }, ClearFlagAt);
}

void ToggleAllFlags(CardRecord& buffer) {
  ChangeAllFlags(
      buffer, [](uint16_t flags) -> uint16_t { return flags ^ 1; }, ToggleFlagAt);
}
