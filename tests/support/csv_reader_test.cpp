// CSV text as read: rows and the lines they begin on as an editor numbers
// them, the separator a header tells, the rows that cannot be read, and a
// text read in pieces giving what the whole gives. A reader built on
// libcsv's strict parser, fed a line at a time, reads the same texts
// alongside, so that the rules hold against another parser too.
#include "support/csv_reader.h"

#include <csv.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "support/csv_codec.h"

namespace {

struct Row {
  std::vector<std::string> cells;
  uint32_t line;
  bool operator==(const Row&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Row& r) {
  os << "line " << r.line << ":";
  for (const auto& c : r.cells) os << " [" << c << "]";
  return os;
}

// Every row of the text, or the problem that stopped the reading.
std::vector<Row> ReadAll(std::string_view text, CsvReadProblem* problem = nullptr, char separator = ',',
                         uint32_t firstLine = 1) {
  std::vector<Row> rows;
  CsvReadProblem p;
  const bool ok = ReadCsvText(
      text,
      [&](std::span<const std::string_view> cells, uint32_t line) {
        rows.push_back(Row{{cells.begin(), cells.end()}, line});
        return std::string();
      },
      p, firstLine, separator);
  if (problem)
    *problem = ok ? CsvReadProblem{} : p;
  else
    EXPECT_TRUE(ok) << "line " << p.line << ": " << p.reason;
  return rows;
}

// The same rows read by libcsv in its strict mode, a line at a time (so that
// the line of each call is the line fed), with the blanks outside a quoted
// field's quotes taken out of the line before the parser sees it.
class LibcsvRows {
 public:
  static std::vector<Row> Read(std::string_view text, char separator, CsvReadProblem& problem) {
    LibcsvRows r(separator);
    r.Run(text);
    problem = r.problem_;
    return r.rows_;
  }

 private:
  explicit LibcsvRows(char separator) : separator_(separator) {
    csv_init(&parser_, CSV_STRICT | CSV_STRICT_FINI | CSV_REPALL_NL);
    csv_set_space_func(&parser_, [](unsigned char) { return 0; });
    csv_set_delim(&parser_, static_cast<unsigned char>(separator));
  }
  ~LibcsvRows() { csv_free(&parser_); }

  bool Blank(char c) const { return (c == ' ' || c == '\t') && c != separator_; }

  static void OnField(void* data, size_t size, void* self) {
    auto& r = *static_cast<LibcsvRows*>(self);
    r.cells_.emplace_back(static_cast<const char*>(data), size);
    r.lastFieldLine_ = r.feedLine_;
  }
  static void OnRowEnd(int, void* self) {
    auto& r = *static_cast<LibcsvRows*>(self);
    const uint32_t line = r.nextRowLine_;
    r.nextRowLine_ = r.feedLine_ + 1;
    if (r.cells_.empty()) return;
    r.rows_.push_back(Row{r.cells_, line});
    r.cells_.clear();
  }

  // The line as the parser is to read it: blanks before an opening quote and
  // after a closing one dropped.
  std::string Line(std::string_view line) {
    std::string out;
    bool fieldStart = !inQuotes_, closed = false;
    for (size_t i = 0; i < line.size(); ++i) {
      const char c = line[i];
      if (inQuotes_) {
        out += c;
        if (c != '"') continue;
        if (i + 1 < line.size() && line[i + 1] == '"') {
          out += '"';
          ++i;
        } else {
          inQuotes_ = false;
          closed = true;
        }
        continue;
      }
      if (Blank(c) && (fieldStart || closed)) {
        size_t next = i;
        while (next < line.size() && Blank(line[next])) ++next;
        const bool dropped =
            fieldStart ? next < line.size() && line[next] == '"'
                       : next == line.size() || line[next] == separator_ || line[next] == '\r' || line[next] == '\n';
        if (dropped) {
          i = next - 1;
          continue;
        }
      }
      out += c;
      if (c == '"' && fieldStart) inQuotes_ = true;
      fieldStart = c == separator_;
      closed = false;
    }
    return out;
  }

  void Run(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    for (size_t at = 0; at < text.size(); ++feedLine_) {
      const std::string_view rest = text.substr(at);
      size_t size = std::min(rest.find('\n'), rest.size() - 1) + 1;
      if (const size_t cr = rest.substr(0, size).find('\r'); cr != std::string_view::npos)
        size = cr + 1 < rest.size() && rest[cr + 1] == '\n' ? cr + 2 : cr + 1;
      const std::string line = Line(rest.substr(0, size));
      const size_t used = csv_parse(&parser_, line.data(), line.size(), OnField, OnRowEnd, this);
      if (used < line.size()) {
        problem_ =
            CsvReadProblem{feedLine_, line[used] == '"' ? "a quote inside a field that does not begin with one"
                                                        : "a quote inside a quoted field that is not written twice"};
        return;
      }
      at += size;
    }
    const uint32_t unclosedLine = cells_.empty() ? nextRowLine_ : lastFieldLine_;
    if (csv_fini(&parser_, OnField, OnRowEnd, this) != 0)
      problem_ = CsvReadProblem{unclosedLine, "a quote that is never closed"};
  }

  char separator_;
  csv_parser parser_{};
  bool inQuotes_ = false;
  uint32_t feedLine_ = 1, nextRowLine_ = 1, lastFieldLine_ = 1;
  std::vector<std::string> cells_;
  std::vector<Row> rows_;
  CsvReadProblem problem_;
};

// Texts of the bits CSV files are made of, run together at random: quotes
// in and out of place, every line break, blanks and tabs, each separator.
std::string RandomCsvText(std::mt19937& random, int bits) {
  static const char* const parts[] = {"a",  "b c", ",", ";",  "\t",        "\"",          "\"\"",     "\r\n",
                                      "\n", "\r",  " ", "  ", "\"x,\ny\"", "\"p;\r\nq\"", "\xC3\xA9", "\"\"\"\""};
  std::string text;
  for (int n = static_cast<int>(random() % bits); n > 0; --n) text += parts[random() % std::size(parts)];
  return text;
}

TEST(CsvReader, RowsAndTheLinesTheyBeginOn) {
  const struct {
    const char* name;
    std::string text;
    std::vector<Row> rows;
  } cases[] = {
      {"CR LF", "a,b\r\nc,d\r\n", {{{"a", "b"}, 1}, {{"c", "d"}, 2}}},
      {"LF, no end on the last", "a,b\nc,d", {{{"a", "b"}, 1}, {{"c", "d"}, 2}}},
      {"CR alone", "a\rb\r", {{{"a"}, 1}, {{"b"}, 2}}},
      {"empty lines have no cells", "a\r\n\r\n\nb\r\n", {{{"a"}, 1}, {{"b"}, 4}}},
      {"a quoted line break is inside the field and counts as a line",
       "x,\"one\r\ntwo\nthree\",y\r\nnext\r\n",
       {{{"x", "one\r\ntwo\nthree", "y"}, 1}, {{"next"}, 4}}},
      {"a row that begins with a quoted line break", "\"a\nb\",c\nd\n", {{{"a\nb", "c"}, 1}, {{"d"}, 3}}},
      {"doubled quotes and empty cells", "\"say \"\"hi\"\"\",,\"\"\n", {{{"say \"hi\"", "", ""}, 1}}},
      {"every blank of an unquoted field is kept", "  a  ,\t b\t,c \n", {{{"  a  ", "\t b\t", "c "}, 1}}},
      {"a cell of blanks, and a line of them", "x,   ,y\n   \n", {{{"x", "   ", "y"}, 1}, {{"   "}, 2}}},
      {"blanks outside a quoted field's quotes go, those inside stay",
       "a, \" b, c \" ,d\r\n  \"e\"\t\n",
       {{{"a", " b, c ", "d"}, 1}, {{"e"}, 2}}},
      {"blanks inside a quoted field that spans lines stay", "\"x\n  y \"  \r\nz\n", {{{"x\n  y "}, 1}, {{"z"}, 3}}},
      {"a byte-order mark is not part of the first cell", "\xEF\xBB\xBFTitle,Value\n", {{{"Title", "Value"}, 1}}},
      {"a trailing comma is an empty last cell", "a,\n", {{{"a", ""}, 1}}},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadAll(c.text), c.rows) << c.name;
}

// Spreadsheets saved in many languages set cells apart with semicolons or
// tabs; a comma is then an ordinary character, and a tab no blank.
TEST(CsvReader, CellsSetApartBySemicolonsOrTabs) {
  const struct {
    const char* name;
    char separator;
    std::string text;
    std::vector<Row> rows;
  } cases[] = {
      {"commas inside semicolon cells need no quotes",
       ';',
       "Paris, France;12,50\r\n\"a;b\";\r\n",
       {{{"Paris, France", "12,50"}, 1}, {{"a;b", ""}, 2}}},
      {"blanks around a quoted semicolon cell go", ';', "a; \"b; c\" ;d\n", {{{"a", "b; c", "d"}, 1}}},
      {"tabs set cells apart, blanks inside them stay", '\t', " a \t\tb c\t\n", {{{" a ", "", "b c", ""}, 1}}},
      {"a tab inside quotes is the cell's, blanks outside go", '\t', "\"x\ty\" \t \"z\"\n", {{{"x\ty", "z"}, 1}}},
      {"a comma file read as before", ',', "a;b,c\td\n", {{{"a;b", "c\td"}, 1}}},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadAll(c.text, nullptr, c.separator), c.rows) << c.name;
}

// The header tells the separator: the one under which most of its cells are
// names the reader knows (here Title and Value).
TEST(CsvReader, TheSeparatorIsTheOneThatMakesTheHeaderNamesCells) {
  const auto names = [](std::span<const std::string_view> cells) -> std::optional<int> {
    if (std::all_of(cells.begin(), cells.end(), [](std::string_view c) { return c.empty(); })) return std::nullopt;
    return static_cast<int>(
        std::count_if(cells.begin(), cells.end(), [](std::string_view c) { return c == "Title" || c == "Value"; }));
  };
  const struct {
    const char* text;
    char separator;
  } cases[] = {
      {"Title,Value\r\nA;B,1\r\n", ','},
      {"Title;Value\r\nA, B;1,5\r\n", ';'},
      {"Title\tValue\r\nA;B, C\t1\r\n", '\t'},
      {"Title;Notes, more\n", ';'},
      {"Title,Notes; more\n", ','},
      {"\r\n;;\r\nTitle\tValue\n", '\t'},   // rows with nothing in them come before the header
      {"Title;\"Paris, France\"\n", ';'},   // read with commas, a quote would stand out of place
      {"Title\r\nParis, France\r\n", ','},  // one column: nothing to tell, so commas
      {"Name;Price\n", ','},                // no name known either way
      {"", ','},
  };
  for (const auto& c : cases) EXPECT_EQ(DetectCsvSeparator(c.text, names), c.separator) << c.text;
}

TEST(CsvReader, ARowThatCannotBeReadStopsTheReadingWithItsLine) {
  const struct {
    const char* name;
    std::string text;
    uint32_t line;
    const char* reason;
    size_t rowsBefore;
  } cases[] = {
      {"a quote never closed", "a,b\r\nc,\"open\r\nand on\r\n", 2, "a quote that is never closed", 1},
      {"a quote never closed after a multi-line field", "\"x\ny\",z\n\"never", 3, "a quote that is never closed", 1},
      {"a quote inside an unquoted field", "a\nb,5\" print\n", 2, "a quote inside a field that does not begin with one",
       1},
      {"text after a closing quote", "a\n\"x\ny\" z,w\n", 3, "a quote inside a quoted field that is not written twice",
       1},
      {"a quote after text and a blank", "a\nb,5 \"x\"\n", 2, "a quote inside a field that does not begin with one", 1},
  };
  for (const auto& c : cases) {
    CsvReadProblem problem;
    const auto rows = ReadAll(c.text, &problem);
    EXPECT_EQ(problem.line, c.line) << c.name;
    EXPECT_EQ(problem.reason, c.reason) << c.name;
    EXPECT_EQ(rows.size(), c.rowsBefore) << c.name;
  }
}

TEST(CsvReader, AReaderRefusingARowStopsAtThatRow) {
  CsvReadProblem problem;
  std::vector<uint32_t> seen;
  const bool ok = ReadCsvText(
      "a\r\n\"b\r\nb\"\r\nc\r\nd\r\n",
      [&](std::span<const std::string_view> cells, uint32_t line) {
        seen.push_back(line);
        return cells[0] == "c" ? std::string("no c here") : std::string();
      },
      problem);
  EXPECT_FALSE(ok);
  EXPECT_EQ(problem.line, 4u);
  EXPECT_EQ(problem.reason, "no c here");
  EXPECT_EQ(seen, (std::vector<uint32_t>{1, 2, 4})) << "nothing after the refused row is read";
}

// Fields written by this writer, by one that quotes only a separator, a
// quote or a line break (blanks at the ends left bare), or by one that quotes
// every field, with commas, semicolons or tabs between them, all read back
// exactly.
TEST(CsvReader, WhatAWriterWritesTheReaderReadsBackExactlyWhateverItQuotes) {
  char separator = ',';
  const auto quotedOnlyForSeparators = [&](std::string& out, const std::string& field) {
    if (field.find_first_of(std::string(",\"\r\n").replace(0, 1, 1, separator)) == std::string::npos) {
      out += field;
      return;
    }
    std::string quoted(2 * field.size() + 2, '\0');
    out.append(quoted.data(), WriteQuotedCsvField(field, quoted.data()));
  };
  const auto quotedAlways = [](std::string& out, const std::string& field) {
    std::string quoted(2 * field.size() + 2, '\0');
    out.append(quoted.data(), WriteQuotedCsvField(field, quoted.data()));
  };
  const auto ours = [](std::string& out, const std::string& field) { AppendCsvField(out, field); };
  const std::function<void(std::string&, const std::string&)> writers[] = {ours, quotedOnlyForSeparators, quotedAlways};
  std::mt19937 random(14);
  const std::string alphabet = std::string("ab ,;\"\r\n\t\xC3\xA9  ") + '\0';
  for (int round = 0; round < 900; ++round) {
    // Our writer sets cells apart with commas; the others with any separator.
    const auto& write = writers[round % std::size(writers)];
    separator = round % 3 == 0 ? ',' : CsvSeparators[(round / 3) % std::size(CsvSeparators)];
    std::vector<std::vector<std::string>> rows(1 + random() % 5);
    std::string text;
    for (auto& row : rows) {
      row.resize(1 + random() % 6);
      for (auto& cell : row)
        for (int n = random() % 12; n > 0; --n) cell += alphabet[random() % alphabet.size()];
      // A row of one empty cell would be an empty line, which holds no row.
      if (row.size() == 1 && row[0].empty()) row[0] = "x";
      for (size_t i = 0; i < row.size(); ++i) {
        if (i > 0) text += separator;
        write(text, row[i]);
      }
      text += CsvRowEnd;
    }
    const auto read = ReadAll(text, nullptr, separator);
    ASSERT_EQ(read.size(), rows.size()) << text;
    for (size_t r = 0; r < rows.size(); ++r) EXPECT_EQ(read[r].cells, rows[r]) << text;
  }
}

TEST(CsvReader, EveryTextReadsAsLibcsvReadsIt) {
  std::mt19937 random(1740);
  for (int round = 0; round < 6000; ++round) {
    std::string text = round % 11 == 0 ? "\xEF\xBB\xBF" : "";
    text += RandomCsvText(random, 30);
    for (const char separator : CsvSeparators) {
      CsvReadProblem ours, theirs;
      const std::vector<Row> rows = ReadAll(text, &ours, separator);
      ASSERT_EQ(rows, LibcsvRows::Read(text, separator, theirs)) << "separator " << int(separator) << " in\n" << text;
      ASSERT_EQ(ours.line, theirs.line) << text;
      ASSERT_EQ(ours.reason, theirs.reason) << text;
    }
  }
}

// A text cut at any places into stretches, each read from where CsvRowStartFrom
// says its first row begins (told by the quotes and line breaks counted in
// the stretches before it), gives the rows and the first problem of the whole.
TEST(CsvReader, ATextReadInPiecesGivesTheRowsAndTheFirstProblemOfTheWhole) {
  std::mt19937 random(4180);
  for (int round = 0; round < 3000; ++round) {
    const std::string text = RandomCsvText(random, 40);
    CsvReadProblem whole;
    const std::vector<Row> expected = ReadAll(text, &whole);
    std::vector<size_t> cuts{0, text.size()};
    for (int n = static_cast<int>(random() % 6); n > 0; --n) cuts.push_back(random() % (text.size() + 1));
    std::sort(cuts.begin(), cuts.end());
    std::vector<Row> rows;
    CsvReadProblem problem;
    bool insideQuotes = false;
    uint32_t line = 1;
    for (size_t k = 0; k + 1 < cuts.size() && problem.line == 0; ++k) {
      uint32_t breaks = 0, ignored = 0;
      const size_t begin = k == 0 ? 0 : CsvRowStartFrom(text, cuts[k], insideQuotes, breaks);
      const bool endInside = insideQuotes != (CountCsvStretch(text, cuts[k], cuts[k + 1]).quotes % 2 == 1);
      const size_t end = k + 2 == cuts.size() ? text.size() : CsvRowStartFrom(text, cuts[k + 1], endInside, ignored);
      ASSERT_EQ(line + breaks, 1 + CountLineBreaks(text.substr(0, begin))) << "the line a piece begins on";
      const std::vector<Row> piece =
          ReadAll(text.substr(begin, std::max(end, begin) - begin), &problem, ',', line + breaks);
      rows.insert(rows.end(), piece.begin(), piece.end());
      line += CountCsvStretch(text, cuts[k], cuts[k + 1]).lineBreaks;
      insideQuotes = endInside;
    }
    ASSERT_EQ(rows, expected) << text;
    ASSERT_EQ(problem.line, whole.line) << text;
    ASSERT_EQ(problem.reason, whole.reason) << text;
  }
}

// The rows that hold something are counted without splitting them into
// cells, as many as the scanner reads, whatever quotes, blanks and line
// breaks they hold, in every text it reads to its end.
TEST(CsvReader, RowsWithTextAreCountedAsTheScannerReadsThem) {
  std::mt19937 random(2718);
  int read = 0;
  for (int round = 0; round < 20000; ++round) {
    const std::string text = RandomCsvText(random, 24);
    for (const char separator : CsvSeparators) {
      CsvReadProblem problem;
      const std::vector<Row> rows = ReadAll(text, &problem, separator, 2);
      if (problem.line != 0) continue;
      ++read;
      const auto blank = [](const std::string& cell) { return cell.find_first_not_of(" \t") == std::string::npos; };
      const auto withText = std::count_if(rows.begin(), rows.end(), [&](const Row& row) {
        return !std::all_of(row.cells.begin(), row.cells.end(), blank);
      });
      ASSERT_EQ(CountCsvRowsWithText(text, separator), withText) << "separator " << int(separator) << " in\n" << text;
    }
  }
  EXPECT_GT(read, 5000) << "enough of the texts read to their end";
}

TEST(CsvReader, LineBreaksCountCrLfOnce) {
  EXPECT_EQ(CountLineBreaks(""), 0u);
  EXPECT_EQ(CountLineBreaks("a\r\nb\nc\rd"), 3u);
  EXPECT_EQ(CountLineBreaks("\r\r\n\n"), 3u);
  // A CR that ends a stretch counts only when no LF follows it in the text.
  EXPECT_EQ(CountCsvStretch("a\r\nb\r", 0, 2).lineBreaks, 0u);
  EXPECT_EQ(CountCsvStretch("a\r\nb\r", 2, 5).lineBreaks, 2u);
}

}  // namespace
