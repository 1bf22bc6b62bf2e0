// A card as a CSV row and back: the header found by name, the Value and the
// dates written so that they read back as the same bytes, and the cells that
// cannot be a card's named in the reason.
#include "operations/csv_rows.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/real48.h"
#include "platform/clock.h"
#include "support/csv_reader.h"
#include "support/decimal_text.h"

namespace {

class CsvRowsTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetFixedToday(2026, 12, 22); }
  void TearDown() override { platform::ClearFixedToday(); }

  // The cells of one CSV line, kept as long as the row is (the scanner's
  // last only until it reads on); moving the row moves no text.
  struct Row {
    std::vector<std::string> texts;
    std::vector<std::string_view> cells;
  };
  static Row Cells(const std::string& line) {
    Row row;
    CsvRowScanner scanner(line);
    EXPECT_TRUE(scanner.Next()) << line;
    row.texts.assign(scanner.Cells().begin(), scanner.Cells().end());
    row.cells.assign(row.texts.begin(), row.texts.end());
    return row;
  }

  static CsvColumnMap Header(const std::string& line) {
    CsvColumnMap map;
    std::string reason;
    EXPECT_TRUE(ReadCsvHeader(Cells(line).cells, map, reason)) << reason;
    return map;
  }

  // The card of one row under the full header, or the reason it is refused.
  static bool RowCard(const std::string& header, const std::string& row, CardRecord& card, std::string& reason,
                      CsvCardChanges* changes = nullptr) {
    CsvColumnMap map = Header(header);
    CsvCardChanges ignored;
    return CsvRowToCard(Cells(row).cells, 2, map, TodayDay(), card, changes ? *changes : ignored, reason);
  }

  static CardRecord CardWithValue(const Real48& value) {
    CardRecord card;
    BlankCard(card);
    std::memcpy(card.bytes.data() + FieldOf(6).Offset, value.data(), value.size());
    return card;
  }

  static Real48 ValueOf(const CardRecord& card) {
    Real48 r;
    std::memcpy(r.data(), FieldBytes(6, card), r.size());
    return r;
  }

  static const std::string FullHeader() {
    std::string header;
    AppendCsvHeader(header);
    return header;
  }
};

TEST_F(CsvRowsTest, TheHeaderIsTheCardScreensLabelsThenFlaggedAndStamp) {
  EXPECT_EQ(FullHeader(),
            "Title,Subject,Description,Desc [2],Cat/Neg #,Value,SubTopic,Date,Equipment,Film/Proc,Printing,"
            "Flagged,Stamp\r\n");
}

TEST_F(CsvRowsTest, TheHeaderFindsColumnsByNameInAnyOrderAndCase) {
  const CsvColumnMap map = Header(" value ,NOTES,title,,dEsC [2], Stamp,Rating\n");
  EXPECT_EQ(map.cellOf[6], 0);
  EXPECT_EQ(map.cellOf[1], 2);
  EXPECT_EQ(map.cellOf[4], 4);
  EXPECT_EQ(map.cellOf[StampColumn], 5);
  EXPECT_EQ(map.cellOf[2], -1) << "a missing column";
  EXPECT_EQ(map.cellOf[FlaggedColumn], -1);
  EXPECT_EQ(map.unknownNames, (std::vector<std::string>{"NOTES", "Rating"}));
  EXPECT_EQ(map.unnamedCells, (std::vector<size_t>{3}));

  const struct {
    const char* header;
    const char* reason;
  } refused[] = {
      {"Name,Price,When\n", "no column is named as a card field (Title, Subject, ...)"},
      {"Title,Subject,TITLE\n", "two columns are named Title"},
  };
  for (const auto& c : refused) {
    CsvColumnMap m;
    std::string reason;
    EXPECT_FALSE(ReadCsvHeader(Cells(c.header).cells, m, reason)) << c.header;
    EXPECT_EQ(reason, c.reason) << c.header;
  }
}

TEST_F(CsvRowsTest, AValueIsWrittenWithTwoPlacesUnlessThatWouldChangeItsBytes) {
  const struct {
    Real48 stored;
    const char* text;
  } cases[] = {
      {Real48{}, ""},  // 0: the empty field of the card form
      {DoubleToReal48(12.5), "12.50"},
      {Real48{0x7A, 0x71, 0x3D, 0x0A, 0xD7, 0x23}, "0.01"},  // 0.01 as the card file holds it
      {Real48{0x8B, 0x1F, 0x85, 0xEB, 0x51, 0x1A}, "1234.56"},
      {DoubleToReal48(100000), "100000.00"},  // past the form's mask
      {DoubleToReal48(123456789.25), "123456789.25"},
      {DoubleToReal48(-5), "-5.00"},
      {DoubleToReal48(12.345), "12.345"},
      {DoubleToReal48(0.001), "0.001"},
  };
  const std::string header = FullHeader();
  for (const auto& c : cases) {
    const CardRecord card = CardWithValue(c.stored);
    EXPECT_EQ(ValueCellText(card), c.text);
    CardRecord back;
    std::string reason;
    ASSERT_TRUE(RowCard(header, std::string(",,,,,") + c.text + ",,,,,,0,\r\n", back, reason)) << reason;
    EXPECT_EQ(ValueOf(back), c.stored) << c.text;
  }
}

TEST_F(CsvRowsTest, EverySixByteValueComesBackAsTheSameBytes) {
  std::mt19937_64 random(6);
  const std::string header = FullHeader();
  std::vector<Real48> values{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F},
                             {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
                             {0x01, 0, 0, 0, 0, 0},
                             {0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
  for (int i = 0; i < 3000; ++i) {
    Real48 r;
    const uint64_t bits = random();
    for (int b = 0; b < 6; ++b) r[b] = static_cast<uint8_t>(bits >> (8 * b));
    if (r[0] == 0) r[0] = 1;
    values.push_back(r);
  }
  for (const Real48& r : values) {
    std::string row;
    AppendCardAsCsvRow(row, CardWithValue(r));
    CardRecord back;
    std::string reason;
    ASSERT_TRUE(RowCard(header, row, back, reason)) << row << ": " << reason;
    ASSERT_EQ(ValueOf(back), r) << row;
    EXPECT_EQ(row.find_first_of("eE"), std::string::npos) << "no exponent: " << row;
  }
}

// The text of a Value is the fewest places, two at least, that read back as
// its six bytes, whether it is a sum in cents, half a cent off one, or any
// six bytes at all.
TEST_F(CsvRowsTest, AValuesTextIsTheFewestPlacesThatGiveBackItsBytes) {
  const auto fewestPlaces = [](const Real48& stored) {
    const double value = Real48ToDouble(stored);
    for (int places = 2; places <= 17; ++places) {
      const std::string text = FixedDecimalText(value, places);
      double back = 0;
      std::from_chars(text.data(), text.data() + text.size(), back);
      if (DoubleToReal48(back) == stored) return text;
    }
    return ShortestDecimalText(value);
  };
  std::mt19937_64 random(1250);
  std::vector<Real48> values;
  for (int i = 0; i < 100000; ++i) {
    const double cents = static_cast<double>(static_cast<int64_t>(random() % 20000000000) - 10000000000);
    values.push_back(DoubleToReal48(cents / 100));
    Real48 near = DoubleToReal48((cents + 0.5) / 100);  // half a cent off, and the bytes beside it
    values.push_back(near);
    if (near[1] < 0xFF) ++near[1];
    values.push_back(near);
    Real48 r;
    const uint64_t bits = random();
    for (int b = 0; b < 6; ++b) r[b] = static_cast<uint8_t>(bits >> (8 * b));
    if (r[0] != 0) values.push_back(r);
  }
  for (const Real48& r : values) {
    if (r[0] == 0) continue;
    ASSERT_EQ(ValueCellText(CardWithValue(r)), fewestPlaces(r)) << Real48ToDouble(r);
  }
}

TEST_F(CsvRowsTest, CellsThatCannotBeACardsAreNamedInTheReason) {
  const std::string header = "Title,Value,Date,Flagged,Stamp\r\n";
  const struct {
    const char* row;
    const char* reason;
  } cases[] = {
      {"a,twelve,,,", "Value \"twelve\" is not a number"},
      {"a,\"12,50\",,,", "Value \"12,50\" is not a number"},
      {"a,1e39,,,", "Value \"1e39\" is too large for a card"},
      {"a,,1989-13-01,,", "Date \"1989-13-01\" is not a date (YYYY-MM-DD, YYYY/MM/DD or MM/DD/YYYY)"},
      {"a,,12/25/89,,", "Date \"12/25/89\" needs a four-digit year (save the dates as YYYY-MM-DD)"},
      {"a,,,maybe,", "Flagged \"maybe\" is not 1 or 0"},
      {"a,,,,2080-01-01", "Stamp \"2080-01-01\" is outside 1900-01-01 to 2079-06-06"},
      {"a,,,,,surplus", "more cells than the header has columns (a comma in a text that is not quoted?)"},
      {"a,,,,,,,,,,,,,,,,,,,,,,a very long cell that goes on and on and on",
       "more cells than the header has columns (a comma in a text that is not quoted?)"},
      {"caf\xE9,,,,", "Title is not UTF-8 text (save the file as UTF-8 or UTF-16)"},
      {"a,\"$ 1,000,000,000,000,000,000,000,000,000,000,000,000,000\",,,",
       "Value \"$ 1,000,000,000,000,000,...\" is not a number"},
  };
  for (const auto& c : cases) {
    CardRecord card;
    std::string reason;
    EXPECT_FALSE(RowCard(header, c.row, card, reason)) << c.row;
    EXPECT_EQ(reason, c.reason) << c.row;
  }
  // Empty cells past the header's columns are no surplus.
  CardRecord card;
  std::string reason;
  EXPECT_TRUE(RowCard(header, "a,,,,,,,", card, reason)) << reason;
}

TEST_F(CsvRowsTest, WhatACardCannotHoldIsMadeToFitAndCounted) {
  const std::string header = "Title,Subject,Cat/Neg #,Flagged,Date\r\n";
  CardRecord card;
  std::string reason;
  CsvCardChanges changes;
  const std::string longTitle(45, 'T');
  ASSERT_TRUE(RowCard(
      header, longTitle + ",\"Caf\u00E9 \u20AC5\r\nsecond line\tend\",\"N\u00BA 15 \u2014 1989/A\",yes,12/25/1989\r\n",
      card, reason, &changes))
      << reason;
  EXPECT_EQ(FieldText(1, card), std::string(40, 'T'));
  EXPECT_EQ(FieldText(2, card), "Caf\x82 ?5 second line end");
  EXPECT_EQ(FieldText(5, card), "N\xA7 15 ? 1989/A");
  EXPECT_EQ(changes.textsCut, 1u) << "the title; Cat/Neg # fits exactly";
  EXPECT_EQ(changes.charactersReplaced, 2u);
  EXPECT_EQ(changes.lineBreaks, 2u) << "CR LF is one line break, and the tab";
  EXPECT_TRUE(IsCardFlagged(card));
  EXPECT_EQ(FieldWord(8, card), 32865);
  EXPECT_EQ(CardStamp(card), TodayDay()) << "without a Stamp column a card is made today";
  EXPECT_EQ(card.bytes[475], 0);
  EXPECT_EQ(card.bytes[476], 0);
  // Past the texts the fields hold zeros, as in a card typed with the same texts.
  CardRecord typed;
  BlankCard(typed);
  PutFieldText(1, FieldText(1, card), typed);
  PutFieldText(2, FieldText(2, card), typed);
  PutFieldText(5, FieldText(5, card), typed);
  for (const int field : {1, 2, 5})
    EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(FieldBytes(field, card)), FieldOf(field).Size),
              std::string_view(reinterpret_cast<const char*>(FieldBytes(field, typed)), FieldOf(field).Size))
        << "field " << field;

  // With one, an empty Stamp is none.
  ASSERT_TRUE(RowCard("Title,Stamp\r\n", "x,\r\n", card, reason)) << reason;
  EXPECT_EQ(CardStamp(card), 0);
}

}  // namespace
