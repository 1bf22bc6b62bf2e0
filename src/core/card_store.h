// The card store: the one open card file and every operation that reaches it.
// Cards are addressed by record number from 0; a file of CardCount cards holds
// records 0..CardCount-1.
#pragma once
#include <cstdint>
#include <string>

#include "core/card_record.h"

namespace platform {
class FileView;
}

constexpr int16_t StoreOk = 0;
constexpr int16_t StoreNotOpen = -1;
constexpr int16_t StorePastEnd = -3;
// A write that was refused: the file is open read-only (nothing written).
constexpr int16_t StoreWriteRefused = -2;
// A write that would grow the file past MaxCardCount cards (nothing written).
constexpr int16_t StoreFull = -4;

// Record numbers are 16-bit: a file never grows past 65535 cards, so that the
// number after the last card still fits.
constexpr uint32_t MaxCardCount = 65535;
// The highest record number a card can have.
constexpr uint16_t LastCardNumber = MaxCardCount - 1;

void StoreStartUp();
// The program's fatal error (code 4, too many open files) when no file handle
// is left for the card file; the application sets it at start-up, and it must
// not return. Unset, the store ends the program with the runtime error.
using StoreFatalErrorHook = void (*)(int code);
void SetStoreFatalErrorHook(StoreFatalErrorHook hook);
// How the store tells the user, when there is a screen, of what it meets on
// its own: a file it cannot open or take, a file it opens only in part or
// repairs, a write it refuses (once per command). The layer that owns the
// screen sets it, to show the text on one line and wait for a key. Unset,
// nobody is told; the same problems are still returned (StoreOpenProblem,
// StoreOpenNotice, StoreStatus).
using StoreNoticeHook = void (*)(const std::string& text);
void SetStoreNoticeHook(StoreNoticeHook hook);
void OpenStore(const std::string& name);
void CreateStore(const std::string& name);
void CloseStore();
std::string StoreFileName();
bool IsStoreOpen();
bool IsStoreReadOnly();
// True when the last OpenStore or CreateStore found its file in use by another
// program (an advisory lock). The file that was open before stays open.
bool StoreLockedByOther();
// The one-line reason why the last OpenStore or CreateStore did not open its
// file for reading and writing; empty when it did. A file that could not be
// opened at all has already been told in a message box; a read-only file is
// told when a write is refused (once per command: the message waits for a key).
std::string StoreOpenProblem();
// What the last OpenStore found beside its file and told the user, as one
// line: a rewrite of the file's cards cut short by a kill (its old cards put
// back, with both counts), or one whose old cards could not be put back.
// Empty when there was nothing.
std::string StoreOpenNotice();
// Makes fd the store's card file under name: a file open for reading and
// writing that already holds the store's exclusive lock (a replacement just
// renamed into the card file's place). The old file is closed only then, so
// the lock never leaves the card file.
void AdoptStoreFile(int fd, const std::string& name);
// Writes the whole of the file from over the store's own file, where it is
// (the file keeps its names, its lock stays), and puts it on the disk; the
// store then works on the new cards. False, with errno, when the system
// failed: the file then holds part of the new bytes, and the store what is in it.
bool RewriteStoreFile(int from);
// Whole records in the file, which may be more than CardCount shows when the
// file was joined from others (CardCount stops at 65535).
uint32_t StoreRecordCount();
uint16_t CardCount();
void ReadCard(uint16_t n, CardRecord& card);
// The cards from record first on as the store holds them, without a copy:
// the first of them, and in count how many follow it in memory (at least one
// when first is a card, 0 and nullptr past the end; the status as ReadCard
// sets it). They stay valid only until the next call of the store: a read,
// write or flush may replace them.
const CardRecord* PeekCards(uint16_t first, uint32_t& count);
// Copies up to count cards from record first on into to, straight from the
// file (the held cards are written out first): the number copied, 0 past the
// end. For commands that take in the whole file at once.
uint32_t ReadCards(uint16_t first, uint32_t count, CardRecord* to);
// For a command that reads the whole file on worker threads. Once FlushStore
// has written out the held cards, and until this thread next writes one, any
// thread may copy cards straight from the file with CopyFiledCards (first +
// count at most CardCount()), which changes nothing of the store: 0, or the
// error of the read (EIO when the file became shorter). The thread that owns
// the store ends the program for such an error, as ReadCards would, with
// CardFileReadFailed.
int CopyFiledCards(uint16_t first, uint32_t count, CardRecord* to);
[[noreturn]] void CardFileReadFailed(int err);
// For a command that takes in the whole file at once: the held cards are
// written out, and view then holds the filed records 0..CardCount()-1
// (mapped, so that no fresh memory is filled with them). They stay as they
// are while this thread writes no card. A read the system fails ends the
// program, as ReadCards would.
void ViewFiledCards(platform::FileView& view);
void WriteCard(uint16_t n, const CardRecord& card);
// Writes card n as WriteCard does (past the end the gap filled with blank
// cards) and puts it on the disk at once, for a card the user typed: 0 when
// it is there. When the system fails (a full disk, an I/O error, a quota),
// its error number, and the card file and the store are as they were before:
// the cards appended are cut off and a card written over has its old bytes
// again. A write the store refuses (read-only, full) sets the status as
// WriteCard does and gives 0.
int WriteCardNow(uint16_t n, const CardRecord& card);
void AppendBlankCard();
int16_t TakeStoreStatus();
// Writes out every card the store still holds in memory (before each key wait,
// and before the file is copied, renamed or closed).
void FlushStore();
// Writes out what is held and puts the file on the disk, when anything was
// written since it last was (before each key wait, and before the file is
// kept as a backup or closed).
void SyncStore();

bool IsFlaggedAt(uint16_t n, CardRecord& buffer);
void SetFlagAt(uint16_t n, CardRecord& buffer);
void ClearFlagAt(uint16_t n, CardRecord& buffer);
void ToggleFlagAt(uint16_t n, CardRecord& buffer);
void ClearAllFlags(CardRecord& buffer);
void ToggleAllFlags(CardRecord& buffer);
