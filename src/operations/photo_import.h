// Cards made from the photographs under a folder: every image file there
// (JPEG, TIFF, PNG, WebP, HEIF and the cameras' raw files) whose photograph
// has no card yet becomes a card, its metadata read on several cores; the
// cards are added through the safe replacement of the card file, and each
// is linked to its file through the photo index (photos/photo_links.h).
// Shared by the File menu and the command line.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "photos/photo_card.h"

struct PhotoImportSummary {
  uint32_t files = 0;                   // every file found under the folder
  uint32_t cards = 0;                   // cards made
  uint32_t alreadyOnCards = 0;          // files of photographs that have a card already
  std::vector<std::string> unreadable;  // names (from the folder) of image files that cannot be read
  std::vector<std::string> notPhotos;   // names of the other files
  PhotoCardChanges changes;
  std::string previousCards;  // where the cards before the import are kept, once made
};

// The closing message in parts: "Made 212 cards from 215 files", "2 already
// on cards", "1 not readable: scan-07.tif", what was cut or replaced, and
// where the previous cards are kept.
std::vector<std::string> PhotoImportReport(const PhotoImportSummary& summary);

// How a long import is shown and stopped: show gets a line of progress now
// and then; stop is asked between steps, and true stops the import with
// nothing changed. Either may be empty.
struct PhotoImportProgress {
  std::function<void(const std::string& line)> show;
  std::function<bool()> stop;
};

// Why an import made no cards: the reason, whether the user has seen it
// already (in a message box), and whether the user stopped it.
struct PhotoImportProblem {
  std::string text;
  bool shown = false;
  bool stopped = false;
};

// Makes the cards of the photographs under folder that have none yet, at
// the end of the open card file. False with the problem when nothing was
// made because of one (the cards and the index are then as they were).
bool ImportPhotosIntoStore(const std::string& folder, const PhotoImportProgress& progress, PhotoImportSummary& summary,
                           PhotoImportProblem& problem);
