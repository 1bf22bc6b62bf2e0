// What a field of the collection holds: its values with their counts, most
// cards first, over a small file of the cases that matter.
#include "operations/value_tally.h"

#include <string>
#include <vector>

#include "card_ops_fixture.h"
#include "support/dates.h"

namespace {

constexpr int SubjectField = 2, ValueField = 6, DateField = 8;

class ValueTallyTest : public CardOpsTest {
 protected:
  static JulianDay Day(const char* mmddyyyy) { return DateTextToDay(mmddyyyy, 2); }
  // Seven cards: one blank, four spellings of one subject, amounts in four
  // ranges, dates in two years and none.
  static std::vector<CardRecord> SmallFile() {
    return {
        Card({.title = "a", .subject = "Harbour", .value = 12.5, .date = Day("06/01/1989"), .flagged = true}),
        Card({.title = "b", .subject = "harbour ", .value = 45, .date = Day("12/31/1989")}),
        Card({.title = "c", .subject = "HARBOUR", .date = Day("01/01/1990")}),
        Card({.title = "d", .subject = "Mill", .value = 1234.56, .flagged = true}),
        Card({.flagged = true, .blank = true}),
        Card({.title = "e", .subject = "  harbour", .value = 9.99, .date = Day("07/04/1990")}),
        Card({.title = "f", .value = -3, .date = Day("03/03/1990")}),
    };
  }
  struct Line {
    std::string shown;
    uint32_t cards, flagged;
    bool operator==(const Line&) const = default;
    friend std::ostream& operator<<(std::ostream& o, const Line& l) {
      return o << "{" << l.shown << ", " << l.cards << ", " << l.flagged << "}";
    }
  };
  static std::vector<Line> LinesOf(const ValueTally& t) {
    std::vector<Line> lines;
    for (const TallyLine& l : t.lines) lines.push_back({std::string(l.shown), l.cards, l.flagged});
    return lines;
  }
};

TEST_F(ValueTallyTest, EachKindFallsIntoItsLinesMostCardsFirst) {
  OpenCards(SmallFile());
  const struct {
    const char* what;
    int field;
    std::vector<Line> lines;
  } cases[] = {
      // One line whatever the case and the blanks at the ends, shown as most
      // of its cards spell it; lines of as many cards in the order of their texts.
      {"a text", SubjectField, {{"harbour", 4, 1}, {"(empty)", 1, 0}, {"Mill", 1, 1}}},
      {"the Date by year", DateField, {{"1990", 3, 0}, {"1989", 2, 1}, {"(no date)", 1, 1}}},
      // Ranges of as many cards in the order of their amounts.
      {"the Value by ranges",
       ValueField,
       {{"$10.00 to $99.99", 2, 1},
        {"below $0.00", 1, 0},
        {"(no value)", 1, 0},
        {"$0.01 to $9.99", 1, 0},
        {"$1,000.00 to $9,999.99", 1, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ValueTally t = Tally_Field_Values(c.field);
    EXPECT_EQ(LinesOf(t), c.lines);
    EXPECT_EQ(t.cards, 7u);
    EXPECT_EQ(t.blank, 1u);
    EXPECT_EQ(t.flagged, 3u);
    EXPECT_EQ(t.valueCents, 1250 + 4500 + 123456 + 999 - 300);
    EXPECT_EQ(t.flaggedCents, 1250 + 123456);
  }
}

// A text is one line whatever its accents too, by the letter table the
// searches use: ü is u, ß is SS.
TEST_F(ValueTallyTest, TextsThatDifferOnlyByTheirAccentsAreOneLine) {
  const std::vector<CardRecord> cards = {
      Card({.title = "a", .subject = "M\x81nchen"}), Card({.title = "b", .subject = "MUNCHEN"}),
      Card({.title = "c",
            .subject = "Stra\xE1"
                       "e"}),
      Card({.title = "d", .subject = "munchen"}), Card({.title = "e", .subject = "STRASSE"})};
  OpenCards(cards);
  const ValueTally t = Tally_Field_Values(SubjectField);
  EXPECT_EQ(LinesOf(t), (std::vector<Line>{{"M\x81nchen", 3, 0},
                                           {"Stra\xE1"
                                            "e",
                                            2, 0}}));
  for (const CardRecord& card : cards)
    EXPECT_EQ(CardIsInLine(SubjectField, t.lines[Title(card) == "c" || Title(card) == "e" ? 1 : 0], card), true)
        << Title(card);
}

// Every card that is not blank is in exactly one line, the one that counts
// it; so flagging the cards of a line flags as many as it shows.
TEST_F(ValueTallyTest, EveryCardButTheBlankOnesIsInTheOneLineThatCountsIt) {
  const std::vector<CardRecord> cards = SmallFile();
  OpenCards(cards);
  for (int field = 1; field <= CardFieldCount; ++field) {
    SCOPED_TRACE(field);
    const ValueTally t = Tally_Field_Values(field);
    std::vector<uint32_t> counted(t.lines.size());
    for (const CardRecord& card : cards) {
      int lines = 0;
      for (size_t i = 0; i < t.lines.size(); ++i)
        if (CardIsInLine(field, t.lines[i], card)) {
          ++lines;
          ++counted[i];
        }
      EXPECT_EQ(lines, IsBlankCard(card) ? 0 : 1) << Title(card);
    }
    for (size_t i = 0; i < t.lines.size(); ++i) EXPECT_EQ(counted[i], t.lines[i].cards) << t.lines[i].shown;
  }
}

TEST_F(ValueTallyTest, AnEmptyFileAndAFileOfBlankCardsHaveNoLines) {
  OpenCards({});
  ValueTally t = Tally_Field_Values(SubjectField);
  EXPECT_TRUE(t.lines.empty());
  EXPECT_EQ(t.cards, 0u);
  OpenCards({Card({.blank = true}), Card({.flagged = true, .blank = true})});
  t = Tally_Field_Values(DateField);
  EXPECT_TRUE(t.lines.empty());
  EXPECT_EQ(t.cards, 2u);
  EXPECT_EQ(t.blank, 2u);
  EXPECT_EQ(t.flagged, 1u);
}

TEST_F(ValueTallyTest, LinesAndAmountsAsMessagesNameThem) {
  OpenCards(SmallFile());
  const ValueTally subjects = Tally_Field_Values(SubjectField);
  EXPECT_EQ(LineDescription(SubjectField, subjects.lines[0]), "Subject \"harbour\"");
  EXPECT_EQ(LineDescription(SubjectField, subjects.lines[1]), "no Subject");
  const ValueTally dates = Tally_Field_Values(DateField);
  EXPECT_EQ(LineDescription(DateField, dates.lines[0]), "Date in 1990");
  EXPECT_EQ(LineDescription(DateField, dates.lines[2]), "no Date");
  const ValueTally values = Tally_Field_Values(ValueField);
  EXPECT_EQ(LineDescription(ValueField, values.lines[0]), "Value $10.00 to $99.99");
  EXPECT_EQ(LineDescription(ValueField, values.lines[2]), "no Value");

  const struct {
    int64_t cents;
    const char* text;
  } amounts[] = {{0, "$0.00"}, {5, "$0.05"}, {1250, "$12.50"}, {123456789, "$1,234,567.89"}, {-300, "-$3.00"}};
  for (const auto& a : amounts) EXPECT_EQ(DollarText(a.cents), a.text) << a.cents;
}

}  // namespace
