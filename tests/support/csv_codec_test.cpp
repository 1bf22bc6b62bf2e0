// CSV text: fields quoted only when they must be, rows and the lines they
// begin on as an editor numbers them, and the rows that cannot be read.
#include "support/csv_codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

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
std::vector<Row> ReadAll(std::string_view text, CsvReadProblem* problem = nullptr, char separator = ',') {
  std::vector<Row> rows;
  CsvReadProblem p;
  const bool ok = ReadCsvText(
      text,
      [&](std::span<const std::string> cells, uint32_t line) {
        rows.push_back(Row{{cells.begin(), cells.end()}, line});
        return std::string();
      },
      p, 1, separator);
  if (problem) *problem = ok ? CsvReadProblem{} : p;
  else EXPECT_TRUE(ok) << "line " << p.line << ": " << p.reason;
  return rows;
}

TEST(CsvCodec, AFieldIsQuotedOnlyWhenAReaderCouldTakeItForSomethingElse) {
  const struct {
    const char* field;
    const char* written;
  } cases[] = {
      {"", ""},
      {"Sunset", "Sunset"},
      {"12.50", "12.50"},
      {"Caf\xC3\xA9", "Caf\xC3\xA9"},
      {"Paris, France", "\"Paris, France\""},
      {"5\" x 7\"", "\"5\"\" x 7\"\"\""},
      {"one\r\ntwo", "\"one\r\ntwo\""},
      {"one\ntwo", "\"one\ntwo\""},
      {" leading blank", "\" leading blank\""},
      {"trailing blank ", "\"trailing blank \""},
      {"\ttab", "\"\ttab\""},
      {"inner blank", "inner blank"},
  };
  for (const auto& c : cases) {
    std::string out = "x,";
    AppendCsvField(out, c.field);
    EXPECT_EQ(out, std::string("x,") + c.written) << c.field;
  }
}

TEST(CsvCodec, RowsAndTheLinesTheyBeginOn) {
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
      {"blanks inside a quoted field that spans lines stay",
       "\"x\n  y \"  \r\nz\n",
       {{{"x\n  y "}, 1}, {{"z"}, 3}}},
      {"a byte-order mark is not part of the first cell", "\xEF\xBB\xBFTitle,Value\n", {{{"Title", "Value"}, 1}}},
      {"a trailing comma is an empty last cell", "a,\n", {{{"a", ""}, 1}}},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadAll(c.text), c.rows) << c.name;
}

// Spreadsheets saved in many languages set cells apart with semicolons or
// tabs; a comma is then an ordinary character, and a tab no blank.
TEST(CsvCodec, CellsSetApartBySemicolonsOrTabs) {
  const struct {
    const char* name;
    char separator;
    std::string text;
    std::vector<Row> rows;
  } cases[] = {
      {"commas inside semicolon cells need no quotes", ';', "Paris, France;12,50\r\n\"a;b\";\r\n",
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
TEST(CsvCodec, TheSeparatorIsTheOneThatMakesTheHeaderNamesCells) {
  const auto names = [](std::span<const std::string> cells) -> std::optional<int> {
    if (std::all_of(cells.begin(), cells.end(), [](const std::string& c) { return c.empty(); })) return std::nullopt;
    return static_cast<int>(
        std::count_if(cells.begin(), cells.end(), [](const std::string& c) { return c == "Title" || c == "Value"; }));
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
      {"\r\n;;\r\nTitle\tValue\n", '\t'},         // rows with nothing in them come before the header
      {"Title;\"Paris, France\"\n", ';'},           // read with commas, a quote would stand out of place
      {"Title\r\nParis, France\r\n", ','},         // one column: nothing to tell, so commas
      {"Name;Price\n", ','},                        // no name known either way
      {"", ','},
  };
  for (const auto& c : cases) EXPECT_EQ(DetectCsvSeparator(c.text, names), c.separator) << c.text;
}

TEST(CsvCodec, ARowThatCannotBeReadStopsTheReadingWithItsLine) {
  const struct {
    const char* name;
    std::string text;
    uint32_t line;
    const char* reason;
    size_t rowsBefore;
  } cases[] = {
      {"a quote never closed", "a,b\r\nc,\"open\r\nand on\r\n", 2, "a quote that is never closed", 1},
      {"a quote never closed after a multi-line field", "\"x\ny\",z\n\"never", 3, "a quote that is never closed", 1},
      {"a quote inside an unquoted field", "a\nb,5\" print\n", 2, "a quote inside a field that does not begin with one", 1},
      {"text after a closing quote", "a\n\"x\ny\" z,w\n", 3, "a quote inside a quoted field that is not written twice", 1},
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

TEST(CsvCodec, AReaderRefusingARowStopsAtThatRow) {
  CsvReadProblem problem;
  std::vector<uint32_t> seen;
  const bool ok = ReadCsvText(
      "a\r\n\"b\r\nb\"\r\nc\r\nd\r\n",
      [&](std::span<const std::string> cells, uint32_t line) {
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
TEST(CsvCodec, WhatAWriterWritesTheReaderReadsBackExactlyWhateverItQuotes) {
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

// The rows of a text read piece by piece as CsvPieceStarts cuts it, up to
// the first problem of the first piece that has one.
std::vector<Row> ReadInPieces(std::string_view text, size_t pieces, CsvReadProblem& problem) {
  std::vector<Row> rows;
  problem = {};
  const std::vector<CsvPieceStart> starts = CsvPieceStarts(text, pieces);
  EXPECT_LE(starts.size(), std::max<size_t>(pieces, 1));
  for (size_t k = 0; k < starts.size(); ++k) {
    const size_t begin = starts[k].offset, end = k + 1 < starts.size() ? starts[k + 1].offset : text.size();
    EXPECT_TRUE(begin == 0 || text[begin - 1] == '\n') << "a piece starts a line";
    EXPECT_EQ(starts[k].line, 1 + CountLineBreaks(text.substr(0, begin)));
    CsvReadProblem p;
    const bool ok = ReadCsvText(
        text.substr(begin, end - begin),
        [&](std::span<const std::string> cells, uint32_t line) {
          rows.push_back(Row{{cells.begin(), cells.end()}, line});
          return std::string();
        },
        p, starts[k].line);
    if (!ok) {
      problem = p;
      break;
    }
  }
  return rows;
}

TEST(CsvCodec, ATextReadInPiecesGivesTheRowsAndTheFirstProblemOfTheWhole) {
  std::mt19937 random(4180);
  const char* const bits[] = {"a", "b c", ",", "\"", "\"\"", "\r\n", "\n", "\r", " ", "\"x,\ny\"", "\xC3\xA9"};
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    if (round % 7 == 0) text += "\xEF\xBB\xBF";
    for (int n = random() % 40; n > 0; --n) text += bits[random() % std::size(bits)];
    CsvReadProblem whole;
    const std::vector<Row> expected = ReadAll(text, &whole);
    for (size_t pieces : {1, 2, 3, 5, 16}) {
      CsvReadProblem inPieces;
      ASSERT_EQ(ReadInPieces(text, pieces, inPieces), expected) << pieces << " pieces of\n" << text;
      ASSERT_EQ(inPieces.line, whole.line) << pieces << " pieces of\n" << text;
      ASSERT_EQ(inPieces.reason, whole.reason) << pieces << " pieces of\n" << text;
    }
  }
}

TEST(CsvCodec, LineBreaksCountCrLfOnce) {
  EXPECT_EQ(CountLineBreaks(""), 0u);
  EXPECT_EQ(CountLineBreaks("a\r\nb\nc\rd"), 3u);
  EXPECT_EQ(CountLineBreaks("\r\r\n\n"), 3u);
}

}  // namespace
