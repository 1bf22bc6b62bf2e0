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

  // Locate Search in field f with the key typed (Enter).
  uint16_t Search(int f, std::string_view key) {
    for (int i = 1; i < f; ++i) Type({"Down"});
    Type({"Enter"});
    console.Type(key);
    Type({"Enter"});
    const uint16_t n = Locate_Search();
    EXPECT_EQ(console.KeysLeft(), 0u);
    return n;
  }
};

TEST_F(LocatingTest, SearchAndNextFindTheMatchesInAnyCase) {
  EXPECT_EQ(Search(2, "sunset"), 1);
  EXPECT_EQ(Locate_Next(), 3);
}

// A locate that finds nothing says so and keeps the current card: it never
// leads past the last card, where leaving the empty card would make one.
TEST_F(LocatingTest, ALocateThatFindsNothingSaysSoAndKeepsTheCurrentCard) {
  currentCard = 4;
  console.keepScreens = true;
  EXPECT_EQ(Search(2, "sunset"), 1);
  EXPECT_EQ(Locate_Next(), 3);
  Type({"Space", "Space"});
  EXPECT_EQ(Locate_Next(), 4);
  // Next again looks from the same place, so it finds a card added since.
  EXPECT_EQ(Locate_Next(), 4);
  EXPECT_EQ(CardCount(), 5u);
  WriteCard(5, Card({.subject = "sunset again"}));
  EXPECT_EQ(Locate_Next(), 5);

  Type({"Down", "Enter", "gull", "Enter", "Space"});
  EXPECT_EQ(Locate_Search(), 4);
  OpenCards({Card("full"), Card("fuller")});
  currentCard = 1;
  Type({"Space", "Space"});
  EXPECT_EQ(Locate_Blank(), 1);
  EXPECT_EQ(Locate_Next(), 1);
  // Each message waited for its key (a message shown twice running counts once).
  EXPECT_EQ(console.KeysLeft(), 0u);
  EXPECT_EQ(CardCount(), 2u);
  EXPECT_EQ(MessagesShown(), (std::vector<std::string>{
                                 "No card after card 3 holds SUNSET in Subject",
                                 "No card holds GULL in Subject",
                                 "No card is blank",
                             }));
}

TEST_F(LocatingTest, TheKeyIsOfferedAgainInCapitals) {
  Search(2, "sunset");
  // Enter on the offered key searches for it again.
  Type({"Down", "Enter", "Enter"});
  EXPECT_EQ(Locate_Search(), 1);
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
  EXPECT_EQ(Locate_Next(), 0);  // nothing located yet
  EXPECT_EQ(Locate_Blank(), 2);
  WriteCard(4, Card({.blank = true}));
  EXPECT_EQ(Locate_Next(), 4);
}

TEST_F(LocatingTest, AnEmptyKeyFindsTheFirstCardWithText) {
  EXPECT_EQ(Find_Text(1, 1, ""), 1);
  EXPECT_EQ(Find_Text(2, 1, ""), 3);
}

}  // namespace
