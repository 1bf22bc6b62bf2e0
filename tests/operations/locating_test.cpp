// Locating: text search in a field, blank search, Next, and the locate memory.
#include <string>
#include <vector>

#include "card_ops_fixture.h"
#include "fields/value_prompts.h"
#include "operations/field_search.h"
#include "operations/locating.h"
#include "screen_checks.h"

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

  // Locate Search in field f (AllFields: in all of them) with the key typed
  // (Enter); its closing line in `closing`.
  uint16_t Search(int f, std::string_view key) {
    for (int i = 0; i < f; ++i) Type({"Down"});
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
  EXPECT_EQ(closing, "Card 1 holds \"sunset\" in Subject");
  EXPECT_EQ(Located(Locate_Next), 3);
  EXPECT_EQ(closing, "Card 3 holds \"sunset\" in Subject");
}

// A locate that finds nothing says so and keeps the current card: it never
// leads past the last card, where leaving the empty card would make one.
TEST_F(LocatingTest, ALocateThatFindsNothingSaysSoAndKeepsTheCurrentCard) {
  currentCard = 4;
  EXPECT_EQ(Search(2, "sunset"), 1);
  EXPECT_EQ(Located(Locate_Next), 3);
  EXPECT_EQ(Located(Locate_Next), 4);
  EXPECT_EQ(closing, "No card after card 3 holds \"sunset\" in Subject");
  // Next again looks from the same place, so it finds a card added since.
  EXPECT_EQ(Located(Locate_Next), 4);
  EXPECT_EQ(CardCount(), 5u);
  WriteCard(5, Card({.subject = "sunset again"}));
  EXPECT_EQ(Located(Locate_Next), 5);

  EXPECT_EQ(Search(2, "gull"), 4);
  EXPECT_EQ(closing, "No card holds \"gull\" in Subject");
  // A key of other letters is named in them: ü and é are no highlight switches.
  EXPECT_EQ(Search(2, "M\x81hle caf\x82"), 4);  // typed in code page 437
  EXPECT_EQ(closing, "No card holds \"M\xc3\xbchle caf\xc3\xa9\" in Subject");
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

TEST_F(LocatingTest, TheKeyIsOfferedAgainAsTyped) {
  Search(2, "Sunset");
  // Enter on the offered key searches for it again.
  Type({"Down", "Down", "Enter", "Enter"});
  EXPECT_EQ(Located(Locate_Search), 1);
  // The prompt offers it as it was typed (read while the prompt waits for a key).
  Type({"Down", "Down", "Enter"});
  EXPECT_THROW(Locate_Search(), platform::KeysExhausted);
  EXPECT_NE(RowText(10).find("Search Key:Sunset"), std::string::npos) << RowText(10);
}

// In all fields the closing line names the first field that holds the key,
// Next goes on in all fields, and the edit that follows starts in that field.
TEST_F(LocatingTest, AllFieldsFindsTheFirstFieldThatHoldsTheKey) {
  OpenCards({Card({.title = "Quay", .subject = "boats"}), Card({.title = "Sunset", .subject = "bay"}),
             Card({.title = "Dusk", .description = "sunset and boats"})});
  EXPECT_EQ(Search(AllFields, "boats"), 0);
  EXPECT_EQ(closing, "Card 0 holds \"boats\" in Subject (all fields searched)");
  EXPECT_EQ(TakeLocatedField(0), 2);
  EXPECT_EQ(TakeLocatedField(0), 0) << "taken once";
  EXPECT_EQ(Located(Locate_Next), 2);
  EXPECT_EQ(closing, "Card 2 holds \"boats\" in Description (all fields searched)");
  EXPECT_EQ(TakeLocatedField(1), 0) << "not the card found";
  EXPECT_EQ(TakeLocatedField(2), 3);
  EXPECT_EQ(Search(AllFields, "/^sun/"), 1);
  EXPECT_EQ(closing, "Card 1 matches /^sun/ in Title (all fields searched)");
  EXPECT_EQ(Located(Locate_Next), 2);
  EXPECT_EQ(closing, "Card 2 matches /^sun/ in Description (all fields searched)");
  currentCard = 1;
  EXPECT_EQ(Located(Locate_Next), 1);
  EXPECT_EQ(closing, "No card after card 2 matches /^sun/ in any field");
}

// A pattern that does not compile is refused under its box with the
// library's message and the offset; the key is offered again as typed.
TEST_F(LocatingTest, APatternThatDoesNotCompileIsRefusedAndOfferedAgain) {
  console.keepScreens = true;
  Type({"Enter", "/sun(set/", "Enter", "Space"});
  // Corrected at its end.
  Type({"End", "BS", ")/", "Enter"});
  EXPECT_EQ(Located(Locate_Search), 1);
  EXPECT_EQ(closing, "Card 1 matches /sun(set)/ in Subject (all fields searched)");
  bool refused = false;
  for (const auto& screen : console.screens)
    refused =
        refused || RowOf(screen, 11).find("Pattern error at offset 7: missing closing parenthesis - press any key") !=
                       std::string::npos;
  EXPECT_TRUE(refused);

  // Esc at the key offered again gives the search up.
  Type({"Enter", "/(/", "Enter", "Space", "Esc"});
  EXPECT_EQ(Located(Locate_Search), 0);
}

// A pattern that backtracks without end is stopped, and so is a search with
// Esc typed ahead of it: the current card stays.
TEST_F(LocatingTest, ARunawayPatternOrEscStopsTheSearch) {
  OpenCards({Card({.title = "fine"}), Card({.title = std::string(30, 'a') + "!"}), Card({.title = "aaa"})});
  currentCard = 2;
  EXPECT_EQ(Search(1, "/(a+)+$/"), 2);
  EXPECT_EQ(closing, "The pattern /(a+)+$/ ran past its match limit on card 1 in Title; the current card stays");
  // Found before the card it would run away on.
  EXPECT_EQ(Search(1, "/^f(a+)*/"), 0);

  Type({"Enter", "fine", "Enter"});
  console.typeAhead = true;
  Type({"Esc"});
  EXPECT_EQ(Located(Locate_Search), 2);
  EXPECT_EQ(closing, "The search was stopped with Esc; the current card stays");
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
  EXPECT_EQ(console.KeysLeft(), 0u) << "Esc left the prompt";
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
