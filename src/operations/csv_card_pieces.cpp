#include "operations/csv_card_pieces.h"

#include <algorithm>
#include <mutex>

#include "platform/parallel.h"

namespace {

constexpr uint32_t BatchCards = 512;  // cards a worker makes before it hands them on

// A batch of cards made, and where they go.
struct CardBatch {
  uint32_t first = 0, count = 0;
  std::vector<CardRecord> cards = std::vector<CardRecord>(BatchCards);
  std::vector<uint32_t> lines = std::vector<uint32_t>(BatchCards);
};

// The workers place their batches themselves, one at a time: a file is
// written for one thread at a time, and the system keeps the others spinning
// meanwhile. A worker that finds another placing goes on with its spare
// batch, and places both when its turn comes; only with neither batch free
// does it wait for the turn. Each batch is placed by the worker that made
// it, while its cards are still in that core's cache.
class PlacingTurns {
 public:
  explicit PlacingTurns(const CsvCardPlacer& place) : place_(place) {}

  // Places the batches full, now when no other worker is placing or when
  // the worker must (it has no free batch left); false when it did not.
  bool Offer(CardBatch* const* full, size_t count, bool must) {
    std::unique_lock<std::mutex> turn(turn_, std::defer_lock);
    if (must)
      turn.lock();
    else if (!turn.try_lock())
      return false;
    for (size_t i = 0; i < count; ++i) Place(*full[i]);
    return true;
  }

  // The first failure of the placer, 0 for none.
  int Error() const { return error_; }

 private:
  void Place(CardBatch& batch) {
    // Once the placer has failed nothing more is placed.
    if (batch.count > 0 && error_ == 0)
      error_ = place_(batch.first, batch.cards.data(), batch.lines.data(), batch.count);
    batch.count = 0;
  }

  const CsvCardPlacer& place_;
  std::mutex turn_;
  int error_ = 0;  // written and read with the turn held, or once every worker has ended
};

// What one worker made of its piece.
struct PieceMade {
  uint32_t cards = 0;
  CsvCardChanges changes;
  std::vector<bool> unnamedFilled;
  CsvReadProblem problem;
  bool pastRoom = false;
};

// Makes the cards of a piece, numbered from first, until room. Once a row
// cannot be taken, the cards made are not placed.
void MakePiece(const CsvBody& body, const CsvPiece& piece, uint32_t first, uint32_t room, JulianDay today,
               PlacingTurns& turns, PieceMade& made) {
  CsvColumnMap map = body.map;
  CardBatch batches[2];
  CardBatch* batch = &batches[0];  // the one being filled
  CardBatch* waiting = nullptr;    // a full one not yet placed
  const auto handOn = [&](bool last) {
    made.cards += batch->count;
    CardBatch* const full[] = {waiting ? waiting : batch, batch};
    const size_t count = waiting ? 2 : 1;
    if (turns.Offer(full, count, last || waiting != nullptr)) {
      waiting = nullptr;
    } else {
      waiting = batch;
      batch = batch == &batches[0] ? &batches[1] : &batches[0];
    }
    batch->first = first + made.cards;
  };
  batch->first = first;
  CsvRowScanner rows(body.text.substr(piece.begin, piece.end - piece.begin), piece.line, map.separator);
  while (rows.Next()) {
    if (IsEmptyCsvRow(rows.Cells())) continue;
    if (batch->first + batch->count >= room) {
      made.pastRoom = true;
      made.problem = CsvReadProblem{rows.Line(), {}};
      return;
    }
    std::string reason;
    if (!CsvRowToCard(rows.Cells(), rows.Line(), map, today, batch->cards[batch->count], made.changes, reason)) {
      made.problem = CsvReadProblem{rows.Line(), std::move(reason)};
      return;
    }
    batch->lines[batch->count++] = rows.Line();
    if (batch->count == BatchCards) handOn(false);
  }
  if (rows.Failed()) {
    made.problem = rows.Problem();
    return;
  }
  handOn(true);
  made.unnamedFilled = std::move(map.unnamedFilled);
}

}  // namespace

std::vector<CsvPiece> CountCsvPieces(const CsvBody& body, size_t pieces, platform::WorkerTeam& team) {
  const std::string_view text = body.text;
  if (body.begin >= text.size()) return {};
  pieces = std::max<size_t>(pieces, 1);
  const size_t size = text.size() - body.begin;
  std::vector<size_t> stretch(pieces + 1);
  for (size_t k = 0; k <= pieces; ++k) stretch[k] = body.begin + size * k / pieces;

  std::vector<CsvStretchCounts> counts(pieces);
  team.Run(pieces, [&](size_t k) { counts[k] = CountCsvStretch(text, stretch[k], stretch[k + 1]); });
  // Whether each stretch begins inside quotes, and on which line.
  std::vector<bool> insideQuotes(pieces + 1);
  std::vector<uint32_t> lineAt(pieces + 1);
  lineAt[0] = body.line;
  for (size_t k = 0; k < pieces; ++k) {
    insideQuotes[k + 1] = insideQuotes[k] != (counts[k].quotes % 2 == 1);
    lineAt[k + 1] = lineAt[k] + counts[k].lineBreaks;
  }

  std::vector<CsvPiece> found(pieces);
  team.Run(pieces, [&](size_t k) {
    CsvPiece& piece = found[k];
    uint32_t breaks = 0, ignored = 0;
    piece.begin = k == 0 ? body.begin : CsvRowStartFrom(text, stretch[k], insideQuotes[k], breaks);
    piece.line = lineAt[k] + breaks;
    piece.end = k + 1 == pieces ? text.size() : CsvRowStartFrom(text, stretch[k + 1], insideQuotes[k + 1], ignored);
    piece.end = std::max(piece.end, piece.begin);
    piece.cards = CountCsvRowsWithText(text.substr(piece.begin, piece.end - piece.begin), body.map.separator);
  });
  return found;
}

bool MakeCsvCards(const CsvBody& body, const std::vector<CsvPiece>& pieces, uint32_t room, JulianDay today,
                  const CsvCardPlacer& place, CsvCardsMade& made, platform::WorkerTeam& team) {
  made = CsvCardsMade{};
  made.unnamedFilled = body.map.unnamedFilled;
  std::vector<uint32_t> before(pieces.size() + 1);
  for (size_t k = 0; k < pieces.size(); ++k) before[k + 1] = before[k] + pieces[k].cards;
  std::vector<PieceMade> parts(pieces.size());
  PlacingTurns turns(place);
  team.Run(pieces.size(), [&](size_t k) {
    // A piece that begins past the room holds no card that fits, and no
    // problem that comes before the first card that does not.
    if (before[k] <= room) MakePiece(body, pieces[k], before[k], room, today, turns, parts[k]);
  });
  // The pieces in the order of the file, up to the first that could not be
  // made whole; a row that cannot be read comes before a failure to place.
  for (PieceMade& part : parts) {
    if (part.problem.line != 0) {
      made.problem = std::move(part.problem);
      made.pastRoom = part.pastRoom;
      return false;
    }
  }
  for (size_t k = 0; k < parts.size(); ++k) {
    PieceMade& part = parts[k];
    // Rows that read without a problem make as many cards as were counted:
    // anything else would put cards in the places of others.
    if (part.cards != pieces[k].cards) {
      made.problem =
          CsvReadProblem{pieces[k].line, "internal error: its rows made another number of cards than counted"};
      return false;
    }
  }
  made.placeError = turns.Error();
  if (made.placeError != 0) return false;
  for (PieceMade& part : parts) {
    made.cards += part.cards;
    AddCsvCardChanges(made.changes, part.changes);
    for (size_t i = 0; i < part.unnamedFilled.size() && i < made.unnamedFilled.size(); ++i)
      if (part.unnamedFilled[i]) made.unnamedFilled[i] = true;
  }
  return true;
}
