// A card as a CSV row and back. The columns are the eleven fields by their
// labels on the card screen, then Flagged and Stamp. Texts are UTF-8, glyph
// for glyph; Value is a decimal with a point and two places ("12.50"), more
// places only when two would not give back the same six bytes, and empty
// for 0, which is how the card form shows it; Date and Stamp are ISO dates,
// empty for none; Flagged is 1 or 0.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/card_record.h"

// Columns are numbered as the card's fields, 1..11, then these two.
constexpr int FlaggedColumn = CardFieldCount + 1;
constexpr int StampColumn = CardFieldCount + 2;
constexpr int CsvColumnCount = StampColumn;

// "Title", "Subject", ..., "Value", ..., "Printing", "Flagged", "Stamp".
std::string CsvColumnName(int column);

void AppendCsvHeader(std::string& out);
void AppendCardAsCsvRow(std::string& out, const CardRecord& card);
// The most bytes a card's row can take, its CR LF included.
constexpr size_t MaxCsvRowBytes = 4096;
// The row into a buffer of at least MaxCsvRowBytes bytes; the bytes written.
size_t WriteCardAsCsvRow(const CardRecord& card, char* out);

// The Value field's six bytes as a CSV cell.
std::string ValueCellText(const CardRecord& card);

// Which cell of a row holds each column, as the header row says, and what
// sets the cells apart.
struct CsvColumnMap {
  char separator = ',';
  std::array<int, CsvColumnCount + 1> cellOf{};  // by column; -1 when the file lacks it
  size_t headerCells = 0;
  std::vector<std::string> unknownNames;  // the header's names of other columns, in order
  std::vector<size_t> unnamedCells;       // cells of columns whose name is empty
  std::vector<bool> unnamedFilled;        // by unnamedCells: some row has something there
};

// Reads the header row: names in any order and any case, blanks around them
// ignored. False with the reason when no name is a column's, or one is twice.
// The map's separator is kept.
bool ReadCsvHeader(std::span<const std::string_view> cells, CsvColumnMap& map, std::string& reason);

// How many cells of a row name a column (a header's score when the
// separator is chosen); nothing for a row with nothing in it.
std::optional<int> ColumnNamesIn(std::span<const std::string_view> cells);

// "comma", "semicolon" or "tab", as a reason names the separator.
std::string SeparatorName(char separator);

// Rows that had to lose something to fit: how many, and the lines of the
// first few, so that the user can find them in the file.
inline constexpr size_t FirstChangedLines = 5;
struct CsvChangedRows {
  uint32_t rows = 0;
  std::vector<uint32_t> firstLines;  // at most FirstChangedLines, in order
};

// What the rows turned into cards had to lose to fit.
struct CsvCardChanges {
  uint32_t textsCut = 0;            // texts longer than their field
  uint32_t charactersReplaced = 0;  // characters code page 437 lacks, now "?"
  uint32_t lineBreaks = 0;          // line breaks and tabs inside texts, now blanks
  CsvChangedRows cutRows;           // rows with a text cut
  CsvChangedRows replacedRows;      // rows with a character now "?"
};

// Adds the changes of rows that follow those of total.
void AddCsvCardChanges(CsvCardChanges& total, const CsvCardChanges& later);

// True when every cell of the row is empty (or blanks only).
bool IsEmptyCsvRow(std::span<const std::string_view> cells);

// Makes a card of the row that begins on line: a blank card stamped today
// (the Stamp cell, when the file has that column, then decides), each cell
// read into its field, what had to change to fit added to changes.
// Reads no clock and no program state, so rows may be read on any thread.
// False with the reason when a cell cannot be read, or when the row has a
// filled cell past the header's last column (a comma that was meant to be
// in a text, most likely).
bool CsvRowToCard(std::span<const std::string_view> cells, uint32_t line, CsvColumnMap& map, JulianDay today,
                  CardRecord& card, CsvCardChanges& changes, std::string& reason);
