#include "operations/csv_card_pieces.h"

#include <algorithm>

#include "platform/parallel.h"

namespace {

constexpr uint32_t BatchCards = 512;  // cards a worker makes before it hands them on

// What one worker made of its piece.
struct PieceMade {
  uint32_t cards = 0;
  CsvCardChanges changes;
  std::vector<bool> unnamedFilled;
  CsvReadProblem problem;
  bool pastRoom = false;
  int placeError = 0;
};

// Makes the cards of a piece, numbered from first, until room.
void MakePiece(const CsvBody& body, const CsvPiece& piece, uint32_t first, uint32_t room, JulianDay today,
               const CsvCardPlacer& place, PieceMade& made) {
  CsvColumnMap map = body.map;
  std::vector<CardRecord> cards(BatchCards);
  std::vector<uint32_t> lines(BatchCards);
  uint32_t held = 0;
  // Once the placer has failed the rows are still read, for a row that
  // cannot be read is what the user is to hear of first.
  const auto handOn = [&] {
    if (held > 0 && made.placeError == 0) made.placeError = place(first + made.cards, cards.data(), lines.data(), held);
    made.cards += held;
    held = 0;
  };
  CsvRowScanner rows(body.text.substr(piece.begin, piece.end - piece.begin), piece.line, map.separator);
  while (rows.Next()) {
    if (IsEmptyCsvRow(rows.Cells())) continue;
    if (first + made.cards + held >= room) {
      made.pastRoom = true;
      made.problem = CsvReadProblem{rows.Line(), {}};
      return;
    }
    std::string reason;
    if (!CsvRowToCard(rows.Cells(), rows.Line(), map, today, cards[held], made.changes, reason)) {
      made.problem = CsvReadProblem{rows.Line(), std::move(reason)};
      return;
    }
    lines[held++] = rows.Line();
    if (held == BatchCards) handOn();
  }
  if (rows.Failed()) {
    made.problem = rows.Problem();
    return;
  }
  handOn();
  made.unnamedFilled = std::move(map.unnamedFilled);
}

}  // namespace

std::vector<CsvPiece> CountCsvPieces(const CsvBody& body, size_t pieces) {
  const std::string_view text = body.text;
  if (body.begin >= text.size()) return {};
  pieces = std::max<size_t>(pieces, 1);
  const size_t size = text.size() - body.begin;
  std::vector<size_t> stretch(pieces + 1);
  for (size_t k = 0; k <= pieces; ++k) stretch[k] = body.begin + size * k / pieces;

  std::vector<CsvStretchCounts> counts(pieces);
  platform::RunInParallel(pieces, [&](size_t k) { counts[k] = CountCsvStretch(text, stretch[k], stretch[k + 1]); });
  // Whether each stretch begins inside quotes, and on which line.
  std::vector<bool> insideQuotes(pieces + 1);
  std::vector<uint32_t> lineAt(pieces + 1);
  lineAt[0] = body.line;
  for (size_t k = 0; k < pieces; ++k) {
    insideQuotes[k + 1] = insideQuotes[k] != (counts[k].quotes % 2 == 1);
    lineAt[k + 1] = lineAt[k] + counts[k].lineBreaks;
  }

  std::vector<CsvPiece> found(pieces);
  platform::RunInParallel(pieces, [&](size_t k) {
    CsvPiece& piece = found[k];
    uint32_t breaks = 0, ignored = 0;
    piece.begin = k == 0 ? body.begin : CsvRowStartFrom(text, stretch[k], insideQuotes[k], breaks);
    piece.line = lineAt[k] + breaks;
    piece.end = k + 1 == pieces ? text.size() : CsvRowStartFrom(text, stretch[k + 1], insideQuotes[k + 1], ignored);
    piece.end = std::max(piece.end, piece.begin);
    CsvRowScanner rows(text.substr(piece.begin, piece.end - piece.begin), piece.line, body.map.separator);
    while (rows.Next())
      if (!IsEmptyCsvRow(rows.Cells())) ++piece.cards;
    if (rows.Failed()) piece.problem = rows.Problem();
  });
  return found;
}

bool MakeCsvCards(const CsvBody& body, const std::vector<CsvPiece>& pieces, uint32_t room, JulianDay today,
                  const CsvCardPlacer& place, CsvCardsMade& made) {
  made = CsvCardsMade{};
  made.unnamedFilled = body.map.unnamedFilled;
  std::vector<uint32_t> before(pieces.size() + 1);
  for (size_t k = 0; k < pieces.size(); ++k) before[k + 1] = before[k] + pieces[k].cards;
  std::vector<PieceMade> parts(pieces.size());
  platform::RunInParallel(pieces.size(), [&](size_t k) {
    // A piece that begins past the room holds no card that fits, and no
    // problem that comes before the first card that does not.
    if (before[k] <= room) MakePiece(body, pieces[k], before[k], room, today, place, parts[k]);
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
  for (PieceMade& part : parts) {
    if (part.placeError != 0) {
      made.placeError = part.placeError;
      return false;
    }
    made.cards += part.cards;
    AddCsvCardChanges(made.changes, part.changes);
    for (size_t i = 0; i < part.unnamedFilled.size() && i < made.unnamedFilled.size(); ++i)
      if (part.unnamedFilled[i]) made.unnamedFilled[i] = true;
  }
  return true;
}
