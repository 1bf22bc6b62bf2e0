// Safe replacement of the open card file by a new set of cards, keeping the
// cards as they were one step back.
//
// The new cards are written to a temporary file beside the card file itself,
// "$$$$$$$$.$$$" (or, when another program or user holds that name, a name
// of its own), made new with the card file's mode, and put on the disk. The
// card file as it is then is kept beside it under a name of its own,
// NAME.VQD~.pending-XXXXXX: a second name of the old file (no byte copied),
// or, where the file system has no links, a copy put on the disk. Then the
// temporary file is renamed over the card file in one atomic step, the store
// is reopened on it, and only then does the kept file take the place of the
// backup NAME.VQD~, so that a replacement that fails or is stopped never
// spends the backup kept before. Each rename is synced before the next. The
// card file's advisory lock is held throughout: on the old file by the store
// until the rename, on the new one through the temporary file until the store
// takes it over. Whatever fails, and wherever the process stops, the card
// file holds either all its old cards or exactly the new ones; once it holds
// the new ones the old ones are kept beside it, and the next open puts a kept
// file left by a stopped run in the backup's place.
//
// A card file of several names (hard links) keeps them: its old cards are
// copied to NAME.VQD~.rewriting-XXXXXX, put on the disk, and the new cards
// are written into the file itself; that copy then becomes the backup. A
// process stopped in between leaves the copy under its name, which tells the
// next open that the rewrite was cut short: the open puts the old cards back.
// When no backup can be made at all, the user is asked whether to go on.
// The temporary file is removed whenever a replacement ends without being
// committed, also when the program ends while it is being built.
//
// A sync that fails is never taken for success: the replacement says what
// may not be on the disk, and its closing line is not shown.
//
// Use:
//   CardFileReplacement r;
//   if (!BeginCardFileReplacement(r)) return;      // message already shown
//   for (...) AppendReplacementCard(r, card);      // buffered
//   if (CommitCardFileReplacement(r))              // or AbandonCardFileReplacement(r)
//     ShowReplacementDone(r, "Deleted 3 cards");   // "...; the previous cards are kept in CARDS.VQD~"
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/card_record.h"

// The name of the temporary file, beside the card file.
inline constexpr const char* ReplacementTempName = "$$$$$$$$.$$$";
// The name a copy of the card file is made under before it is renamed.
inline constexpr const char* BackupTempName = "$$$$$$$$.$$~";

struct CardFileReplacement {
  CardFileReplacement() = default;
  CardFileReplacement(const CardFileReplacement&) = delete;
  CardFileReplacement& operator=(const CardFileReplacement&) = delete;
  // Removes the temporary file if the replacement was neither committed nor
  // abandoned (for example when the program ends in the middle of a command).
  ~CardFileReplacement();

  int fd = -1;
  std::string cardPath;   // the file that is replaced (symbolic links resolved)
  std::string storeName;  // the name the store is reopened with
  std::string tempPath;
  std::string backupPath;          // NAME.VQD~ beside the file that is replaced
  bool backupKept = false;         // a commit kept the previous cards in backupPath
  std::string keptPath;            // where the card file as it was is kept until it becomes the backup
  std::string keptInstead;         // the previous cards stayed there: backupPath could not be replaced
  int backupError = 0;             // why not
  bool otherNamesKeepOld = false;  // no backup: the file's other names keep the previous cards
  bool wasEmpty = false;           // the card file held nothing, so the earlier backup was left as it was
  std::vector<uint8_t> buffer;
  uint32_t cards = 0;    // cards appended so far
  uint64_t written = 0;  // bytes handed to the system so far
  int error = 0;         // first errno met while writing; 0 none
  // The one-line reason the replacement failed, as the message box showed it
  // (a program without a screen, run from the shell, prints it instead).
  std::string problem;
};

// The path of the temporary file for a card file name.
std::string ReplacementTempPathFor(const std::string& cardFileName);

// Creates the temporary file beside the open card file. False when it cannot
// be created; the reason has then been shown on one line and nothing changed.
bool BeginCardFileReplacement(CardFileReplacement& r);

// Adds cards at the end of the new file (buffered; written in large blocks).
void AppendReplacementCard(CardFileReplacement& r, const CardRecord& card);
void AppendReplacementCards(CardFileReplacement& r, const CardRecord* cards, uint32_t count);
// For cards written into their places by several threads at once: the
// cards appended so far are written out and the next count places of the
// new file set aside; the place of the first of them (the new file's cards
// are numbered from 0). Cards appended afterwards go after them.
uint32_t ReserveReplacementCards(CardFileReplacement& r, uint32_t count);
// Writes cards into places set aside, from any thread (the replacement is
// only read): 0, or the error number of the failure, which the thread that
// owns the replacement then hands to RecordReplacementError.
int WriteReservedReplacementCards(const CardFileReplacement& r, uint32_t place, const CardRecord* cards,
                                  uint32_t count);
// A write of the new cards that failed elsewhere: the commit refuses the
// new file, saying why, and keeps the old one.
void RecordReplacementError(CardFileReplacement& r, int err);
// Adds the open card file's cards first..first+count-1, as the store holds
// them (the screen kept up to date meanwhile).
void AppendStoreCards(CardFileReplacement& r, uint32_t first, uint32_t count);
// Adds the open card file's cards 0..count-1 as choose(n, card) says: the
// card itself (the pointer it was given), another card in its place, or
// nullptr to leave it out. Runs of cards kept as they are go in as one.
using CardChoice = std::function<const CardRecord*(uint32_t n, const CardRecord& card)>;
void AppendChosenStoreCards(CardFileReplacement& r, uint32_t count, const CardChoice& choose);

// Puts the new cards in the card file's place and reopens the store on it.
// True on success. On any failure (a full disk included) the reason is shown on
// one line, the old card file is kept and reopened, and the temporary file is
// removed. False also when the new cards are in place but a sync failed: the
// message then says what may not be on the disk and where the previous cards
// are.
bool CommitCardFileReplacement(CardFileReplacement& r);

// Drops the new cards: the temporary file is removed, the card file untouched.
void AbandonCardFileReplacement(CardFileReplacement& r);

// How the closing line of a command that replaced the card file ends, saying
// where the previous cards are: "the previous cards are kept in CARDS.VQD~"
// (a backup that is not beside the name the file was opened by is named by
// its whole path), or that no backup of them was kept.
std::string PreviousCardsNote(const CardFileReplacement& r);
// That closing line, "<done>; <PreviousCardsNote>", in a message that waits
// for a key (when there is a screen).
void ShowReplacementDone(const CardFileReplacement& r, const std::string& done);
// "1 card", "2 cards", ...
std::string CardsText(uint32_t n, const std::string& kind = "card");
