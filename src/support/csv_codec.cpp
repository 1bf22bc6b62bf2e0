#include "support/csv_codec.h"

#include <csv.h>

#include <algorithm>
#include <cstring>
#include <vector>


namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
// The text goes to the parser in pieces of this size, so that a row the
// reader refuses stops the reading soon after it.
constexpr size_t PieceBytes = 1 << 20;
// How much libcsv grows a field's buffer by at a time.
constexpr size_t FieldBufferStep = 1 << 16;

bool NeedsQuotes(std::string_view field) {
  if (field.empty()) return false;
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  if (blank(field.front()) || blank(field.back())) return true;
  return std::any_of(field.begin(), field.end(), [](char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; });
}

struct ReaderState {
  const CsvRowReader* onRow = nullptr;
  std::vector<std::string> cells;  // reused from row to row; count of them in use
  size_t count = 0;
  uint32_t line = 1;      // the line the parser has reached with its last call
  uint32_t rowLine = 1;   // the line the row being read began on
  bool afterCr = false;   // the last call was a row end at a CR
  bool stopped = false;
  CsvReadProblem problem;
};

void OnField(void* data, size_t size, void* state) {
  auto& s = *static_cast<ReaderState*>(state);
  if (s.stopped) return;
  if (s.count == 0) s.rowLine = s.line;
  if (s.count == s.cells.size()) s.cells.emplace_back();
  const std::string_view text(static_cast<const char*>(data), size);
  s.cells[s.count++].assign(text);
  s.line += CountLineBreaks(text);
  s.afterCr = false;
}

void OnRowEnd(int c, void* state) {
  auto& s = *static_cast<ReaderState*>(state);
  if (s.stopped) return;
  // The LF of a CR LF: libcsv reports it as a row of its own.
  if (c == '\n' && s.afterCr && s.count == 0) {
    s.afterCr = false;
    return;
  }
  if (s.count > 0) {
    std::string reason = (*s.onRow)(std::span<const std::string>(s.cells.data(), s.count), s.rowLine);
    s.count = 0;
    if (!reason.empty()) {
      s.stopped = true;
      s.problem = CsvReadProblem{s.rowLine, std::move(reason)};
      return;
    }
  }
  if (c == '\r' || c == '\n') ++s.line;
  s.afterCr = c == '\r';
}

// The parser, freed however the reading ends.
struct Parser {
  csv_parser p{};
  bool ready = false;
  Parser() { ready = csv_init(&p, CSV_STRICT | CSV_STRICT_FINI | CSV_REPALL_NL) == 0; }
  ~Parser() {
    if (ready) csv_free(&p);
  }
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;
};

uint32_t LineOfOffset(std::string_view text, size_t offset) {
  return 1 + CountLineBreaks(text.substr(0, offset));
}

}  // namespace

uint32_t CountLineBreaks(std::string_view text) {
  if (std::memchr(text.data(), '\n', text.size()) == nullptr && std::memchr(text.data(), '\r', text.size()) == nullptr)
    return 0;
  uint32_t breaks = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++breaks;
    } else if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) {
      ++breaks;
    }
  }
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

bool ReadCsvText(std::string_view text, const CsvRowReader& onRow, CsvReadProblem& problem) {
  const std::string_view whole = text;
  size_t start = 0;
  if (text.substr(0, ByteOrderMark.size()) == ByteOrderMark) start = ByteOrderMark.size();

  Parser parser;
  if (!parser.ready) {
    problem = CsvReadProblem{1, "out of memory"};
    return false;
  }
  csv_set_blk_size(&parser.p, FieldBufferStep);
  ReaderState state;
  state.onRow = &onRow;
  for (size_t at = start; at < whole.size() && !state.stopped;) {
    const size_t size = std::min(PieceBytes, whole.size() - at);
    const size_t used = csv_parse(&parser.p, whole.data() + at, size, OnField, OnRowEnd, &state);
    if (state.stopped) break;
    if (used < size) {
      const size_t bad = at + used;
      if (csv_error(&parser.p) != CSV_EPARSE) {
        problem = CsvReadProblem{LineOfOffset(whole, bad), csv_strerror(csv_error(&parser.p))};
      } else if (whole[bad] == '"') {
        problem = CsvReadProblem{LineOfOffset(whole, bad), "a quote inside a field that does not begin with one"};
      } else {
        problem = CsvReadProblem{LineOfOffset(whole, bad), "a quote inside a quoted field that is not written twice"};
      }
      return false;
    }
    at += size;
  }
  if (!state.stopped && csv_fini(&parser.p, OnField, OnRowEnd, &state) != 0) {
    // The field that is never closed began just after the last one read.
    problem = CsvReadProblem{state.line, "a quote that is never closed"};
    return false;
  }
  if (state.stopped) {
    problem = state.problem;
    return false;
  }
  return true;
}
