#include "support/csv_codec.h"

#include <csv.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
// How much libcsv grows a field's buffer by at a time.
constexpr size_t FieldBufferStep = 1 << 16;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A blank that does not set cells apart: a tab is a blank unless it is the separator.
bool IsBlankBeside(char c, char separator) { return IsBlank(c) && c != separator; }

bool NeedsQuotes(std::string_view field) {
  if (field.empty()) return false;
  if (IsBlank(field.front()) || IsBlank(field.back())) return true;
  return std::any_of(field.begin(), field.end(), [](char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; });
}

// The text goes to the parser a line at a time (each piece ends with one line
// break: an LF, a CR LF, or a CR alone), so that the line of every call of
// the parser is the line being fed: a row begins on the line after the one
// where the row before it (or an empty line) ended.
struct ReaderState {
  const CsvRowReader* onRow = nullptr;
  std::vector<std::string> cells;  // reused from row to row; count of them in use
  size_t count = 0;
  uint32_t feedLine = 1;     // the line being fed to the parser
  uint32_t nextRowLine = 1;  // the line the row being read began on
  uint32_t lastFieldLine = 1;
  bool stopped = false;
  CsvReadProblem problem;
};

void OnField(void* data, size_t size, void* state) {
  auto& s = *static_cast<ReaderState*>(state);
  if (s.stopped) return;
  if (s.count == s.cells.size()) s.cells.emplace_back();
  s.cells[s.count++].assign(static_cast<const char*>(data), size);
  s.lastFieldLine = s.feedLine;
}

void OnRowEnd(int, void* state) {
  auto& s = *static_cast<ReaderState*>(state);
  if (s.stopped) return;
  const uint32_t rowLine = s.nextRowLine;
  // libcsv reports the LF of a CR LF as an empty row of its own: that line
  // is the same line, and the next row begins on the next one all the same.
  s.nextRowLine = s.feedLine + 1;
  if (s.count == 0) return;
  std::string reason = (*s.onRow)(std::span<const std::string>(s.cells.data(), s.count), rowLine);
  s.count = 0;
  if (!reason.empty()) {
    s.stopped = true;
    s.problem = CsvReadProblem{rowLine, std::move(reason)};
  }
}

// The length of the line that begins the text, its line break included.
size_t FirstLineLength(std::string_view text) {
  const void* lf = std::memchr(text.data(), '\n', text.size());
  const size_t lfAt = lf ? static_cast<size_t>(static_cast<const char*>(lf) - text.data()) : text.size();
  const void* cr = std::memchr(text.data(), '\r', lfAt);
  if (cr) {
    const size_t crAt = static_cast<size_t>(static_cast<const char*>(cr) - text.data());
    return crAt + 1 < text.size() && text[crAt + 1] == '\n' ? crAt + 2 : crAt + 1;
  }
  return lf ? lfAt + 1 : text.size();
}

// No character is a blank to the parser: blanks are part of an unquoted
// field, at its start and end too.
int NeverBlank(unsigned char) { return 0; }

// Blanks outside the quotes of a quoted field (after the comma before its
// opening quote, or after its closing quote) cannot belong to any field:
// they are dropped before the parser sees the line, so that "a, "b, c" ,d"
// reads as three cells. Every other byte is kept. Whether the line begins
// inside a quoted field is carried from line to line; until a quote out of
// place, which the parser then refuses, that is what the parser sees too.
class BlanksAroundQuotes {
 public:
  explicit BlanksAroundQuotes(char separator) : separator_(separator) {}

  // The line (its line break included) as the parser is to read it.
  std::string_view Line(std::string_view line) {
    if (line.find('"') == std::string_view::npos) return line;
    out_.clear();
    bool fieldStart = !inQuotes_, closed = false;
    for (size_t i = 0; i < line.size(); ++i) {
      const char c = line[i];
      if (inQuotes_) {
        out_ += c;
        if (c != '"') continue;
        if (i + 1 < line.size() && line[i + 1] == '"') {
          out_ += '"';
          ++i;
        } else {
          inQuotes_ = false;
          closed = true;
        }
        continue;
      }
      if (IsBlankBeside(c, separator_) && (fieldStart || closed)) {
        size_t next = i;
        while (next < line.size() && IsBlankBeside(line[next], separator_)) ++next;
        const bool dropped = fieldStart ? next < line.size() && line[next] == '"'
                                        : next == line.size() || line[next] == separator_ || line[next] == '\r' ||
                                              line[next] == '\n';
        if (dropped) {
          i = next - 1;
          continue;
        }
      }
      out_ += c;
      if (c == '"' && fieldStart) inQuotes_ = true;
      fieldStart = c == separator_;
      closed = false;
    }
    return out_;
  }

 private:
  char separator_;
  bool inQuotes_ = false;
  std::string out_;
};

bool HoldsOnlyBlanksAndSeparators(const std::string& cell) {
  return std::all_of(cell.begin(), cell.end(), [](char c) {
    return IsBlank(c) || std::find(std::begin(CsvSeparators), std::end(CsvSeparators), c) != std::end(CsvSeparators);
  });
}

// The parser, freed however the reading ends.
struct Parser {
  csv_parser p{};
  bool ready = false;
  Parser() {
    ready = csv_init(&p, CSV_STRICT | CSV_STRICT_FINI | CSV_REPALL_NL) == 0;
    if (ready) csv_set_space_func(&p, NeverBlank);
  }
  ~Parser() {
    if (ready) csv_free(&p);
  }
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;
};

}  // namespace

uint32_t CountLineBreaks(std::string_view text) {
  // Every LF, and every CR that no LF follows.
  auto breaks = static_cast<uint32_t>(std::count(text.begin(), text.end(), '\n'));
  for (size_t cr = text.find('\r'); cr != std::string_view::npos; cr = text.find('\r', cr + 1))
    if (cr + 1 == text.size() || text[cr + 1] != '\n') ++breaks;
  return breaks;
}

size_t WriteQuotedCsvField(std::string_view field, char* out) {
  return csv_write(out, 2 * field.size() + 2, field.data(), field.size());
}

size_t WriteCsvField(std::string_view field, char* out) {
  if (NeedsQuotes(field)) return WriteQuotedCsvField(field, out);
  std::memcpy(out, field.data(), field.size());
  return field.size();
}

void AppendCsvField(std::string& out, std::string_view field) {
  const size_t at = out.size();
  out.resize(at + 2 * field.size() + 2);
  out.resize(at + WriteCsvField(field, out.data() + at));
}

std::vector<CsvPieceStart> CsvPieceStarts(std::string_view text, size_t pieces) {
  std::vector<CsvPieceStart> starts{{0, 1}};
  size_t quotes = 0, counted = 0;
  for (size_t k = 1; k < pieces; ++k) {
    size_t at = std::max(text.size() * k / pieces, starts.back().offset + 1);
    for (;;) {
      const size_t lf = text.find('\n', at);
      if (lf == std::string_view::npos) return starts;
      quotes += static_cast<size_t>(std::count(text.begin() + static_cast<ptrdiff_t>(counted),
                                               text.begin() + static_cast<ptrdiff_t>(lf), '"'));
      counted = lf;
      at = lf + 1;
      if (quotes % 2 == 0) break;
    }
    if (at >= text.size()) return starts;
    const CsvPieceStart& last = starts.back();
    starts.push_back({at, last.line + CountLineBreaks(text.substr(last.offset, at - last.offset))});
  }
  return starts;
}

bool ReadCsvText(std::string_view text, const CsvRowReader& onRow, CsvReadProblem& problem, uint32_t firstLine,
                 char separator) {
  if (firstLine == 1 && text.starts_with(ByteOrderMark)) text.remove_prefix(ByteOrderMark.size());
  Parser parser;
  if (!parser.ready) {
    problem = CsvReadProblem{firstLine, "out of memory"};
    return false;
  }
  csv_set_blk_size(&parser.p, FieldBufferStep);
  csv_set_delim(&parser.p, static_cast<unsigned char>(separator));
  ReaderState state;
  state.onRow = &onRow;
  state.feedLine = state.nextRowLine = state.lastFieldLine = firstLine;
  BlanksAroundQuotes blanks(separator);
  for (size_t at = 0; at < text.size() && !state.stopped; ++state.feedLine) {
    const size_t size = FirstLineLength(text.substr(at));
    const std::string_view line = blanks.Line(text.substr(at, size));
    const size_t used = csv_parse(&parser.p, line.data(), line.size(), OnField, OnRowEnd, &state);
    if (state.stopped) break;
    if (used < line.size()) {
      std::string reason = csv_strerror(csv_error(&parser.p));
      if (csv_error(&parser.p) == CSV_EPARSE)
        reason = line[used] == '"' ? "a quote inside a field that does not begin with one"
                                   : "a quote inside a quoted field that is not written twice";
      problem = CsvReadProblem{state.feedLine, std::move(reason)};
      return false;
    }
    at += size;
  }
  // The field that is never closed began after the last one read: on its
  // line, or on the line of a row not begun yet.
  const uint32_t unclosedLine = state.count > 0 ? state.lastFieldLine : state.nextRowLine;
  if (!state.stopped && csv_fini(&parser.p, OnField, OnRowEnd, &state) != 0) {
    problem = CsvReadProblem{unclosedLine, "a quote that is never closed"};
    return false;
  }
  if (state.stopped) {
    problem = state.problem;
    return false;
  }
  return true;
}

char DetectCsvSeparator(std::string_view text, const CsvHeaderScore& score) {
  static const std::string HeaderRead = "header read";
  char best = CsvSeparators[0];
  int bestScore = 0;
  for (const char separator : CsvSeparators) {
    // A header that cannot be read this way, or no header at all, scores below any.
    int scored = -1;
    CsvReadProblem problem;
    ReadCsvText(
        text,
        [&](std::span<const std::string> cells, uint32_t) {
          // A row of separators alone (";;;" read with commas) is an empty row.
          if (std::all_of(cells.begin(), cells.end(), HoldsOnlyBlanksAndSeparators)) return std::string();
          const std::optional<int> s = score(cells);
          if (!s) return std::string();
          scored = *s;
          return HeaderRead;
        },
        problem, 1, separator);
    if (separator == CsvSeparators[0] || scored > bestScore) {
      best = separator;
      bestScore = scored;
    }
  }
  return best;
}
