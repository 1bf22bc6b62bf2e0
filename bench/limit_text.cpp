// The limit programs that make a text: Print All's printed text and the CSV
// file of the cards, and the CSV import that reads one. On several threads,
// the text of a piece of cards at a time is made on the threads while the
// calling one writes out the pieces made, in their order.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "limit_commands.h"
#include "limit_files.h"

using namespace cards;

namespace limit {

namespace {

// Cards to a piece of text made at once.
constexpr size_t PieceCards = 2048;

// Appends the text, each code above 127 as its UTF-8 form and runs of ASCII
// as they are. (The generated cards hold no control codes, which Kelvane
// prints and exports as their glyphs too.)
void AppendInUtf8(std::string& out, const uint8_t* chars, size_t length, const std::array<std::string, 128>& utf8) {
  size_t from = 0;
  for (size_t i = 0; i < length; ++i) {
    if (chars[i] < 128) continue;
    out.append(reinterpret_cast<const char*>(chars + from), i - from);
    out += utf8[chars[i] - 128];
    from = i + 1;
  }
  out.append(reinterpret_cast<const char*>(chars + from), length - from);
}

// Fifteen lines a card, CR LF at every line end, a form feed before the 1st,
// 5th, 9th ... card.
void PrintCard(std::string& text, size_t n, const uint8_t* card, const std::array<std::string, 128>& utf8) {
  static const std::string rule = std::string(76, '-') + "\r\n";
  if (n % 4 == 0) text += '\f';
  text += "Record Number ";
  char number[16];
  text.append(number, static_cast<size_t>(std::to_chars(number, number + sizeof number, n).ptr - number));
  text += "\r\n";
  text += rule;
  char shown[64];
  for (int field = 1; field <= FieldCount; ++field) {
    text.append(FieldLabel[field], 13);
    size_t length = 0;
    const uint8_t* chars = ShownChars(card, field, shown, length);
    AppendInUtf8(text, chars, length, utf8);
    text += "\r\n";
  }
  text += rule;
  text += "\r\n";
}

// The columns: the eleven fields by their labels, then Flagged and Stamp.
// Texts in UTF-8 (the generated cards hold no control codes, which Kelvane
// writes as their glyphs), quoted when they hold a comma or a quote or begin
// or end with a blank; Value with two places (more when two would not read
// back as the same six bytes), empty for 0; dates as YYYY-MM-DD, empty for
// none; Flagged 1 or 0; rows end in CR LF.
constexpr const char* CsvHeader =
    "Title,Subject,Description,Desc [2],Cat/Neg #,Value,SubTopic,Date,Equipment,Film/Proc,Printing,Flagged,Stamp\r\n";

char* CsvText(const uint8_t* text, size_t length, const std::array<std::string, 128>& utf8, char* out) {
  bool quote = length > 0 && (text[0] == ' ' || text[length - 1] == ' ');
  for (size_t i = 0; i < length && !quote; ++i) quote = text[i] == ',' || text[i] == '"';
  if (quote) *out++ = '"';
  for (size_t i = 0; i < length; ++i) {
    const uint8_t c = text[i];
    if (c >= 128) {
      const std::string& g = utf8[c - 128];
      std::memcpy(out, g.data(), g.size());
      out += g.size();
    } else {
      if (c == '"') *out++ = '"';
      *out++ = static_cast<char>(c);
    }
  }
  if (quote) *out++ = '"';
  return out;
}

char* CsvValue(const uint8_t* stored, char* out) {
  if (stored[0] == 0) return out;
  const double value = RealValue(stored);
  for (int places = 2; places <= 17; ++places) {
    char text[400];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, places).ptr;
    double back = 0;
    std::from_chars(text, end, back);
    uint8_t again[6];
    PutRealEven(again, back);
    if (std::memcmp(again, stored, 6) == 0) {
      std::memcpy(out, text, static_cast<size_t>(end - text));
      return out + (end - text);
    }
  }
  return std::to_chars(out, out + 400, value, std::chars_format::fixed).ptr;
}

char* CsvDate(uint16_t day, char* out) {
  if (day == 0) return out;
  IsoDate(day, out);
  return out + 10;
}

// One card's row of the CSV file.
void CsvRow(std::string& text, const uint8_t* card, const std::array<std::string, 128>& utf8) {
  char row[4096];
  char* p = row;
  for (int f = 1; f <= FieldCount; ++f) {
    if (f > 1) *p++ = ',';
    if (f == ValueField) {
      p = CsvValue(card + FieldOffset[f], p);
    } else if (f == DateField) {
      p = CsvDate(Word(card + FieldOffset[f]), p);
    } else {
      size_t length = 0;
      const uint8_t* chars = TextOf(card, f, length);
      p = CsvText(chars, length, utf8, p);
    }
  }
  std::memcpy(p, Word(card + FlagsOffset) & 1 ? ",1," : ",0,", 3);
  p = CsvDate(Word(card + StampOffset), p + 3);
  *p++ = '\r';
  *p++ = '\n';
  text.append(row, static_cast<size_t>(p - row));
}

// The pieces of PieceCards cards, each made by make(n, card, text) card
// after card, handed to emit in order.
template <class Make, class Emit>
void InPieces(const MappedFile& file, size_t threads, Make make, Emit emit) {
  const size_t count = file.Cards();
  InOrder((count + PieceCards - 1) / PieceCards, threads,
          [&](size_t piece, std::string& text) {
            const size_t first = piece * PieceCards, end = std::min(count, first + PieceCards);
            text.reserve((end - first) * 600);
            for (size_t n = first; n < end; ++n) make(n, file.Card(n), text);
          },
          emit);
}

// One cell of a row: its text (quotes taken off, doubled quotes made single)
// and whether it was quoted; at points past the comma or the row's end.
bool NextCell(const char*& at, const char* end, std::string& cell, bool& rowEnds) {
  cell.clear();
  rowEnds = false;
  if (at < end && *at == '"') {
    ++at;
    for (;;) {
      const char* q = static_cast<const char*>(std::memchr(at, '"', static_cast<size_t>(end - at)));
      if (!q) return false;  // a quote never closed
      cell.append(at, q);
      at = q + 1;
      if (at < end && *at == '"') {
        cell += '"';
        ++at;
        continue;
      }
      break;
    }
  } else {
    const char* p = at;
    while (p < end && *p != ',' && *p != '\r' && *p != '\n') ++p;
    const char* b = at;
    const char* e = p;
    while (b < e && (*b == ' ' || *b == '\t')) ++b;  // blanks around an unquoted cell go
    while (e > b && (e[-1] == ' ' || e[-1] == '\t')) --e;
    cell.assign(b, e);
    at = p;
  }
  if (at < end && *at == ',') {
    ++at;
  } else {
    if (at < end && *at == '\r') ++at;
    if (at < end && *at == '\n') ++at;
    rowEnds = true;
  }
  return true;
}

[[noreturn]] void BadCsv(size_t line, const std::string& why) {
  std::fprintf(stderr, "kelvane_limit: line %zu: %s\n", line, why.c_str());
  std::exit(1);
}

uint16_t CsvDay(const std::string& cell, size_t line) {
  if (cell.empty()) return 0;
  int y = 0, m = 0, d = 0;
  if (cell.size() != 10 || std::sscanf(cell.c_str(), "%4d-%2d-%2d", &y, &m, &d) != 3)
    BadCsv(line, "not a date: " + cell);
  return DayOfIso(y, m, d);
}

}  // namespace

// The printed text is appended to the print file, as the printer file takes it.
void PrintAll(const std::string& name, const std::string& printFile, size_t threads) {
  const auto utf8 = HighCodesInUtf8();
  const MappedFile file(name);
  const int out = Open(printFile, O_WRONLY | O_APPEND | O_CREAT);
  InPieces(
      file, threads, [&](size_t n, const uint8_t* card, std::string& text) { PrintCard(text, n, card, utf8); },
      [&](const std::string& text) { WriteAll(out, text.data(), text.size(), -1, printFile); });
  Close(out, printFile);
}

void ExportCsv(const std::string& name, const std::string& to, size_t threads) {
  const auto utf8 = HighCodesInUtf8();
  const MappedFile file(name);
  NewFile out(to, false, false);
  out.Append(CsvHeader, std::strlen(CsvHeader));
  InPieces(
      file, threads, [&](size_t, const uint8_t* card, std::string& text) { CsvRow(text, card, utf8); },
      [&](const std::string& text) { out.Append(text.data(), text.size()); });
  out.Commit();
}

// Reads the rows of a CSV file (the header naming the columns in any order)
// into cards and writes them after the cards of the card file, as a new file
// with the syncs and the backup of the replacing commands.
void ImportCsv(const std::string& name, const std::string& from) {
  // The code of every glyph of 128..255, by its UTF-8 bytes.
  const auto utf8 = HighCodesInUtf8();
  std::vector<std::pair<uint32_t, uint8_t>> codes;
  for (int c = 0; c < 128; ++c) {
    uint32_t key = 0;
    for (char b : utf8[c]) key = key << 8 | static_cast<uint8_t>(b);
    codes.emplace_back(key, static_cast<uint8_t>(c + 128));
  }
  std::sort(codes.begin(), codes.end());
  const MappedFile csv(from);
  const char* at = reinterpret_cast<const char*>(csv.data());
  const char* end = at + csv.size();
  std::string cell;
  bool rowEnds = false;
  // The header: which cell holds each column.
  const char* names[] = {"title", "subject",   "description", "desc [2]", "cat/neg #", "value", "subtopic",
                         "date",  "equipment", "film/proc",   "printing", "flagged",   "stamp"};
  std::vector<int> columnOf;
  do {
    if (!NextCell(at, end, cell, rowEnds)) BadCsv(1, "a quote never closed");
    for (char& c : cell) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    int column = 0;
    for (int k = 0; k < 13; ++k)
      if (cell == names[k]) column = k + 1;
    columnOf.push_back(column);
  } while (!rowEnds);

  const int fd = Open(name, O_RDONLY);
  const size_t count = CardsIn(fd, name);
  NewFile joined(name, true);
  EachCard(fd, count, name, [&](size_t, const uint8_t* card) {
    joined.Append(card);
    return true;
  });
  size_t line = 1, cards = count;
  uint8_t card[RecordSize];
  while (at < end) {
    ++line;
    std::memset(card, 0, RecordSize);
    size_t k = 0;
    bool any = false;
    do {
      if (!NextCell(at, end, cell, rowEnds)) BadCsv(line, "a quote never closed");
      const int column = k < columnOf.size() ? columnOf[k] : 0;
      ++k;
      if (cell.empty() || column == 0) continue;
      any = true;
      if (column == ValueField) {
        double v = 0;
        if (std::from_chars(cell.data(), cell.data() + cell.size(), v).ptr != cell.data() + cell.size())
          BadCsv(line, "not a value: " + cell);
        PutRealEven(card + FieldOffset[ValueField], v);
      } else if (column == DateField) {
        PutWord(card + FieldOffset[DateField], CsvDay(cell, line));
      } else if (column == 12) {
        PutWord(card + FlagsOffset, cell == "1" ? 1 : 0);
      } else if (column == 13) {
        PutWord(card + StampOffset, CsvDay(cell, line));
      } else {
        // UTF-8 to code page 437: ASCII as it is, the upper half by the table.
        uint8_t* field = card + FieldOffset[column];
        const size_t capacity = FieldSize[column] - 1u;
        size_t length = 0;
        for (size_t i = 0; i < cell.size() && length < capacity;) {
          const auto b = static_cast<uint8_t>(cell[i]);
          if (b < 128) {
            field[1 + length++] = b;
            ++i;
            continue;
          }
          const size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
          uint32_t key = 0;
          for (size_t j = 0; j < n && i + j < cell.size(); ++j) key = key << 8 | static_cast<uint8_t>(cell[i + j]);
          const auto it = std::lower_bound(codes.begin(), codes.end(), std::make_pair(key, uint8_t{0}));
          field[1 + length++] = it != codes.end() && it->first == key ? it->second : '?';
          i += n;
        }
        field[0] = static_cast<uint8_t>(length);
      }
    } while (!rowEnds);
    if (!any) continue;  // an empty row
    if (++cards > 65535) BadCsv(line, "more than 65535 cards");
    joined.Append(card);
  }
  if (cards > count)
    joined.Commit();
  else
    joined.Abandon();
  Close(fd, name);
}

}  // namespace limit
