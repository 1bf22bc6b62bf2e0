// Count Values: the values of a field with their counts, under the counts of
// the file, in a list that scrolls; Enter flags the cards of a line.
#include "operations/value_counts.h"

#include <filesystem>
#include <string>
#include <vector>

#include "card_ops_fixture.h"
#include "core/card_store.h"
#include "screen/text_utils.h"

namespace {

constexpr int ListRow = 6;  // the first line of the list

class ValueCountsTest : public CardOpsTest {
 protected:
  void SetUp() override {
    CardOpsTest::SetUp();
    console.keepScreens = true;
  }
  // Five cards: three of one subject in two spellings, two flagged of which
  // one is of that subject, and a blank one.
  static std::vector<CardRecord> FiveCards() {
    return {Card({.title = "a", .subject = "Harbour", .value = 20, .flagged = true}),
            Card({.title = "b", .subject = "Mill", .value = 5.25}),
            Card({.title = "c", .subject = "harbour"}),
            Card({.title = "d", .subject = "Harbour"}),
            Card({.title = "e", .subject = "Bridge", .value = 100, .flagged = true}),
            Card({.blank = true})};
  }
  std::string Run(std::initializer_list<std::string_view> keys) { return RunOverKeys(Count_Values, keys); }
  // The rows of the screen the last key was read on, trimmed.
  std::string Shown(int row) const {
    return TrimChar('B', ' ', RowOf(console.screens.at(console.screens.size() - 1), row, 3, 78));
  }
};

TEST_F(ValueCountsTest, TheListShowsTheValuesUnderTheCountsOfTheFile) {
  OpenCards(FiveCards());
  EXPECT_EQ(Run({"Down", "Enter", "Esc"}), "");
  EXPECT_NE(RowOf(console.screens.back(), 2).find(" Subject: 3 values "), std::string::npos);
  EXPECT_EQ(Shown(3), "6 cards: 1 blank, 2 flagged");
  EXPECT_EQ(Shown(4), "Value $125.25 in all, $120.00 of the flagged cards");
  EXPECT_EQ(Shown(ListRow), "3  Harbour");
  EXPECT_EQ(Shown(ListRow + 1), "1  Bridge");
  EXPECT_EQ(Shown(ListRow + 2), "1  Mill");
  EXPECT_EQ(Shown(ListRow + 3), "");
  EXPECT_EQ(CardsOnFile(), FiveCards()) << "Esc changed the cards";
}

TEST_F(ValueCountsTest, EnterFlagsTheCardsOfTheLineAskingFirstAboutTheOthers) {
  const struct {
    const char* what;
    std::initializer_list<std::string_view> keys;
    std::string closingLine;
    std::vector<int> flagged;
  } cases[] = {
      {"Y unflags the others",
       {"Down", "Enter", "Enter", "y"},
       "Flagged 3 of 6 cards (Subject \"Harbour\"); unflagged 1 other card",
       {0, 2, 3}},
      {"N keeps them", {"Down", "Enter", "Enter", "n"}, "Flagged 3 of 6 cards (Subject \"Harbour\")", {0, 2, 3, 4}},
      {"Esc to the question goes back to the list",
       {"Down", "Enter", "Enter", "Esc", "Down", "Down", "Enter", "y"},
       "Flagged 1 of 6 cards (Subject \"Mill\"); unflagged 2 other cards",
       {1}},
      {"by ranges of Value",
       {"Down", "Down", "Down", "Down", "Down", "Enter", "End", "Enter", "n"},
       "Flagged 1 of 6 cards (Value $100.00 to $999.99)",
       {0, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OpenCards(FiveCards());
    console.screens.clear();
    EXPECT_EQ(Run(c.keys), c.closingLine);
    EXPECT_EQ(FlaggedNumbers(CardsOnFile()), c.flagged);
    // Only flags changed.
    const std::vector<CardRecord> now = CardsOnFile(), was = FiveCards();
    for (size_t i = 0; i < now.size(); ++i) {
      CardRecord a = now[i], b = was[i];
      ClearCardFlag(a);
      ClearCardFlag(b);
      EXPECT_EQ(a, b) << i;
    }
  }
  EXPECT_FALSE(std::filesystem::exists(tempDir / "CARDS.VQD~"));
}

TEST_F(ValueCountsTest, TheQuestionNamesTheOtherFlaggedCardsAndComesOnlyWhenThereAreSome) {
  OpenCards(FiveCards());
  Run({"Down", "Enter", "Enter", "n"});
  EXPECT_TRUE(MessageShown("Unflag the 1 other flagged card first? (Y/N)")) << testing::PrintToString(MessagesShown());
  // Only cards of the line flagged: nothing to ask.
  std::vector<CardRecord> cards = FiveCards();
  ClearCardFlag(cards[4]);
  OpenCards(cards);
  EXPECT_EQ(Run({"Down", "Enter", "Enter"}), "Flagged 3 of 6 cards (Subject \"Harbour\")");
  EXPECT_EQ(FlaggedNumbers(CardsOnFile()), (std::vector<int>{0, 2, 3}));
}

// Forty titles: the list scrolls, and the last one can be flagged.
TEST_F(ValueCountsTest, AListLongerThanTheWindowScrolls) {
  std::vector<CardRecord> cards = NumberedCards(40);
  cards.push_back(Card("Card 7"));
  OpenCards(cards);
  EXPECT_EQ(Run({"Enter", "End", "Enter"}), "Flagged 1 of 41 cards (Title \"Card 9\")");
  EXPECT_EQ(Shown(ListRow), "1  Card 30");
  EXPECT_EQ(Shown(ListRow + 14), "1  Card 9");
  EXPECT_EQ(FlaggedNumbers(CardsOnFile()), std::vector<int>{9});
  EXPECT_EQ(Run({"Enter", "Enter", "y"}), "Flagged 2 of 41 cards (Title \"Card 7\"); unflagged 1 other card");
}

TEST_F(ValueCountsTest, AReadOnlyFileShowsItsValuesButNoFlagIsChanged) {
  OpenCards(FiveCards());
  CloseStore();
  namespace fs = std::filesystem;
  fs::permissions(CardFilePath(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  AsOrdinaryUser(tempDir, [&] {
    OpenStore(CardFilePath());
    ASSERT_TRUE(IsStoreReadOnly());
    EXPECT_EQ(Run({"Down", "Enter", "Enter"}), "CARDS.VQD is read only; no card was flagged");
    EXPECT_EQ(Shown(ListRow), "3  Harbour");
    EXPECT_EQ(CardsOnFile(), FiveCards());
    CloseStore();
  });
}

TEST_F(ValueCountsTest, NothingToCount) {
  OpenCards({});
  EXPECT_EQ(Run({}), "There are no cards to count");
  OpenCards({Card({.blank = true}), Card({.blank = true})});
  EXPECT_EQ(Run({"Enter"}), "Every card is blank; there are no values to count");
  OpenCards(FiveCards());
  EXPECT_EQ(Run({"Esc"}), "");
}

}  // namespace
