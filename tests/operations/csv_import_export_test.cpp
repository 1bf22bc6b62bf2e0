// CSV through File Export and File Import: random cards come back byte for
// byte, files as people and spreadsheets write them are read, and a row that
// cannot be read is named and changes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "card_ops_fixture.h"
#include "core/card_store.h"
#include "core/real48.h"
#include "operations/card_file_replacement.h"
#include "operations/csv_commands.h"
#include "operations/csv_transfer.h"
#include "operations/import_export.h"
#include "platform/file_replacement.h"
#include "platform/mapped_memory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A console that keeps the text of the message box (all its lines) at every key read.
class MessageConsole : public platform::HeadlessConsole {
 public:
  std::vector<std::string> messages;
  platform::Key ReadKey() override {
    messages.push_back(MessageBoxTextOf(platform::Video()));
    return HeadlessConsole::ReadKey();
  }
};

class CsvImportExportTest : public CardOpsTest {
 protected:
  void SetUp() override {
    CardOpsTest::SetUp();
    // Comes after the base class's SetUp, so that this console is the last one installed and the
    // commands read their keys through it.
    platform::InstallConsole(&keys);
  }

  // Exports through the picker: Y when a file of that name is to be replaced,
  // then a key for the closing line.
  void Export(const std::string& name, bool replacing = false) {
    keys.messages.clear();
    keys.Type({name, "Enter"});
    if (replacing) keys.Type({"y"});
    keys.Type({"Enter"});
    Export_Cards();
    EXPECT_EQ(keys.KeysLeft(), 0u);
    EXPECT_TRUE(LastMessage().starts_with("Exported ")) << LastMessage();
  }

  // Imports the file through the picker; each message shown waits for a key.
  void Import(const std::string& name, int messages) {
    // Without this, LastMessage could return a box from an earlier import of the same test.
    keys.messages.clear();
    keys.Type({name, "Enter"});
    for (int i = 0; i < messages; ++i) keys.Type({"Enter"});
    Import_Cards();
    EXPECT_EQ(keys.KeysLeft(), 0u) << "messages shown: " << keys.messages.size() - 1;
  }

  // The message boxes the import showed (the picker's key reads come first).
  std::string LastMessage() const { return keys.messages.empty() ? std::string() : keys.messages.back(); }

  std::string CardBytesOnFile() const {
    // The store may still hold writes in memory; flushing first makes the file show what the store
    // holds now.
    FlushStore();
    return ReadFileBytes(CardFilePath());
  }

  MessageConsole keys;
};

// Cards that use every code of the code page in their texts, fields empty
// and full, values of any size and sign, any day as date and stamp, flags.
std::vector<CardRecord> RandomCards(int count) {
  std::mt19937_64 random(1989);
  std::vector<CardRecord> cards;
  int nextCode = 0;
  for (int n = 0; n < count; ++n) {
    CardRecord card;
    BlankCard(card);
    for (int field = 1; field <= CardFieldCount; ++field) {
      if (FieldOf(field).Kind != KindText) continue;
      const int capacity = FieldCapacity(field);
      const int shape = static_cast<int>(random() % 4);
      const int length = shape == 0 ? 0 : shape == 1 ? capacity : static_cast<int>(random() % capacity);
      std::string text;
      for (int i = 0; i < length; ++i)
        text += static_cast<char>(nextCode < 256 ? nextCode++ : static_cast<int>(random() % 256));
      PutFieldText(field, text, card);
    }
    const int valueShape = static_cast<int>(random() % 4);
    if (valueShape == 1) PutFieldReal(6, static_cast<double>(random() % 10000000) / 100, card);
    if (valueShape == 2) PutFieldReal(6, 100000 + static_cast<double>(random() % 100000000), card);
    if (valueShape == 3) {
      Real48 r;
      const uint64_t bits = random();
      for (int b = 0; b < 6; ++b) r[b] = static_cast<uint8_t>(bits >> (8 * b));
      if (r[0] == 0) r[0] = 129;
      std::memcpy(card.bytes.data() + FieldOf(6).Offset, r.data(), r.size());
    }
    PutFieldWord(8, n == 0 ? 65535 : n == 1 ? 1 : static_cast<uint16_t>(random() % 65536), card);
    if (random() % 2) SetCardFlag(card);
    const uint16_t stamp = n == 2 ? 0 : static_cast<uint16_t>(random() % 65536);
    SetCardStamp(card, stamp);
    cards.push_back(card);
  }
  return cards;
}

// A card file is its records one after another with nothing before or between them, so this string
// is the whole file expected for these cards.
std::string Bytes(const std::vector<CardRecord>& cards) {
  std::string bytes;
  for (const auto& c : cards) bytes.append(reinterpret_cast<const char*>(c.bytes.data()), CardRecordSize);
  return bytes;
}

TEST_F(CsvImportExportTest, RandomCardsExportedAndImportedIntoAnEmptyFileComeBackByteForByte) {
  const std::vector<CardRecord> cards = RandomCards(400);
  OpenCards(cards);
  Export("Round.csv");
  const std::string csv = ReadFileBytes(tempDir / "Round.csv");
  EXPECT_TRUE(
      csv.starts_with("Title,Subject,Description,Desc [2],Cat/Neg #,Value,SubTopic,Date,Equipment,"
                      "Film/Proc,Printing,Flagged,Stamp\r\n"))
      << "no byte-order mark, the header first";
  size_t rowEnds = 0;
  for (size_t at = csv.find("\r\n"); at != std::string::npos; at = csv.find("\r\n", at + 2)) ++rowEnds;
  EXPECT_EQ(rowEnds, cards.size() + 1);
  EXPECT_EQ(csv.find('\n'), csv.find("\r\n") + 1) << "every line ends in CR LF";
  EXPECT_NE(csv.find("2079-06-06"), std::string::npos) << "the last day there is";

  CloseStore();
  WriteFileBytes(CardFilePath(), "");
  OpenStore(CardFilePath());
  Import("Round.csv", 1);
  EXPECT_EQ(LastMessage(), "Imported 400 cards");
  EXPECT_EQ(CardBytesOnFile(), Bytes(cards));
  EXPECT_FALSE(TempFileExists());
}

TEST_F(CsvImportExportTest, AHeaderInAnotherOrderAndCaseWithQuotesCommasAndLineBreaks) {
  OpenCards({Card({.title = "Already here"})});
  // The first card takes two lines of the file, since its Subject holds a CR LF inside quotes; a
  // doubled quote in a quoted cell stands for one quote.
  WriteFileBytes(tempDir / "Mixed.csv",
                 "printing,\"VALUE\",title,Notes,subject,DATE,flagged\r\n"
                 "\"Silver gelatin, fibre\",12.5,\"Harbour, \"\"dawn\"\"\",x,\"first line\r\n"
                 "second line\",1989-12-25,1\r\n"
                 ",,Barn,,,,0\r\n");
  Import("Mixed.csv", 1);
  EXPECT_EQ(LastMessage(),
            "Imported 2 cards; 1 line break or tab became a blank; column ignored: Notes; the previous cards are "
            "kept in CARDS.VQD~");
  // Imported cards go after those already there, so the old card stays number 0 and the two rows
  // become 1 and 2.
  const auto onFile = CardsOnFile();
  ASSERT_EQ(onFile.size(), 3u);
  EXPECT_EQ(FieldText(1, onFile[0]), "Already here");
  const CardRecord& harbour = onFile[1];
  EXPECT_EQ(FieldText(1, harbour), "Harbour, \"dawn\"");
  EXPECT_EQ(FieldText(2, harbour), "first line second line");
  EXPECT_EQ(FieldText(11, harbour), "Silver gelatin, fibre");
  EXPECT_EQ(FieldReal(6, harbour), 12.5);
  EXPECT_EQ(FieldText(8, harbour), "12/25/1989");
  EXPECT_TRUE(IsCardFlagged(harbour));
  EXPECT_EQ(CardStamp(harbour), Today()) << "a file without a Stamp column makes its cards today";
  EXPECT_EQ(FieldText(1, onFile[2]), "Barn");
  EXPECT_FALSE(IsCardFlagged(onFile[2]));
}

TEST_F(CsvImportExportTest, ARowThatCannotBeReadIsNamedByItsLineAndNothingChanges) {
  const struct {
    const char* name;
    std::string csv;
    const char* message;
  } cases[] = {
      {"an unclosed quote", "Title,Value\r\nA,1\r\n\"B,2\r\nC,3\r\n", "Line 3: a quote that is never closed"},
      {"a bad date", "Title,Date\r\nA,1989-12-25\r\nB,\r\nC,1989-02-30\r\n",
       "Line 4: Date \"1989-02-30\" is not a date (YYYY-MM-DD, YYYY/MM/DD or MM/DD/YYYY)"},
      {"a bad value after a text of two lines", "Title,Value\r\n\"two\r\nlines\",1\r\nB,12..5\r\n",
       "Line 4: Value \"12..5\" is not a number; nothing was imported"},
      {"a file in another code", "Title\r\nCaf\xE9\r\n", "Line 2: Title is not UTF-8 text"},
      {"a comma in a text that is not quoted", "Title,Value\r\nSunset, Paris,5\r\n",
       "Line 2: more cells than the header has columns"},
      {"a header that names no card field", "Name,Price\r\nA,1\r\n", "Line 1: no column is named as a card field"},
  };
  const std::vector<CardRecord> cards = NumberedCards(3);
  for (const auto& c : cases) {
    OpenCards(cards);
    const std::string before = CardBytesOnFile();
    WriteFileBytes(tempDir / "Bad.csv", c.csv);
    Import("Bad.csv", 1);
    EXPECT_NE(LastMessage().find(c.message), std::string::npos) << c.name << ": " << LastMessage();
    EXPECT_EQ(CardBytesOnFile(), before) << c.name;
    EXPECT_EQ(CardCount(), 3) << c.name;
    EXPECT_FALSE(TempFileExists()) << c.name;
  }
}

// "ü" and "é" have the codes of the message box's highlight switches: a
// column named with them is still shown letter for letter.
TEST_F(CsvImportExportTest, AMessageShowsTheLettersOfAColumnNameAsTheyAre) {
  OpenCards({});
  WriteFileBytes(tempDir / "Notes.csv",
                 "Title,\xC3\xBC"
                 "ber caf\xC3\xA9\r\nHarbour,x\r\n");
  Import("Notes.csv", 1);
  EXPECT_EQ(LastMessage(),
            "Imported 1 card; column ignored: \x81"
            "ber caf\x82");  // the cells' codes
}

TEST_F(CsvImportExportTest, ASpreadsheetsFileWithDollarsMonthFirstDatesAndEmptyRows) {
  OpenCards({});
  // The three bytes at the start are a UTF-8 byte-order mark, which must not become part of the
  // name Title. The row of commas and the empty line make no card, so five lines after the header
  // give three cards, and the two columns without a name are not reported.
  WriteFileBytes(tempDir / "Sheet.CSV",
                 "\xEF\xBB\xBFTitle,Value,Date,Notes,,\r\n"
                 "Harbour,\"$1,234.50\",12/25/1989,keep,,\r\n"
                 ",,,,,\r\n"
                 "\r\n"
                 "Barn,$7,1/5/2001,,,\r\n"
                 "Dunes,,,,,\r\n");
  Import("Sheet.CSV", 1);
  EXPECT_EQ(LastMessage(), "Imported 3 cards; column ignored: Notes");
  const auto onFile = CardsOnFile();
  ASSERT_EQ(onFile.size(), 3u);
  EXPECT_EQ(FieldText(1, onFile[0]), "Harbour");
  EXPECT_EQ(FieldReal(6, onFile[0]), 1234.5);
  EXPECT_EQ(FieldText(8, onFile[0]), "12/25/1989");
  EXPECT_EQ(FieldReal(6, onFile[1]), 7);
  EXPECT_EQ(FieldText(8, onFile[1]), "01/05/2001");
  EXPECT_EQ(FieldText(1, onFile[2]), "Dunes");
  EXPECT_EQ(FieldReal(6, onFile[2]), 0) << "an empty Value is the empty field, 0";
  EXPECT_EQ(FieldWord(8, onFile[2]), 0) << "an empty Date is no date";
}

// A cell's blanks are part of it, as spreadsheets and scripts write them
// unquoted; they come back the same from an export, whichever way they came in.
// The UTF-16 of a text with its byte-order mark, or without (mark false).
std::string Utf16(std::u16string_view text, bool littleEndian, bool mark = true) {
  std::string bytes = !mark ? "" : littleEndian ? "\xFF\xFE" : "\xFE\xFF";
  for (const char16_t unit : text) {
    const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
    bytes += littleEndian ? std::string{low, high} : std::string{high, low};
  }
  return bytes;
}

// Files as spreadsheets save them in other languages and encodings, taken
// alike by File Import and by --import-csv: the cards they give, or the
// line and the reason they are refused for.
TEST_F(CsvImportExportTest, SpreadsheetFilesOfEverySeparatorAndEncodingAreImportedOrRefusedAsSaid) {
  struct Expected {
    std::string title;
    double value;
    std::string date;
  };
  const struct {
    const char* name;
    std::string bytes;
    uint32_t line;  // of the refusal; 0 for an import, or a refusal of the whole file
    std::string message;
    std::vector<Expected> cards;
  } cases[] = {
      {"semicolons, decimal commas, commas in texts",
       "Title;Value;Date\r\nSunset, Paris;12,50;2010/10/10\r\nBarn;\"1.234,50\";\r\n;;\r\n",
       0,
       "Imported 2 cards",
       {{"Sunset, Paris", 12.5, "10/10/2010"}, {"Barn", 1234.5, ""}}},
      {"tabs, blanks kept in the cells",
       "Title\tSubject\tValue\tDate\r\n\"Dunes\"\t dawn, low sun \t7.25\t1989-12-25\r\n",
       0,
       "Imported 1 card",
       {{"Dunes", 7.25, "12/25/1989"}}},
      {"UTF-16, low byte first",
       Utf16(u"Title\tValue\tDate\r\nCaf\u00E9 \u20AC\t7,25\t12/25/1989\r\n", true),
       0,
       "Imported 1 card; 1 character not in the code page became \"?\" (line 2)",
       {{"Caf\x82 ?", 7.25, "12/25/1989"}}},
      {"UTF-16, high byte first",
       Utf16(u"Title,Date\r\nHarbour \u00BD,1989/12/25\r\n", false),
       0,
       "Imported 1 card",
       {{"Harbour \xAB", 0, "12/25/1989"}}},
      {"dates year first with slashes",
       "Title,Date,Stamp\r\nGnumeric,2010/10/10,2011/1/2\r\n",
       0,
       "Imported 1 card",
       {{"Gnumeric", 0, "10/10/2010"}}},
      {"a two-digit year",
       "Title;Date\r\nA;2010/10/10\r\nB;10/10/10\r\n",
       3,
       "Date \"10/10/10\" needs a four-digit year (save the dates as YYYY-MM-DD); nothing was imported",
       {}},
      {"a two-digit year in UTF-16, below a text of two lines",
       Utf16(u"Title,Date\r\n\"two\r\nlines\",1/5/2001\r\nC,1/5/01\r\n", true),
       4,
       "Date \"1/5/01\" needs a four-digit year (save the dates as YYYY-MM-DD); nothing was imported",
       {}},
      {"a value that could be thousands or decimals",
       "Title;Value\r\nA;12,50\r\nB;1,250\r\n",
       3,
       "Value \"1,250\" could be a whole number or decimals (save amounts with two decimals); nothing was imported",
       {}},
      {"a semicolon in a text that is not quoted",
       "Title;Value\r\nA;B;5\r\n",
       2,
       "more cells than the header has columns (a semicolon in a text that is not quoted?); nothing was imported",
       {}},
      {"UTF-16 without its mark",
       Utf16(u"Title\r\nA\r\n", true, false),
       0,
       "Cannot read Sheet.csv: it is UTF-16 text without a byte-order mark (save it as UTF-8, or as UTF-16 with the "
       "mark)",
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFileBytes(tempDir / "Sheet.csv", c.bytes);
    OpenCards({});
    Import("Sheet.csv", 1);
    EXPECT_EQ(LastMessage(), c.line ? "Line " + std::to_string(c.line) + ": " + c.message : c.message);
    const auto onFile = CardsOnFile();
    ASSERT_EQ(onFile.size(), c.cards.size());
    for (size_t i = 0; i < onFile.size(); ++i) {
      EXPECT_EQ(FieldText(1, onFile[i]), c.cards[i].title);
      EXPECT_EQ(FieldReal(6, onFile[i]), c.cards[i].value);
      EXPECT_EQ(FieldText(8, onFile[i]), c.cards[i].date.empty() ? "  /  /    " : c.cards[i].date);
    }
    const std::string menuCards = CardBytesOnFile();
    CloseStore();

    std::filesystem::remove(tempDir / "NEW.VQD");
    platform::InstallConsole(nullptr);
    const ShellCsvResult shell = ImportCsvFromShell((tempDir / "Sheet.csv").string(), (tempDir / "NEW.VQD").string());
    platform::InstallConsole(&keys);
    EXPECT_EQ(shell.status, c.cards.empty() ? 1 : 0);
    EXPECT_EQ(shell.message, c.line ? "Sheet.csv, line " + std::to_string(c.line) + ": " + c.message : c.message);
    if (!c.cards.empty()) {
      EXPECT_EQ(ReadFileBytes(tempDir / "NEW.VQD"), menuCards);
    } else {
      EXPECT_FALSE(std::filesystem::exists(tempDir / "NEW.VQD"));
    }
  }
}

TEST_F(CsvImportExportTest, BlanksInACellAreKeptWhetherTheCellIsQuotedOrNot) {
  OpenCards({});
  WriteFileBytes(tempDir / "Blanks.csv",
                 "Title, Subject ,Cat/Neg #,Value,Description\r\n"
                 "  spaces kept  ,   , 12 , 12.50 , \"Paris, France\" \r\n"
                 "\"  spaces kept  \",\"   \",\" 12 \",12.50,\"Paris, France\"\r\n"
                 "   ,  ,,,\r\n");
  Import("Blanks.csv", 1);
  EXPECT_EQ(LastMessage(), "Imported 2 cards") << "a row of blanks alone holds nothing";
  const auto onFile = CardsOnFile();
  ASSERT_EQ(onFile.size(), 2u);
  for (const CardRecord& card : onFile) {
    EXPECT_EQ(FieldText(1, card), "  spaces kept  ");
    EXPECT_EQ(FieldText(2, card), "   ");
    EXPECT_EQ(FieldText(5, card), " 12 ");
    EXPECT_EQ(FieldReal(6, card), 12.5);
    EXPECT_EQ(FieldText(3, card), "Paris, France") << "blanks outside the quotes are no part of the cell";
  }
  EXPECT_EQ(onFile[0], onFile[1]);

  Export("Again.csv");
  CloseStore();
  WriteFileBytes(CardFilePath(), "");
  OpenStore(CardFilePath());
  Import("Again.csv", 1);
  EXPECT_EQ(CardsOnFile(), onFile);
}

TEST_F(CsvImportExportTest, RowsThatWouldPassTheLastCardAreRefusedAtTheFirstThatDoesNotFit) {
  const std::string one = Bytes({Card({.title = "c"})});
  std::string many;
  for (int i = 0; i < 65530; ++i) many += one;
  CloseStore();
  WriteFileBytes(CardFilePath(), many);
  OpenStore(CardFilePath());
  std::string csv = "Title\r\n";
  for (int i = 0; i < 10; ++i) csv += "row " + std::to_string(i) + "\r\n";
  WriteFileBytes(tempDir / "Ten.csv", csv);
  Import("Ten.csv", 1);
  EXPECT_NE(LastMessage().find("Line 7: the card file would pass 65,535 cards; nothing was imported"),
            std::string::npos)
      << LastMessage();
  EXPECT_EQ(CardCount(), 65530);
  EXPECT_EQ(CardBytesOnFile().size(), many.size());
}

TEST_F(CsvImportExportTest, ALargeFileIsReadInPiecesWithTheSameCardsAndTheFirstProblemOfTheWhole) {
  // Large enough to be read on several cores, with texts of several lines
  // across the places where it may be cut.
  std::string csv = "Title,Subject,Value\r\n";
  for (int i = 0; i < 20000; ++i)
    csv += "\"Card " + std::to_string(i) + "\",\"a text of\r\nthree, lines\r\nwith \"\"quotes\"\"\"," +
           std::to_string(i) + ".25\r\n" + (i % 1000 == 0 ? "\r\n" : "");
  ASSERT_GT(csv.size(), 1u << 20);
  OpenCards({});
  WriteFileBytes(tempDir / "Large.csv", csv);
  Import("Large.csv", 1);
  EXPECT_EQ(LastMessage(), "Imported 20,000 cards; 40,000 line breaks or tabs became blanks");
  const auto onFile = CardsOnFile();
  ASSERT_EQ(onFile.size(), 20000u);
  for (int i = 0; i < 20000; i += 997) {
    EXPECT_EQ(FieldText(1, onFile[i]), "Card " + std::to_string(i));
    EXPECT_EQ(FieldText(2, onFile[i]), "a text of three, lines with \"quotes\"");
    EXPECT_EQ(FieldReal(6, onFile[i]), i + 0.25);
  }

  // Two bad rows far apart: the first is the one named, whatever piece it is in.
  const auto lineOfRow = [&](int row) {
    size_t at = 0;
    for (int r = 0; r <= row; ++r) at = csv.find("\"Card " + std::to_string(r) + "\"", at);
    return 1 + std::count(csv.begin(), csv.begin() + static_cast<ptrdiff_t>(at), '\n');
  };
  std::string bad = csv;
  const auto spoil = [&](int row, const std::string& value) {
    const std::string good = std::to_string(row) + ".25\r\n";
    bad.replace(bad.find("\"\"\"," + good) + 4, good.size() - 2, value);
  };
  spoil(17500, "x17500");
  spoil(7001, "x7001");
  WriteFileBytes(tempDir / "Bad.csv", bad);
  CloseStore();
  WriteFileBytes(CardFilePath(), "");
  OpenStore(CardFilePath());
  Import("Bad.csv", 1);
  EXPECT_NE(LastMessage().find("Line " + std::to_string(lineOfRow(7001)) + ": Value \"x7001\" is not a number"),
            std::string::npos)
      << LastMessage();
  EXPECT_EQ(CardCount(), 0);

  // More rows than the card file has room for: the first that does not fit is named.
  std::string many;
  for (int i = 0; i < 60000; ++i) many += Bytes({Card({.title = "c"})});
  CloseStore();
  WriteFileBytes(CardFilePath(), many);
  OpenStore(CardFilePath());
  Import("Large.csv", 1);
  EXPECT_NE(LastMessage().find("Line " + std::to_string(lineOfRow(5535)) + ": the card file would pass 65,535 cards"),
            std::string::npos)
      << LastMessage();
  EXPECT_EQ(CardCount(), 60000);
}

// The same file imported on one core and on several gives the same card
// file byte for byte, the same closing line, and the same first problem,
// however the pieces fall: here nearly every byte is inside a quoted cell of
// several lines (CR LF, LF and a CR alone), so the places where the text is
// cut into pieces fall inside such cells.
TEST_F(CsvImportExportTest, SeveralCoresImportTheCardsOneCoreDoesByteForByte) {
  std::mt19937 random(2812);
  // A quoted cell of n words, a quote in it written twice.
  const auto words = [&](int n) {
    static const char* const parts[] = {"harbour", "Caf\u00E9", "\"\"quoted\"\"", "roll, 12", "   ", "\u20AC", "\r\n",
                                        "\n",      "\r",        "dusk",           "N0417/23", "\t"};
    std::string text = "\"";
    for (int i = 0; i < n; ++i) text += std::string(parts[random() % std::size(parts)]) + " ";
    return text + "\"";
  };
  // Stamped in the file, so that no card is stamped today, which may change between imports.
  std::string csv = "Title;Description;Desc [2];Value;Date;Flagged;Stamp\r\n";
  for (int row = 0; row < 6000; ++row) {
    csv += words(3) + ";" + words(30) + "; " + words(8) + " ;" + std::to_string(row % 977) + "," +
           std::to_string(row % 100) + ";2001-02-" + std::to_string(10 + row % 18) + ";" + (row % 3 ? "no" : "yes") +
           ";1999-12-31\r\n";
    if (row % 500 == 0) csv += ";;\r\n\r\n";  // empty rows
  }
  // Nearly every place the text may be cut at is inside quotes.
  size_t inside = 0;
  bool quoted = false;
  for (const char c : csv) {
    if (c == '"') quoted = !quoted;
    inside += quoted ? 1 : 0;
  }
  ASSERT_GT(inside, csv.size() * 4 / 5);
  ASSERT_GT(csv.size(), 1u << 20) << "large enough to be read in pieces";
  WriteFileBytes(tempDir / "Lines.csv", csv);

  const auto importIn = [&](size_t pieces, std::string& line, const std::string& file) {
    WriteFileBytes(CardFilePath(), "");
    OpenStore(CardFilePath());
    CsvImportSummary summary;
    CsvProblem problem;
    const bool done = ImportCsvIntoStore((tempDir / file).string(), summary, problem, pieces);
    line = done ? CsvImportReport(summary)[0] + "; " + CsvImportReport(summary)[1] : CsvProblemLine(problem);
    CloseStore();
    return ReadFileBytes(CardFilePath());
  };
  std::string oneCoreLine;
  const std::string oneCore = importIn(1, oneCoreLine, "Lines.csv");
  ASSERT_EQ(oneCore.size(), 6000u * CardRecordSize) << oneCoreLine;
  EXPECT_NE(oneCoreLine.find("texts cut to fit (lines "), std::string::npos) << oneCoreLine;
  for (const size_t pieces : {2, 3, 7, 16, 61}) {
    std::string line;
    ASSERT_EQ(importIn(pieces, line, "Lines.csv"), oneCore) << pieces << " pieces";
    EXPECT_EQ(line, oneCoreLine) << pieces << " pieces";
  }
  // Where the file cannot be mapped, it is read into memory, with the same cards.
  platform::SetFileMappingRefused(true);
  std::string readInLine;
  EXPECT_EQ(importIn(7, readInLine, "Lines.csv"), oneCore) << "read into memory";
  platform::SetFileMappingRefused(false);
  EXPECT_EQ(readInLine, oneCoreLine);

  // A row far down that cannot be read is named alike.
  std::string bad = csv;
  bad.insert(bad.rfind("2001-02-", bad.size() * 9 / 10), "x");
  WriteFileBytes(tempDir / "Bad.csv", bad);
  std::string oneCoreProblem;
  importIn(1, oneCoreProblem, "Bad.csv");
  EXPECT_NE(oneCoreProblem.find("is not a date"), std::string::npos) << oneCoreProblem;
  for (const size_t pieces : {2, 7, 61}) {
    std::string problem;
    EXPECT_EQ(importIn(pieces, problem, "Bad.csv"), "") << pieces << " pieces";
    EXPECT_EQ(problem, oneCoreProblem) << pieces << " pieces";
  }
}

// The closing line names the lines where texts were cut or characters became
// "?", the first few in the order of the file, so that they can be found and
// mended; a file read in pieces on several cores names the same lines.
TEST_F(CsvImportExportTest, TheClosingLineNamesTheFirstLinesWhereTextsWereCutOrCharactersReplaced) {
  const std::string longTitle(45, 'T');
  OpenCards({});
  WriteFileBytes(tempDir / "Changes.csv",
                 "Title,Subject\r\n"
                 "fine,\"two\r\nlines\"\r\n" +  // lines 2 and 3
                     longTitle +
                     ",\u20AC1\r\n"       // 4: cut, and one "?"
                     "\r\n"               // 5: empty
                     "dash,\u2014\r\n" +  // 6
                     longTitle +
                     ",fits\r\n"                                                             // 7: cut
                     "a,\u2014\u2014\r\nb,\u2014\r\nc,\u2014\r\nd,\u2014\r\ne,\u2014\r\n");  // 8 to 12
  Import("Changes.csv", 1);
  EXPECT_EQ(LastMessage(),
            "Imported 9 cards; 2 texts cut to fit (lines 4 and 7); 8 characters not in the code page became \"?\" "
            "(lines 4, 6, 8, 9, 10 and 2 more); 1 line break or tab became a blank");
  EXPECT_EQ(CardCount(), 9);

  std::string large = "Title,Value\r\n";
  for (int row = 0; row < 40000; ++row)
    large += (row == 3 || row == 19000 || row == 39000 ? "Caf\u00E9 \u20AC" : "Card ") + std::to_string(row) +
             " of many,12.25\r\n";
  ASSERT_GT(large.size(), 1u << 19) << "large enough to be read in pieces";
  WriteFileBytes(tempDir / "Large.csv", large);
  CloseStore();
  WriteFileBytes(CardFilePath(), "");
  OpenStore(CardFilePath());
  Import("Large.csv", 1);
  EXPECT_EQ(LastMessage(),
            "Imported 40,000 cards; 3 characters not in the code page became \"?\" (lines 5, 19002 and 39002)");
}

TEST(CsvChangedLines, TheFirstLinesAndHowManyMore) {
  const struct {
    CsvChangedRows rows;
    const char* text;
  } cases[] = {
      {{0, {}}, ""},
      {{1, {4}}, "line 4"},
      {{2, {4, 9}}, "lines 4 and 9"},
      {{5, {2, 3, 5, 8, 13}}, "lines 2, 3, 5, 8 and 13"},
      {{6, {2, 3, 5, 8, 13}}, "lines 2, 3, 5, 8, 13 and 1 more"},
      {{65535, {2, 3, 5, 8, 13}}, "lines 2, 3, 5, 8, 13 and 65,530 more"},
  };
  for (const auto& c : cases) EXPECT_EQ(CsvChangedLinesText(c.rows), c.text) << c.text;
}

TEST_F(CsvImportExportTest, ExportReplacesAnOldFileWholeAndAnEmptyCardFileGivesTheHeader) {
  OpenCards({});
  WriteFileBytes(tempDir / "Old.CSV", std::string(3000, 'x'));
  Export("Old.CSV", true);
  EXPECT_EQ(ReadFileBytes(tempDir / "Old.CSV"),
            "Title,Subject,Description,Desc [2],Cat/Neg #,Value,SubTopic,Date,Equipment,Film/Proc,Printing,"
            "Flagged,Stamp\r\n");
  EXPECT_EQ(ReadFileBytes(tempDir / "Old.CSV~"), std::string(3000, 'x')) << "the file replaced is kept";
  for (const auto& e : std::filesystem::directory_iterator(tempDir))
    EXPECT_EQ(e.path().filename().string().find("kelvane"), std::string::npos) << e.path();
  EXPECT_EQ(ReadFileBytes(CardFilePath()), "") << "the card file is not touched";
}

TEST_F(CsvImportExportTest, AFullDiskDuringTheImportKeepsTheOldCardsAndSaysSoOnce) {
  OpenCards(NumberedCards(2));
  const std::string before = CardBytesOnFile();
  WriteFileBytes(tempDir / "Two.csv", "Title\r\nA\r\nB\r\n");
  // The hook is asked at each named step with an error number as its answer, 0 meaning go on. Here
  // the step "synced" fails as on a full disk, before the new cards have taken the old file's
  // place.
  platform::SetReplacementFaultHook([](const char* step) { return std::strcmp(step, "synced") == 0 ? ENOSPC : 0; });
  Import("Two.csv", 1);
  EXPECT_NE(LastMessage().find("Cannot write the new card file: the disk is full; the old one is kept"),
            std::string::npos)
      << LastMessage();
  EXPECT_EQ(CardBytesOnFile(), before);
  EXPECT_FALSE(TempFileExists());
}

// A named pipe (as /dev/stdout or a device is) is written through, never
// replaced by a file of its name; a card file is not exported onto one.
TEST_F(CsvImportExportTest, AnExportOntoANamedPipeWritesThroughItAndLeavesItAPipe) {
  OpenCards(NumberedCards(3));
  const std::string before = CardBytesOnFile();
  const auto fifo = tempDir / "rows.csv";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);

  CsvProblem problem;
  EXPECT_TRUE(ExportStoreToCsvFile(fifo.string(), problem)) << problem.text;
  std::string got(1 << 16, '\0');
  const ssize_t n = ::read(reader, got.data(), got.size());
  ::close(reader);
  ASSERT_GT(n, 0);
  got.resize(static_cast<size_t>(n));
  std::string expected;
  AppendStoreAsCsv(expected);
  EXPECT_EQ(got, expected);
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));

  const auto cardCopy = tempDir / "copy.VQD";
  ASSERT_EQ(::mkfifo(cardCopy.c_str(), 0600), 0);
  keys.messages.clear();
  keys.Type({"copy.VQD", "Enter", "Enter"});
  Export_Cards();
  EXPECT_NE(LastMessage().find("Cannot export to copy.VQD: it is not a file"), std::string::npos) << LastMessage();
  EXPECT_TRUE(std::filesystem::is_fifo(cardCopy));
  EXPECT_EQ(CardBytesOnFile(), before);
}

// Rows from a pipe (a shell's "<(...)" or /dev/stdin) are read to its end.
TEST_F(CsvImportExportTest, RowsAreReadFromANamedPipeToItsEnd) {
  const auto fifo = tempDir / "rows.csv";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string csv = "Title,Value\r\n";
  for (int i = 0; i < 5000; ++i) csv += "Card " + std::to_string(i) + "," + std::to_string(i) + ".50\r\n";
  ASSERT_GT(csv.size(), 1u << 16) << "more than the pipe holds at once";
  std::thread writer([&] {
    const int fd = ::open(fifo.c_str(), O_WRONLY);
    if (fd < 0) return;
    for (size_t done = 0; done < csv.size();) {
      const ssize_t n = ::write(fd, csv.data() + done, std::min<size_t>(4096, csv.size() - done));
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    ::close(fd);
  });
  OpenCards({});
  CsvImportSummary summary;
  CsvProblem problem;
  const bool read = ImportCsvIntoStore(fifo.string(), summary, problem);
  writer.join();
  ASSERT_TRUE(read) << problem.text;
  ASSERT_EQ(CardCount(), 5000);
  CardRecord last;
  ReadCard(4999, last);
  EXPECT_EQ(FieldText(1, last), "Card 4999");
}

// A source that is not text (a picture, /dev/zero, which never ends) is
// refused within its first megabyte, and one that yields no row of cards is
// refused too, rather than "Imported 0 cards": from the shell with exit
// status 1 and no card file made, from the menu with the same line.
TEST_F(CsvImportExportTest, ASourceThatIsNotTextOrYieldsNoRowIsRefused) {
  WriteFileBytes(tempDir / "empty.csv", "");
  WriteFileBytes(tempDir / "header.csv", "Title,Value\r\n\r\n,\r\n");
  WriteFileBytes(tempDir / "picture.csv", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16));
  struct Case {
    std::string source;
    std::string message;
  };
  const Case cases[] = {
      {"empty.csv", "empty.csv holds no rows of cards; nothing was imported"},
      {"header.csv", "header.csv holds no rows of cards; nothing was imported"},
      {"picture.csv", "Cannot read picture.csv: it is not text (byte 9 is a NUL byte)"},
      {"/dev/zero", "Cannot read zero: it is not text (byte 1 is a NUL byte)"},
      // A file of the system's that tells no size is read as far as it goes.
      {"/proc/self/status",
       "status, line 1: no column is named as a card field (Title, Subject, ...); nothing was imported"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    platform::InstallConsole(nullptr);
    const ShellCsvResult result = ImportCsvFromShell(c.source, "NEW.VQD");
    platform::InstallConsole(&keys);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.message, c.message);
    EXPECT_FALSE(std::filesystem::exists(tempDir / "NEW.VQD"));
  }
  OpenCards(NumberedCards(2));
  Import("header.csv", 1);
  EXPECT_EQ(LastMessage(), "header.csv holds no rows of cards; nothing was imported");
  EXPECT_EQ(CardCount(), 2);
}

}  // namespace
