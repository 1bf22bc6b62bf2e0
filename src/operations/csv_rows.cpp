#include "operations/csv_rows.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "core/real48.h"
#include "platform/cp437.h"
#include "support/csv_codec.h"
#include "support/decimal_text.h"
#include "support/iso_dates.h"

namespace {

constexpr size_t QuotedCellLength = 24;  // characters of a cell quoted in a reason

std::string_view Trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

std::string Lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// True when the text holds a comma or a quote, looked for eight bytes at a time.
bool HoldsCommaOrQuote(std::string_view text) {
  constexpr uint64_t Ones = 0x0101010101010101u, Highs = 0x8080808080808080u;
  const auto holds = [](uint64_t w, uint64_t pattern) {
    const uint64_t x = w ^ pattern;
    return ((x - Ones) & ~x & Highs) != 0;
  };
  size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    uint64_t w;
    std::memcpy(&w, text.data() + i, 8);
    if (holds(w, ',' * Ones) || holds(w, '"' * Ones)) return true;
  }
  for (; i < text.size(); ++i)
    if (text[i] == ',' || text[i] == '"') return true;
  return false;
}

// Writes the text as a cell. Its glyphs are never a line break or a tab, so
// only a comma, a quote or a blank at either end makes it quoted; and only
// the code of a quote has a quote in its glyph, the quote itself.
size_t WriteTextCell(std::string_view cp437, char* out) {
  const bool quote = !cp437.empty() && (cp437.front() == ' ' || cp437.back() == ' ' || HoldsCommaOrQuote(cp437));
  if (!quote) return platform::Cp437ToFileUtf8(cp437, out);
  if (cp437.find('"') == std::string_view::npos) {
    out[0] = '"';
    const size_t size = platform::Cp437ToFileUtf8(cp437, out + 1);
    out[size + 1] = '"';
    return size + 2;
  }
  char utf8[3 * 255 + 1];
  return WriteQuotedCsvField(std::string_view(utf8, platform::Cp437ToFileUtf8(cp437, utf8)), out);
}

// The cell as a reason quotes it: blanks around it dropped, cut when long.
std::string Quoted(std::string_view cell) {
  cell = Trimmed(cell);
  std::string shown;
  size_t characters = 0;
  for (size_t i = 0; i < cell.size(); ++i) {
    const auto byte = static_cast<unsigned char>(cell[i]);
    if ((byte & 0xC0) != 0x80 && ++characters > QuotedCellLength) {
      shown += "...";
      break;
    }
    shown += cell[i];
  }
  return "\"" + shown + "\"";
}

std::string CellReason(int column, std::string_view cell, std::string_view why) {
  return CsvColumnName(column) + " " + Quoted(cell) + " " + std::string(why);
}

// True when the text holds a character below the blank (a line break or a
// tab, most likely), looked for eight bytes at a time.
bool HoldsControl(std::string_view text) {
  constexpr uint64_t Ones = 0x0101010101010101u, Highs = 0x8080808080808080u;
  size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    uint64_t w;
    std::memcpy(&w, text.data() + i, 8);
    if (((w - ' ' * Ones) & ~w & Highs) != 0) return true;
  }
  for (; i < text.size(); ++i)
    if (static_cast<unsigned char>(text[i]) < ' ') return true;
  return false;
}

// A text cell as the field's text: line breaks and tabs become blanks, what
// code page 437 lacks becomes "?", and what is too long is cut (only what
// the field keeps is counted). False for bytes that are not UTF-8.
bool PutTextCell(int field, std::string_view cell, CardRecord& card, CsvCardChanges& changes) {
  char* const text = FieldTextPlace(field, card);
  const size_t capacity = FieldCapacity(field);
  platform::Cp437Prefix converted = platform::FileUtf8ToCp437(cell, text, capacity);
  // A character below the blank always becomes "?": a text read whole
  // without one needs no blanks put in.
  std::string flat;
  if ((converted.replaced > 0 || converted.cut) && HoldsControl(cell)) {
    flat.reserve(cell.size());
    for (size_t i = 0; i < cell.size(); ++i) {
      const char c = cell[i];
      if (c == '\r' || c == '\n' || c == '\t') {
        if (c == '\r' && i + 1 < cell.size() && cell[i + 1] == '\n') ++i;
        flat += ' ';
        ++changes.lineBreaks;
      } else {
        flat += c;
      }
    }
    // What the first reading put past the shorter text goes.
    std::memset(text, 0, converted.codes);
    converted = platform::FileUtf8ToCp437(flat, text, capacity);
  }
  if (converted.notUtf8) return false;
  SetFieldTextLength(field, converted.codes, card);
  changes.charactersReplaced += static_cast<uint32_t>(converted.replaced);
  if (converted.cut) ++changes.textsCut;
  return true;
}

// A file set apart by commas marks decimals with a point; one set apart by
// semicolons or tabs may mark them with a comma.
bool PutValueCell(int field, std::string_view cell, char separator, CardRecord& card, std::string& reason) {
  if (Trimmed(cell).empty()) {
    PutFieldReal(field, 0.0, card);
    return true;
  }
  bool ambiguous = false;
  const std::optional<double> value =
      separator == ',' ? ReadDecimalText(cell) : ReadDecimalTextEitherMark(cell, ambiguous);
  if (ambiguous) {
    reason = CellReason(field, cell, "could be a whole number or decimals (save amounts with two decimals)");
    return false;
  }
  if (!value) {
    reason = CellReason(field, cell, "is not a number");
    return false;
  }
  static const double Largest = Real48ToDouble(Real48{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F});
  if (std::abs(*value) > Largest) {
    reason = CellReason(field, cell, "is too large for a card");
    return false;
  }
  PutFieldReal(field, *value, card);
  return true;
}

bool ReadDateCell(int column, std::string_view cell, JulianDay& day, std::string& reason) {
  if (Trimmed(cell).empty()) {
    day = 0;
    return true;
  }
  std::string why;
  if (!ReadDateText(cell, day, why)) {
    reason = CellReason(column, cell, why);
    return false;
  }
  return true;
}

bool ReadFlaggedCell(std::string_view cell, bool& flagged, std::string& reason) {
  const std::string word = Lowered(Trimmed(cell));
  for (const char* yes : {"1", "true", "yes", "y", "x"}) {
    if (word == yes) {
      flagged = true;
      return true;
    }
  }
  for (const char* no : {"", "0", "false", "no", "n"}) {
    if (word == no) {
      flagged = false;
      return true;
    }
  }
  reason = CellReason(FlaggedColumn, cell, "is not 1 or 0");
  return false;
}

// A text of digits with a sign and a point, as FixedDecimalText writes it,
// read as ReadDecimalText reads it (that reader hands the same text to
// from_chars), without its checks.
double ReadPlainDecimal(const std::string& text) {
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

void NoteChangedRow(CsvChangedRows& rows, uint32_t line) {
  ++rows.rows;
  if (rows.firstLines.size() < FirstChangedLines) rows.firstLines.push_back(line);
}

void AddChangedRows(CsvChangedRows& total, const CsvChangedRows& later) {
  total.rows += later.rows;
  for (const uint32_t line : later.firstLines)
    if (total.firstLines.size() < FirstChangedLines) total.firstLines.push_back(line);
}

// The column a header cell names (blanks around it and case aside), 0 for none.
int ColumnNamed(std::string_view cell) {
  const std::string wanted = Lowered(Trimmed(cell));
  if (wanted.empty()) return 0;
  for (int c = 1; c <= CsvColumnCount; ++c)
    if (Lowered(CsvColumnName(c)) == wanted) return c;
  return 0;
}

}  // namespace

std::string CsvColumnName(int column) {
  if (column == FlaggedColumn) return "Flagged";
  if (column == StampColumn) return "Stamp";
  if (column < 1 || column > CardFieldCount) return {};
  // The screen label without its padding and the Value field's "$".
  std::string_view label = FieldOf(column).Label;
  if (label.ends_with('$')) label.remove_suffix(1);
  return std::string(Trimmed(label));
}

void AppendCsvHeader(std::string& out) {
  for (int column = 1; column <= CsvColumnCount; ++column) {
    if (column > 1) out += ',';
    AppendCsvField(out, CsvColumnName(column));
  }
  out += CsvRowEnd;
}

namespace {

// The value as a whole number of cents with two places, written at once
// ("-1234.50"), when that is its text: it is far from half a cent off one,
// so that the cents of the double rounded are those of the exact value,
// and reading that text gives back the same six bytes. 0 bytes otherwise.
size_t WriteCentsCell(const Real48& stored, double value, char* out) {
  const double cents = value * 100;
  if (!(std::abs(cents) < 1e12)) return 0;
  const double whole = std::nearbyint(cents);
  if (whole == 0 || std::abs(cents - whole) >= 0.49) return 0;
  // The text reads as whole / 100 rounded once, as this division rounds.
  if (DoubleToReal48(whole / 100) != stored) return 0;
  const auto n = static_cast<int64_t>(std::abs(whole));
  char* p = out;
  if (whole < 0) *p++ = '-';
  p = std::to_chars(p, p + 20, n / 100).ptr;
  *p++ = '.';
  *p++ = static_cast<char>('0' + n % 100 / 10);
  *p++ = static_cast<char>('0' + n % 10);
  return static_cast<size_t>(p - out);
}

constexpr int ValueField = FirstFieldOfKind(KindReal);

// The Value cell into out (room for its shortest exact text); the bytes written.
size_t WriteValueCell(const CardRecord& card, char* out) {
  const Real48 stored = FieldReal48(ValueField, card);
  if (stored[0] == 0) return 0;
  const double value = Real48ToDouble(stored);
  if (const size_t written = WriteCentsCell(stored, value, out)) return written;
  // Two places when they read back as the same six bytes, else as few more as do.
  const auto put = [out](const std::string& text) {
    std::memcpy(out, text.data(), text.size());
    return text.size();
  };
  for (int places = 2; places <= 17; ++places) {
    const std::string text = FixedDecimalText(value, places);
    if (DoubleToReal48(ReadPlainDecimal(text)) == stored) return put(text);
  }
  return put(ShortestDecimalText(value));
}

}  // namespace

std::string ValueCellText(const CardRecord& card) {
  char text[MaxCsvRowBytes];
  return std::string(text, WriteValueCell(card, text));
}

// Each text cell takes at most 3 bytes a character, doubled quotes and the
// two around them included; a value at most its shortest exact text.
size_t WriteCardAsCsvRow(const CardRecord& card, char* out) {
  char* p = out;
  for (int field = 1; field <= CardFieldCount; ++field) {
    if (field > 1) *p++ = ',';
    switch (FieldOf(field).Kind) {
      case KindText: p += WriteTextCell(FieldTextView(field, card), p); break;
      case KindReal: p += WriteValueCell(card, p); break;
      case KindDate: p += WriteIsoDate(FieldNumber(field, card), p); break;
      default: {
        const std::string number = std::to_string(FieldWord(field, card));
        std::memcpy(p, number.data(), number.size());
        p += number.size();
        break;
      }
    }
  }
  std::memcpy(p, IsCardFlagged(card) ? ",1," : ",0,", 3);
  p += 3;
  p += WriteIsoDate(CardStamp(card), p);
  std::memcpy(p, CsvRowEnd.data(), CsvRowEnd.size());
  p += CsvRowEnd.size();
  return static_cast<size_t>(p - out);
}

void AppendCardAsCsvRow(std::string& out, const CardRecord& card) {
  char row[MaxCsvRowBytes];
  out.append(row, WriteCardAsCsvRow(card, row));
}

bool ReadCsvHeader(std::span<const std::string_view> cells, CsvColumnMap& map, std::string& reason) {
  const char separator = map.separator;
  map = CsvColumnMap{};
  map.separator = separator;
  map.cellOf.fill(-1);
  map.headerCells = cells.size();
  bool any = false;
  for (size_t cell = 0; cell < cells.size(); ++cell) {
    const std::string_view name = Trimmed(cells[cell]);
    if (name.empty()) {
      map.unnamedCells.push_back(cell);
      map.unnamedFilled.push_back(false);
      continue;
    }
    const int column = ColumnNamed(name);
    if (column == 0) {
      map.unknownNames.emplace_back(name);
      continue;
    }
    if (map.cellOf[column] >= 0) {
      reason = "two columns are named " + CsvColumnName(column);
      return false;
    }
    map.cellOf[column] = static_cast<int>(cell);
    any = true;
  }
  if (!any) {
    reason = "no column is named as a card field (Title, Subject, ...)";
    return false;
  }
  return true;
}

void AddCsvCardChanges(CsvCardChanges& total, const CsvCardChanges& later) {
  total.textsCut += later.textsCut;
  total.charactersReplaced += later.charactersReplaced;
  total.lineBreaks += later.lineBreaks;
  AddChangedRows(total.cutRows, later.cutRows);
  AddChangedRows(total.replacedRows, later.replacedRows);
}

std::optional<int> ColumnNamesIn(std::span<const std::string_view> cells) {
  if (IsEmptyCsvRow(cells)) return std::nullopt;
  return static_cast<int>(
      std::count_if(cells.begin(), cells.end(), [](std::string_view cell) { return ColumnNamed(cell) != 0; }));
}

std::string SeparatorName(char separator) {
  switch (separator) {
    case ';': return "semicolon";
    case '\t': return "tab";
    default: return "comma";
  }
}

bool IsEmptyCsvRow(std::span<const std::string_view> cells) {
  return std::all_of(cells.begin(), cells.end(), [](std::string_view c) { return Trimmed(c).empty(); });
}

bool CsvRowToCard(std::span<const std::string_view> cells, uint32_t line, CsvColumnMap& map, JulianDay today,
                  CardRecord& card, CsvCardChanges& changes, std::string& reason) {
  for (size_t cell = map.headerCells; cell < cells.size(); ++cell) {
    if (!Trimmed(cells[cell]).empty()) {
      reason = "more cells than the header has columns (a " + SeparatorName(map.separator) +
               " in a text that is not quoted?)";
      return false;
    }
  }
  for (size_t i = 0; i < map.unnamedCells.size(); ++i)
    if (map.unnamedCells[i] < cells.size() && !Trimmed(cells[map.unnamedCells[i]]).empty()) map.unnamedFilled[i] = true;

  card.bytes.fill(0);
  SetCardStamp(card, today);
  const uint32_t cutBefore = changes.textsCut, replacedBefore = changes.charactersReplaced;
  const auto cellText = [&](int column) -> std::string_view {
    const int cell = map.cellOf[column];
    return cell >= 0 && static_cast<size_t>(cell) < cells.size() ? cells[cell] : std::string_view();
  };
  for (int field = 1; field <= CardFieldCount; ++field) {
    const std::string_view cell = cellText(field);
    switch (FieldOf(field).Kind) {
      case KindText:
        if (!PutTextCell(field, cell, card, changes)) {
          reason = CsvColumnName(field) + " is not UTF-8 text (save the file as UTF-8 or UTF-16)";
          return false;
        }
        break;
      case KindReal:
        if (!PutValueCell(field, cell, map.separator, card, reason)) return false;
        break;
      case KindDate: {
        JulianDay day = 0;
        if (!ReadDateCell(field, cell, day, reason)) return false;
        PutFieldWord(field, day, card);
        break;
      }
      default: break;
    }
  }
  if (changes.textsCut > cutBefore) NoteChangedRow(changes.cutRows, line);
  if (changes.charactersReplaced > replacedBefore) NoteChangedRow(changes.replacedRows, line);
  bool flagged = false;
  if (!ReadFlaggedCell(cellText(FlaggedColumn), flagged, reason)) return false;
  if (flagged) SetCardFlag(card);
  if (map.cellOf[StampColumn] >= 0) {
    JulianDay stamp = 0;
    if (!ReadDateCell(StampColumn, cellText(StampColumn), stamp, reason)) return false;
    SetCardStamp(card, stamp);
  }
  return true;
}
