// The rows below a CSV file's header made into cards on every core, each
// card handed straight to its place among the new cards.
//
// The text below the header is cut into stretches of about the same size,
// one a worker. Each worker counts the quotes and the line breaks of its
// own stretch; from the counts of the stretches before it, every worker
// then finds where the first row of its stretch begins (just past a line
// break that an even number of quotes stands before) and on which line, and
// where the next worker's does: that is its piece. It counts the cards its
// piece makes, so that the cards before each piece are known; last, each
// worker reads its piece again and makes its cards, a small batch at a time,
// handing each batch to the places its cards take. No card waits in memory
// for the pieces before it, and none is copied from one worker's memory
// into another's.
//
// Until the first quote out of place, where the reading stops, a piece
// begins where the whole text read at once begins a row, so the pieces give
// the same cards and the same first problem as the text read on one core.
#pragma once
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "core/card_record.h"
#include "operations/csv_rows.h"
#include "platform/parallel.h"
#include "support/csv_reader.h"
#include "support/dates.h"

// The rows below a header: where the first of them begins in the text, on
// which line, and which cell holds which column.
struct CsvBody {
  std::string_view text;
  size_t begin = 0;
  uint32_t line = 1;
  CsvColumnMap map;
};

// A piece of the body, from where a row begins to where the next piece
// begins, and the cards its rows make (empty rows make none) when they can
// all be read.
struct CsvPiece {
  size_t begin = 0, end = 0;
  uint32_t line = 1;
  uint32_t cards = 0;
};

// The body cut into `pieces` pieces, and the cards of each counted, on the
// team. An empty body has none.
std::vector<CsvPiece> CountCsvPieces(const CsvBody& body, size_t pieces, platform::WorkerTeam& team);

// Where the cards go: count cards that are the new cards number first to
// first + count - 1, with the lines their rows begin on. Called on the
// calling thread or on the workers, for other places at the same time. 0,
// or the error number of a failure, after which nothing more is placed.
using CsvCardPlacer =
    std::function<int(uint32_t first, const CardRecord* cards, const uint32_t* lines, uint32_t count)>;

struct CsvCardsMade {
  uint32_t cards = 0;  // made and placed
  CsvCardChanges changes;
  std::vector<bool> unnamedFilled;  // as the map's: some row has something there
  // The first row, in the order of the file, that could not be taken (line 0:
  // none); pastRoom when that is the first card past the room there is.
  CsvReadProblem problem;
  bool pastRoom = false;
  int placeError = 0;  // the first failure of the placer
};

// Makes the cards of the pieces counted, at most room of them, each piece a
// job of the team, and hands them to place, a batch at a time, mostly on the
// calling thread while the workers make the next. False when a row could
// not be taken or a card would pass the room (problem), or the placer failed
// (placeError).
bool MakeCsvCards(const CsvBody& body, const std::vector<CsvPiece>& pieces, uint32_t room, JulianDay today,
                  const CsvCardPlacer& place, CsvCardsMade& made, platform::WorkerTeam& team);
