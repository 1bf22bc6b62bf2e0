#include "support/csv_reader.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }

bool HoldsOnlyBlanksAndSeparators(std::string_view cell) {
  return std::all_of(cell.begin(), cell.end(), [](char c) {
    return IsBlankOrTab(c) ||
           std::find(std::begin(CsvSeparators), std::end(CsvSeparators), c) != std::end(CsvSeparators);
  });
}

}  // namespace

CsvRowScanner::CsvRowScanner(std::string_view text, uint32_t firstLine, char separator)
    : text_(text), separator_(separator), line_(firstLine) {
  if (firstLine == 1 && text_.starts_with(ByteOrderMark)) {
    skipped_ = ByteOrderMark.size();
    text_.remove_prefix(skipped_);
  }
  for (const char c : {separator, '"', '\r', '\n'}) endsCell_[static_cast<unsigned char>(c)] = true;
  for (const char c : {' ', '\t'})
    if (c != separator) blank_[static_cast<unsigned char>(c)] = true;
}

// Where the unquoted cell that goes on at `at` ends: at the first
// separator, quote, CR or LF, looked for eight bytes at a time.
size_t CsvRowScanner::UnquotedCellEnd(size_t at) const {
  static_assert(std::endian::native == std::endian::little, "the first byte of a word is its lowest");
  constexpr uint64_t Ones = 0x0101010101010101u, Highs = 0x8080808080808080u;
  // The highest bit of each byte of w that is c; the lowest such bit is
  // exact (a borrow can only mark bytes above a true one).
  const auto bytesOf = [](uint64_t w, uint64_t c) {
    const uint64_t x = w ^ c;
    return (x - Ones) & ~x & Highs;
  };
  const uint64_t separator = Ones * static_cast<unsigned char>(separator_);
  const char* const t = text_.data();
  const size_t n = text_.size();
  for (; at + 8 <= n; at += 8) {
    uint64_t w;
    std::memcpy(&w, t + at, 8);
    const uint64_t ends =
        bytesOf(w, separator) | bytesOf(w, Ones * '"') | bytesOf(w, Ones * '\r') | bytesOf(w, Ones * '\n');
    if (ends != 0) return at + static_cast<size_t>(std::countr_zero(ends)) / 8;
  }
  while (at < n && !endsCell_[static_cast<unsigned char>(t[at])]) ++at;
  return at;
}

bool CsvRowScanner::Fail(uint32_t line, const char* reason) {
  failed_ = true;
  problem_ = CsvReadProblem{line, reason};
  return false;
}

// CR LF, CR alone or LF alone: one line break.
void CsvRowScanner::SkipLineBreak() {
  if (text_[at_++] == '\r' && at_ < text_.size() && text_[at_] == '\n') ++at_;
  ++line_;
}

bool CsvRowScanner::Next() {
  if (failed_) return false;
  const char* const t = text_.data();
  const size_t n = text_.size();
  while (at_ < n && (t[at_] == '\r' || t[at_] == '\n')) SkipLineBreak();
  if (at_ >= n) return false;
  rowLine_ = line_;
  cells_ = 0;
  copies_.clear();
  for (;;) {
    size_t p = at_;
    while (p < n && IsBlank(static_cast<unsigned char>(t[p]))) ++p;
    if (p < n && t[p] == '"') {
      if (!ReadQuotedCell(p)) return false;
    } else {
      const size_t end = UnquotedCellEnd(at_);
      if (end < n && t[end] == '"') return Fail(line_, "a quote inside a field that does not begin with one");
      AddCell(at_, end - at_, false);
      at_ = end;
    }
    if (at_ >= n) break;
    if (t[at_] == separator_) {
      ++at_;
      continue;
    }
    SkipLineBreak();
    break;
  }
  if (views_.size() < spans_.size()) views_.resize(spans_.size());
  for (size_t i = 0; i < cells_; ++i) {
    const CellSpan& s = spans_[i];
    views_[i] = std::string_view((s.copied ? copies_.data() : t) + s.begin, s.size);
  }
  return true;
}

// The quoted cell whose opening quote is at openingQuote (any blanks before
// it already passed over), and the blanks after its closing quote.
bool CsvRowScanner::ReadQuotedCell(size_t openingQuote) {
  const char* const t = text_.data();
  const size_t n = text_.size();
  const uint32_t cellLine = line_;
  size_t at = openingQuote + 1, copiedFrom = at, copyBegin = copies_.size();
  bool copied = false;
  for (;;) {
    while (at < n && t[at] != '"' && t[at] != '\r' && t[at] != '\n') ++at;
    if (at >= n) return Fail(cellLine, "a quote that is never closed");
    if (t[at] != '"') {
      if (t[at] == '\r' && at + 1 < n && t[at + 1] == '\n') ++at;
      ++at;
      ++line_;
      continue;
    }
    if (at + 1 < n && t[at + 1] == '"') {
      // A quote written twice: one quote of the text.
      copied = true;
      copies_.append(t + copiedFrom, at + 1 - copiedFrom);
      at += 2;
      copiedFrom = at;
      continue;
    }
    break;
  }
  if (copied) {
    copies_.append(t + copiedFrom, at - copiedFrom);
    AddCell(copyBegin, copies_.size() - copyBegin, true);
  } else {
    AddCell(openingQuote + 1, at - openingQuote - 1, false);
  }
  size_t after = at + 1;
  while (after < n && IsBlank(static_cast<unsigned char>(t[after]))) ++after;
  if (after < n && t[after] != separator_ && t[after] != '\r' && t[after] != '\n')
    return Fail(line_, "a quote inside a quoted field that is not written twice");
  at_ = after;
  return true;
}

bool ReadCsvText(std::string_view text, const CsvRowReader& onRow, CsvReadProblem& problem, uint32_t firstLine,
                 char separator) {
  CsvRowScanner rows(text, firstLine, separator);
  while (rows.Next()) {
    std::string reason = onRow(rows.Cells(), rows.Line());
    if (!reason.empty()) {
      problem = CsvReadProblem{rows.Line(), std::move(reason)};
      return false;
    }
  }
  if (!rows.Failed()) return true;
  problem = rows.Problem();
  return false;
}

char DetectCsvSeparator(std::string_view text, const CsvHeaderScore& score) {
  char best = CsvSeparators[0];
  int bestScore = 0;
  for (const char separator : CsvSeparators) {
    // A header that cannot be read this way, or no header at all, scores below any.
    int scored = -1;
    CsvRowScanner rows(text, 1, separator);
    while (rows.Next()) {
      const std::span<const std::string_view> cells = rows.Cells();
      // A row of separators alone (";;;" read with commas) is an empty row.
      if (std::all_of(cells.begin(), cells.end(), HoldsOnlyBlanksAndSeparators)) continue;
      if (const std::optional<int> s = score(cells)) {
        scored = *s;
        break;
      }
    }
    if (separator == CsvSeparators[0] || scored > bestScore) {
      best = separator;
      bestScore = scored;
    }
  }
  return best;
}

namespace {

// How many times c stands in [from, to): a search that jumps from one to the next.
uint64_t Occurrences(const char* from, const char* to, char c) {
  uint64_t n = 0;
  while ((from = static_cast<const char*>(std::memchr(from, c, static_cast<size_t>(to - from)))) != nullptr) {
    ++n;
    ++from;
  }
  return n;
}

}  // namespace

CsvStretchCounts CountCsvStretch(std::string_view text, size_t begin, size_t end) {
  CsvStretchCounts counts;
  const char* const t = text.data();
  counts.quotes = Occurrences(t + begin, t + end, '"');
  counts.lineBreaks = static_cast<uint32_t>(Occurrences(t + begin, t + end, '\n'));
  // A CR counts when no LF follows it: CR LF is counted by its LF.
  for (const char* cr = t + begin; (cr = static_cast<const char*>(std::memchr(cr, '\r', t + end - cr))) != nullptr;
       ++cr)
    if (cr + 1 == t + text.size() || cr[1] != '\n') ++counts.lineBreaks;
  return counts;
}

size_t CsvRowStartFrom(std::string_view text, size_t from, bool insideQuotes, uint32_t& lineBreaks) {
  lineBreaks = 0;
  const size_t n = text.size();
  if (from == 0 || from >= n) return std::min(from, n);
  if (!insideQuotes && (text[from - 1] == '\n' || (text[from - 1] == '\r' && text[from] != '\n'))) return from;
  for (size_t at = from; at < n; ++at) {
    const char c = text[at];
    if (c == '"') {
      insideQuotes = !insideQuotes;
    } else if (c == '\n' || (c == '\r' && (at + 1 == n || text[at + 1] != '\n'))) {
      ++lineBreaks;
      if (!insideQuotes) return at + 1;
    }
  }
  return n;
}

namespace {

// What the row that begins at `at` holds, and where the next row begins.
struct RowSeen {
  bool text = false;  // something besides blanks
  bool plain = true;  // its end found by its line breaks and quotes alone
  size_t next = 0;
};

RowSeen SeeRow(std::string_view text, size_t at, char separator) {
  const char* const t = text.data();
  const size_t n = text.size();
  RowSeen row;
  // Its first cells, as long as they hold only blanks: quoted or not, a
  // blank cell is blanks and tabs (and outside quotes the separators
  // between them); anything else is text, a quote written twice or a line
  // break inside quotes too.
  bool inside = false;
  size_t i = at;
  for (; i < n; ++i) {
    const char c = t[i];
    if (c == ' ' || c == '\t' || (!inside && c == separator)) continue;
    if (c == '"') {
      if (inside && i + 1 < n && t[i + 1] == '"') break;
      inside = !inside;
      continue;
    }
    if (!inside && (c == '\r' || c == '\n')) {
      row.next = i + (c == '\r' && i + 1 < n && t[i + 1] == '\n' ? 2 : 1);
      return row;
    }
    break;
  }
  row.text = i < n;
  // Its end: the first LF after an even number of quotes.
  size_t lf = n;
  for (size_t from = i; from < n;) {
    const auto* found = static_cast<const char*>(std::memchr(t + from, '\n', n - from));
    lf = found ? static_cast<size_t>(found - t) : n;
    if (Occurrences(t + from, t + lf, '"') % 2 == 1) inside = !inside;
    if (!inside || lf == n) break;
    from = lf + 1;
  }
  row.next = lf < n ? lf + 1 : n;
  // A CR that no LF follows ends a row of its own (outside quotes) or is a
  // line break inside a cell: the scanner tells which.
  for (const char* cr = t + at; (cr = static_cast<const char*>(std::memchr(cr, '\r', t + row.next - cr))) != nullptr;
       ++cr)
    if (cr + 1 == t + n || cr[1] != '\n') row.plain = false;
  return row;
}

}  // namespace

uint32_t CountCsvRowsWithText(std::string_view text, char separator) {
  uint32_t rows = 0;
  for (size_t at = 0; at < text.size();) {
    const RowSeen row = SeeRow(text, at, separator);
    if (row.plain) {
      rows += row.text ? 1 : 0;
      at = row.next;
      continue;
    }
    CsvRowScanner scanner(text.substr(at), 2, separator);
    if (!scanner.Next()) break;
    const std::span<const std::string_view> cells = scanner.Cells();
    if (!std::all_of(cells.begin(), cells.end(),
                     [](std::string_view cell) { return std::all_of(cell.begin(), cell.end(), IsBlankOrTab); }))
      ++rows;
    at += scanner.Offset();
  }
  return rows;
}

uint32_t CountLineBreaks(std::string_view text) { return CountCsvStretch(text, 0, text.size()).lineBreaks; }
