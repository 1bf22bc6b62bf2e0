// Locating: text search in a field, blank search, Next, and the locate memory.
#include <string>
#include <vector>

#include "card_ops_fixture.h"
#include "fields/value_prompts.h"
#include "operations/locating.h"

namespace {

class LocatingTest : public CardOpsTest {
 protected:
  void StartUnits() override {
    CardOpsTest::StartUnits();
    PickListStartUp();
    LocatingStartUp();
  }
  void SetUp() override {
    CardOpsTest::SetUp();
    OpenCards({
        Card({.title = "Harbour", .subject = "boats"}),
        Card({.title = "Evening", .subject = "Sunset at sea"}),
        Card({.subject = "", .flagged = true, .blank = true}),  // only a flag: counts as blank
        Card({.title = "Dusk", .subject = "SUNSET"}),
        Card({.title = "Mill", .subject = "river"}),
    });
  }

  // Locate Search in field f with the key typed (Enter); its closing line
  // in `closing`.
  uint16_t Search(int f, std::string_view key) {
    for (int i = 1; i < f; ++i) Type({"Down"});
    Type({"Enter"});
    console.Type(key);
    Type({"Enter"});
    return Located(Locate_Search);
  }

  // Runs a locate as the main loop does: the number found, and its closing line.
  uint16_t Located(uint16_t (*locate)()) {
    uint16_t n = 0;
    closing = ClosingLineOf([&] { n = locate(); });
    EXPECT_EQ(console.KeysLeft(), 0u);
    return n;
  }

  std::string closing;
};

TEST_F(LocatingTest, SearchAndNextFindTheMatchesInAnyCase) {
  EXPECT_EQ(Search(2, "sunset"), 1);
  EXPECT_EQ(closing, "Card 1 holds \"SUNSET\" in Subject");
  EXPECT_EQ(Located(Locate_Next), 3);
  EXPECT_EQ(closing, "Card 3 holds \"SUNSET\" in Subject");
}

// A locate that finds nothing says so and keeps the current card: it never
// leads past the last card, where leaving the empty card would make one.
TEST_F(LocatingTest, ALocateThatFindsNothingSaysSoAndKeepsTheCurrentCard) {
  currentCard = 4;
  EXPECT_EQ(Search(2, "sunset"), 1);
  EXPECT_EQ(Located(Locate_Next), 3);
  EXPECT_EQ(Located(Locate_Next), 4);
  EXPECT_EQ(closing, "No card after card 3 holds \"SUNSET\" in Subject");
  // Next again looks from the same place, so it finds a card added since.
  EXPECT_EQ(Located(Locate_Next), 4);
  EXPECT_EQ(CardCount(), 5u);
  WriteCard(5, Card({.subject = "sunset again"}));
  EXPECT_EQ(Located(Locate_Next), 5);

  EXPECT_EQ(Search(2, "gull"), 4);
  EXPECT_EQ(closing, "No card holds \"GULL\" in Subject");
  OpenCards({Card("full"), Card("fuller")});
  currentCard = 1;
  EXPECT_EQ(Located(Locate_Blank), 1);
  EXPECT_EQ(closing, "No card is blank");
  EXPECT_EQ(Located(Locate_Next), 1);
  EXPECT_EQ(closing, "No card is blank");
  EXPECT_EQ(CardCount(), 2u);

  // Run on its own, a locate shows its line at once and waits for a key.
  console.keepScreens = true;
  Type({"Space"});
  EXPECT_EQ(Locate_Blank(), 1);
  EXPECT_EQ(console.KeysLeft(), 0u);
  EXPECT_EQ(MessagesShown(), std::vector<std::string>{"No card is blank"});
}

TEST_F(LocatingTest, TheKeyIsOfferedAgainInCapitals) {
  Search(2, "sunset");
  // Enter on the offered key searches for it again.
  Type({"Down", "Enter", "Enter"});
  EXPECT_EQ(Located(Locate_Search), 1);
  // The prompt offers it in capitals (read while the prompt waits for a key).
  Type({"Down", "Enter"});
  EXPECT_THROW(Locate_Search(), platform::KeysExhausted);
  EXPECT_NE(RowText(10).find("Search Key:SUNSET"), std::string::npos) << RowText(10);
}

TEST_F(LocatingTest, ALongKeyIsCutToSixtyCharacters) {
  OpenCards({Card({.title = std::string(40, 'a')}), Card({.subject = std::string(60, 'b')})});
  const std::string key70(70, 'b');
  EXPECT_EQ(Find_Text(0, 2, key70), 1);
  EXPECT_EQ(Find_Text(0, 2, std::string(61, 'b')), 1);
}

TEST_F(LocatingTest, EscInTheFieldListOrThePromptGivesTheFirstCard) {
  Type({"Esc"});
  EXPECT_EQ(Locate_Search(), 0);
  Type({"Down", "Down", "Down", "Enter", "Esc"});
  EXPECT_EQ(Locate_Search(), 0);
  EXPECT_EQ(LastReadKey, 27);
}

TEST_F(LocatingTest, BlankAndNextContinueFromTheLastCardFound) {
  EXPECT_EQ(Located(Locate_Next), 0);  // nothing located yet
  EXPECT_EQ(closing, "Nothing was located yet: Next goes on from Locate Search or Blank");
  EXPECT_EQ(Located(Locate_Blank), 2);
  EXPECT_EQ(closing, "Card 2 is blank");
  WriteCard(4, Card({.blank = true}));
  EXPECT_EQ(Located(Locate_Next), 4);
}

TEST_F(LocatingTest, AnEmptyKeyFindsTheFirstCardWithText) {
  EXPECT_EQ(Find_Text(1, 1, ""), 1);
  EXPECT_EQ(Find_Text(2, 1, ""), 3);
}

}  // namespace
