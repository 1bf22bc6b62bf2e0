// Any bytes read as a CSV file of cards (as UTF-16 when they begin with its
// byte-order mark): no crash; read in pieces on several threads, the same
// cards (or the same refusal) as on one; and when they read as cards, those
// cards written as CSV and read again are the same cards, byte for byte.
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "operations/csv_rows.h"
#include "operations/csv_transfer.h"
#include "support/utf16_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::StartedProgram();
  std::string text;
  TextToUtf8 decoder;
  if (!decoder.Append(std::string_view(reinterpret_cast<const char*>(data), size), text))
    fuzz::Broken("UTF-16 that cannot be converted");
  decoder.Finish(text);
  std::vector<CardRecord> cards, again;
  std::vector<uint32_t> lines;
  CsvImportSummary summary;
  CsvProblem problem;
  const bool read = ReadCsvCards(text, 500, cards, lines, summary, problem, 1);
  {
    std::vector<CardRecord> inPieces;
    std::vector<uint32_t> pieceLines;
    CsvImportSummary pieceSummary;
    CsvProblem pieceProblem;
    const bool readInPieces = ReadCsvCards(text, 500, inPieces, pieceLines, pieceSummary, pieceProblem, 3);
    if (readInPieces != read || inPieces != cards || pieceLines != lines || pieceProblem.line != problem.line ||
        pieceProblem.text != problem.text || CsvImportReport(pieceSummary) != CsvImportReport(summary))
      fuzz::Broken("read in pieces, the rows give other cards than read on one thread");
  }
  if (!read) {
    if (problem.line == 0 || problem.text.empty()) fuzz::Broken("a refused file without a line or a reason");
    return 0;
  }
  if (lines.size() != cards.size()) fuzz::Broken("a card without the line of its row");
  for (size_t i = 1; i < lines.size(); ++i)
    if (lines[i] <= lines[i - 1]) fuzz::Broken("rows whose lines do not go forward");
  std::string csv;
  AppendCsvHeader(csv);
  for (const CardRecord& card : cards) AppendCardAsCsvRow(csv, card);
  if (!ReadCsvCards(csv, 500, again, lines, summary, problem)) fuzz::Broken("rows written for cards do not read back");
  if (again != cards) fuzz::Broken("cards written as CSV and read again are other cards");
  if (summary.changes.textsCut || summary.changes.charactersReplaced || summary.changes.lineBreaks)
    fuzz::Broken("rows written for cards needed changes to fit a card");
  return 0;
}
