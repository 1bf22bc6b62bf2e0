#include "support/csv_reader.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }

bool HoldsOnlyBlanksAndSeparators(std::string_view cell) {
  return std::all_of(cell.begin(), cell.end(), [](char c) {
    return IsBlankOrTab(c) || std::find(std::begin(CsvSeparators), std::end(CsvSeparators), c) != std::end(CsvSeparators);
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
  spans_.clear();
  copies_.clear();
  for (;;) {
    size_t p = at_;
    while (p < n && IsBlank(static_cast<unsigned char>(t[p]))) ++p;
    if (p < n && t[p] == '"') {
      if (!ReadQuotedCell(p)) return false;
    } else {
      size_t end = at_;
      while (end < n && !endsCell_[static_cast<unsigned char>(t[end])]) ++end;
      if (end < n && t[end] == '"') return Fail(line_, "a quote inside a field that does not begin with one");
      spans_.push_back({at_, end - at_, false});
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
  views_.clear();
  for (const CellSpan& s : spans_)
    views_.emplace_back((s.copied ? copies_.data() : t) + s.begin, s.size);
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
    spans_.push_back({copyBegin, copies_.size() - copyBegin, true});
  } else {
    spans_.push_back({openingQuote + 1, at - openingQuote - 1, false});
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

CsvStretchCounts CountCsvStretch(std::string_view text, size_t begin, size_t end) {
  CsvStretchCounts counts;
  const char* const t = text.data();
  counts.quotes = static_cast<uint64_t>(std::count(t + begin, t + end, '"'));
  counts.lineBreaks = static_cast<uint32_t>(std::count(t + begin, t + end, '\n'));
  // A CR counts when no LF follows it: CR LF is counted by its LF.
  for (const char* cr = t + begin; (cr = static_cast<const char*>(std::memchr(cr, '\r', t + end - cr))) != nullptr; ++cr)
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

uint32_t CountLineBreaks(std::string_view text) { return CountCsvStretch(text, 0, text.size()).lineBreaks; }
