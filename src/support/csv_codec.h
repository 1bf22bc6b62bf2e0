// CSV text: fields separated by commas (or, in what is read, by the
// semicolons or tabs of spreadsheets saved in other languages), rows ended by CR LF (a CR or an LF
// alone is read as a row end too), a field quoted when it holds a comma, a
// quote or a line break, and a quote inside a quoted field written twice.
// Reading goes through libcsv in its strict mode. Every blank and tab of an
// unquoted field is part of it, at its start and end too, as spreadsheets
// and scripting languages write them; only blanks outside the quotes of a
// quoted field (", "Paris, France" ,") are dropped. The writer still quotes a
// field that begins or ends with a blank or a tab, for readers that would
// drop them. Lines are counted from 1,
// as a text editor counts them: a line break inside a quoted field starts a
// new line, and CR LF is one line break.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view CsvRowEnd = "\r\n";

// Appends one field, quoted only when it must be.
void AppendCsvField(std::string& out, std::string_view field);
// The same into a buffer of at least 2 * field.size() + 2 bytes; the bytes written.
size_t WriteCsvField(std::string_view field, char* out);
// The field quoted, whatever it holds, into a buffer as large; the bytes written.
size_t WriteQuotedCsvField(std::string_view field, char* out);

struct CsvReadProblem {
  uint32_t line = 0;
  std::string reason;
};

// Called for each row of at least one cell (a line with nothing on it has
// none) with the line the row begins on. Returns an empty text to go on, or
// the reason why the row cannot be taken, which stops the reading.
using CsvRowReader = std::function<std::string(std::span<const std::string> cells, uint32_t line)>;

// Reads a whole CSV text; a UTF-8 byte-order mark at its start is skipped.
// The cells are handed over as bytes: whether they are UTF-8 is for the
// reader to say. False at the first row that cannot be read (a quote out of
// place or never closed, or a row the reader refused), with the line and the
// reason; the rows before it have been handed to the reader.
// A text that is a later piece of a file starts on its firstLine; its cells
// are set apart by the separator.
bool ReadCsvText(std::string_view text, const CsvRowReader& onRow, CsvReadProblem& problem, uint32_t firstLine = 1,
                 char separator = ',');

// What may set a file's cells apart, in the order a tie goes.
inline constexpr char CsvSeparators[] = {',', ';', '\t'};

// How well a row's cells read as the file's header, the higher the better
// (0 or more); nothing for a row that is not the header (an empty one).
using CsvHeaderScore = std::function<std::optional<int>(std::span<const std::string> cells)>;
// The separator of a text's cells: the one of CsvSeparators under which its
// header, the first row the score takes (rows of blanks and separators
// alone are passed over), scores best; a header that cannot
// be read with a separator scores below any. Commas on a tie, or with no header.
char DetectCsvSeparator(std::string_view text, const CsvHeaderScore& score);

// Where a text may be cut into at most `pieces` pieces of about the same size
// that can be read one by one: the first at offset 0 on line 1, each the
// start of a line that no quoted field spans. Until the first quote out of
// place, every line break after an even number of quotes ends a row, so a
// text read in these pieces gives the same rows, and the same first
// problem, as whole.
struct CsvPieceStart {
  size_t offset;
  uint32_t line;
};
std::vector<CsvPieceStart> CsvPieceStarts(std::string_view text, size_t pieces);

// The number of line breaks in a text: CR LF, CR and LF each count once.
uint32_t CountLineBreaks(std::string_view text);
