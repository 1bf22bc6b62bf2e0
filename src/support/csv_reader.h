// Reading CSV text: cells set apart by commas (or by the semicolons or tabs
// of spreadsheets saved in other languages), rows ended by CR LF, CR or LF,
// a cell quoted when it holds a separator, a quote or a line break, and a
// quote inside a quoted cell written twice. Every blank and tab of an
// unquoted cell is part of it, at its start and end too, as spreadsheets and
// scripting languages write them; only blanks outside the quotes of a quoted
// cell (", "Paris, France" ,") belong to no cell. A quote anywhere else (in
// a cell that does not begin with one, or after a closing quote) and a quote
// never closed stop the reading. Lines are counted from 1, as a text editor
// counts them: a line break inside a quoted cell starts a new line, and CR
// LF is one line break.
//
// A long text can be read in pieces on several cores: a row ends at every
// line break after an even number of quotes (until the first quote out of
// place, where the reading stops anyway), so the quotes of each stretch,
// counted apart, tell where the rows of the next one begin.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct CsvReadProblem {
  uint32_t line = 0;
  std::string reason;
};

// What may set a file's cells apart, in the order a tie goes.
inline constexpr char CsvSeparators[] = {',', ';', '\t'};

// The rows of a text one at a time, each as views of its cells that last
// until the next row is read.
class CsvRowScanner {
 public:
  // A text, or a piece of one that begins where a row may begin, on line
  // firstLine. A UTF-8 byte-order mark that begins a text on line 1 is skipped.
  explicit CsvRowScanner(std::string_view text, uint32_t firstLine = 1, char separator = ',');

  // Reads the next row of at least one cell (a line with nothing on it has
  // none): true with its cells and the line it begins on. False at the end
  // of the text, or at a row that cannot be read, which Failed tells.
  bool Next();
  std::span<const std::string_view> Cells() const { return {views_.data(), cells_}; }
  uint32_t Line() const { return rowLine_; }
  // Where the row after the one read begins in the text given, and its line.
  size_t Offset() const { return skipped_ + at_; }
  uint32_t NextLine() const { return line_; }
  bool Failed() const { return failed_; }
  const CsvReadProblem& Problem() const { return problem_; }

 private:
  struct CellSpan {
    size_t begin, size;
    bool copied;  // in copies_ (a quoted cell with a quote written twice), else in the text
  };
  void AddCell(size_t begin, size_t size, bool copied) {
    if (cells_ == spans_.size()) spans_.resize(2 * cells_ + 16);
    spans_[cells_++] = CellSpan{begin, size, copied};
  }
  size_t UnquotedCellEnd(size_t at) const;
  bool ReadQuotedCell(size_t openingQuote);
  void SkipLineBreak();
  bool Fail(uint32_t line, const char* reason);
  bool IsBlank(unsigned char c) const { return blank_[c]; }

  std::string_view text_;
  size_t skipped_ = 0;  // the byte-order mark's bytes
  char separator_;
  size_t at_ = 0;
  uint32_t line_;
  uint32_t rowLine_ = 0;
  bool failed_ = false;
  CsvReadProblem problem_;
  bool endsCell_[256] = {};  // what ends an unquoted cell: the separator, a quote, CR, LF
  bool blank_[256] = {};     // a blank or a tab that is not the separator
  // The cells of the row read: spans_ and views_ grow to the most cells a
  // row had, and hold cells_ of them.
  size_t cells_ = 0;
  std::vector<CellSpan> spans_;
  std::string copies_;
  std::vector<std::string_view> views_;
};

// Called for each row with the line it begins on. Returns an empty text to
// go on, or the reason why the row cannot be taken, which stops the reading.
using CsvRowReader = std::function<std::string(std::span<const std::string_view> cells, uint32_t line)>;

// Reads a whole text (or a piece of one, as CsvRowScanner). False at the
// first row that cannot be read or that the reader refused, with the line
// and the reason; the rows before it have been handed to the reader.
bool ReadCsvText(std::string_view text, const CsvRowReader& onRow, CsvReadProblem& problem, uint32_t firstLine = 1,
                 char separator = ',');

// How well a row's cells read as the file's header, the higher the better
// (0 or more); nothing for a row that is not the header (an empty one).
using CsvHeaderScore = std::function<std::optional<int>(std::span<const std::string_view> cells)>;
// The separator of a text's cells: the one of CsvSeparators under which its
// header, the first row the score takes (rows of blanks and separators
// alone are passed over), scores best; a header that cannot
// be read with a separator scores below any. Commas on a tie, or with no header.
char DetectCsvSeparator(std::string_view text, const CsvHeaderScore& score);

// The quotes and the line breaks in text[begin, end), CR LF counted once: a
// CR at the end of the stretch counts unless an LF follows it in the text.
struct CsvStretchCounts {
  uint64_t quotes = 0;
  uint32_t lineBreaks = 0;
};
CsvStretchCounts CountCsvStretch(std::string_view text, size_t begin, size_t end);

// The first place at or after `from` where a row may begin: `from` itself
// when a line break outside quotes ends just before it, else just past the
// next one; text.size() when there is none. insideQuotes tells whether an
// odd number of quotes stands before `from` (counted from a place where a
// row began). lineBreaks gets the line breaks between `from` and that place.
size_t CsvRowStartFrom(std::string_view text, size_t from, bool insideQuotes, uint32_t& lineBreaks);

// The rows of a text (one that begins where a row begins) that hold
// something besides blanks and tabs: of every text that CsvRowScanner reads
// to its end, as many rows as it reads that do, found without splitting
// the rows into cells.
uint32_t CountCsvRowsWithText(std::string_view text, char separator);

// The number of line breaks in a text: CR LF, CR and LF each count once.
uint32_t CountLineBreaks(std::string_view text);
