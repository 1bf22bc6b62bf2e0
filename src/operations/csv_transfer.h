// The open card file to and from CSV files: export writes every card as a
// row; import appends a file's rows as cards through the safe replacement,
// after every row has been read, so that a file with a row that cannot be
// read changes nothing. Shared by the File menu and the command line.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/card_record.h"
#include "operations/csv_card_pieces.h"
#include "operations/csv_rows.h"
#include "operations/csv_source.h"

// A name ending in ".csv", in any case.
bool IsCsvFileName(const std::string& name);

// Why an export or import did not happen. line is the file's line the reason
// is about (0 when it is about no line); shown is true when the user has
// already seen the text in a message box.
struct CsvProblem {
  uint32_t line = 0;
  std::string text;
  bool shown = false;
};

// The problem as one line; an import's names the line ("Line 12: ...") and,
// when fileName is not empty, the file ("photos.csv, line 12: ...").
std::string CsvProblemLine(const CsvProblem& problem, const std::string& fileName = {});

struct CsvImportSummary {
  uint32_t cards = 0;
  CsvCardChanges changes;
  std::vector<std::string> ignoredColumns;  // names, or "column N" for an unnamed one with data
  std::string previousCards;                // where the cards before the import are kept, once imported
};

// The lines of the rows that had to change, for a message: "line 4",
// "lines 4, 9 and 12", "lines 2, 3, 5, 8, 13 and 40 more"; empty for none.
std::string CsvChangedLinesText(const CsvChangedRows& rows);

// The closing message in parts: "Imported 3 cards", then what was cut or
// replaced (and on which lines) and which columns were ignored.
std::vector<std::string> CsvImportReport(const CsvImportSummary& summary);

// Reads the rows of a CSV text as cards (the header row first; rows with
// nothing in them skipped), at most room of them, on `pieces` threads (0:
// as many as the cores are worth for a text of its size). lines gets the
// line each card's row began on.
bool ReadCsvCards(std::string_view text, uint32_t room, std::vector<CardRecord>& cards, std::vector<uint32_t>& lines,
                  CsvImportSummary& summary, CsvProblem& problem, size_t pieces = 0);

// Appends every card of the open card file as CSV (the header first) to out.
void AppendStoreAsCsv(std::string& out);

// Writes the open card file as CSV to the file: made beside it and renamed
// into its place, so that the old file stays whole until the new one is.
// beforeReplacing, when given, is called with the file about to be replaced
// (links resolved) once the new one is whole; false stops the export, the
// user told why (problem.shown).
bool ExportStoreToCsvFile(const std::string& name, CsvProblem& problem,
                          const std::function<bool(const std::string& target)>& beforeReplacing = {});
// Writes the open card file as CSV to an open descriptor (standard output).
bool ExportStoreToCsvStream(int fd, CsvProblem& problem);

// A CSV file read, its header and its separator found and the cards of its
// rows counted: all an import can know before it writes a card.
struct CsvFileRows {
  CsvSource source;
  CsvBody body;
  std::vector<CsvPiece> pieces;
  uint32_t cards = 0;
  std::unique_ptr<platform::WorkerTeam> team;  // the threads that read the pieces
};

// Reads a CSV file's rows, cut into `pieces` pieces (0: as many as the cores
// are worth). A source that is not text, or yields no row of cards, is
// refused. stop, when given, is asked now and then; true stops the reading,
// problem.shown set with no text.
bool ReadCsvFileRows(const std::string& name, CsvFileRows& rows, CsvProblem& problem, size_t pieces = 0,
                     const std::function<bool()>& stop = {});
// Makes the rows read into cards appended to the open card file, written
// straight into their places in its new version, or nothing when a row
// cannot be read or they would not all fit in it.
bool AppendCsvRowsToStore(const CsvFileRows& rows, CsvImportSummary& summary, CsvProblem& problem);
// Both in turn: the rows of the CSV file appended to the open card file.
bool ImportCsvIntoStore(const std::string& name, CsvImportSummary& summary, CsvProblem& problem, size_t pieces = 0,
                        const std::function<bool()>& stop = {});
