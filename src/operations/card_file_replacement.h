// Safe replacement of the open card file by a new set of cards.
//
// The new cards are written to the temporary file "$$$$$$$$.$$$" in the card
// file's own directory, flushed to disk, and renamed over the card file in one
// atomic step; then the store is reopened on it. The card file's advisory lock
// is held throughout: on the old file by the store until the rename, on the
// new one through the temporary file until the store takes it over. Whatever fails, and wherever
// the process stops, the card file holds either all its old cards or exactly
// the new ones. The temporary file is removed whenever a replacement ends
// without being committed, also when the program ends while it is being built.
//
// Use:
//   CardFileReplacement r;
//   if (!BeginCardFileReplacement(r)) return;      // message already shown
//   for (...) AppendReplacementCard(r, card);      // buffered
//   CommitCardFileReplacement(r);                  // or AbandonCardFileReplacement(r)
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/card_record.h"

// The name of the temporary file, beside the card file.
inline constexpr const char* ReplacementTempName = "$$$$$$$$.$$$";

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
  std::vector<uint8_t> buffer;
  uint32_t cards = 0;  // cards appended so far
  uint64_t written = 0;  // bytes handed to the system so far
  int error = 0;       // first errno met while writing; 0 none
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

// Puts the new cards in the card file's place and reopens the store on it.
// True on success. On any failure (a full disk included) the reason is shown on
// one line, the old card file is kept and reopened, and the temporary file is
// removed.
bool CommitCardFileReplacement(CardFileReplacement& r);

// Drops the new cards: the temporary file is removed, the card file untouched.
void AbandonCardFileReplacement(CardFileReplacement& r);
