// Flagging: search in a field, by stamp date, the current card, all off and
// all inverted. Each case checks the card file itself: only flags may change.
#include <string>
#include <vector>

#include "card_ops_fixture.h"
#include "core/card_store.h"
#include "operations/field_search.h"
#include "operations/flagging.h"
#include "screen_checks.h"
#include "support/dates.h"

namespace {

JulianDay Day(const char* text) { return DateTextToDay(text, 2); }

class FlaggingTest : public CardOpsTest {
 protected:
  // Flag_Search picks its field from a list, so the pick list must be started on top of the base
  // units.
  void StartUnits() override {
    CardOpsTest::StartUnits();
    PickListStartUp();
  }
  void SetUp() override {
    CardOpsTest::SetUp();
    // The cards are chosen so that each search separates them: "sunset" stands in different
    // capitals in the subjects of cards 0 and 2 and the titles of 0 and 1, and three values end in
    // .50. Card 3 has no text and is flagged from the start, which shows whether a command keeps
    // old flags.
    original = {
        Card({.title = "Sunset over the bay", .subject = "sunset", .value = 12.50, .date = Day("12/25/1989")}),
        Card({.title = "SUNSET", .subject = "beach", .value = 3.00, .date = Day("01/05/1990")}),
        Card({.title = "Harbour", .subject = "SunSet glow", .value = 0.50, .date = Day("06/01/1989")}),
        Card({.value = 1.25, .flagged = true}),
        Card({.title = "Mill", .subject = "river", .value = 7.50, .date = Day("03/03/1988")}),
    };
    OpenCards(original);
  }

  // Keys that pick field f (AllFields: all of them) in the field list,
  // which starts on all fields.
  void PickField(int f) {
    for (int i = 0; i < f; ++i) Type({"Down"});
    Type({"Enter"});
  }

  // Every card still holds its own contents; only the flag word may differ.
  void ExpectOnlyFlagsChanged(const std::vector<CardRecord>& now) {
    // The loop indexes both vectors by the same number, so the sizes must agree first. A failed
    // ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_EQ(now.size(), original.size());
    for (size_t i = 0; i < now.size(); ++i) {
      CardRecord a = now[i], b = original[i];
      // Both bytes of the flag word are cleared in the two copies, so the comparison covers the
      // rest of the record. What the flags should be is for the caller to check.
      a.bytes[FlagsOffset] = b.bytes[FlagsOffset] = 0;
      a.bytes[FlagsOffset + 1] = b.bytes[FlagsOffset + 1] = 0;
      EXPECT_EQ(a, b) << "card " << i << " changed beyond its flag";
    }
  }

  // The cards as last written by OpenCards, and the standard ExpectOnlyFlagsChanged compares with.
  // A test that changes them must open the file again, or the two no longer match.
  std::vector<CardRecord> original;
};

struct SearchCase {
  const char* what;
  int field;
  const char* key;
  bool caseSensitive;
  std::vector<int> flagged;  // card 3 was flagged before and keeps its flag
  const char* closing;
};

TEST_F(FlaggingTest, SearchWithoutAskingFlagsTheMatchesAndKeepsOtherFlags) {
  const SearchCase cases[] = {
      {"dates in 1989", 8, "1989", false, {0, 2, 3}, "Flagged 2 of 5 cards (Date holds \"1989\")"},
      {"values with 50 cents", 6, ".50", false, {0, 2, 3, 4}, "Flagged 3 of 5 cards (Value holds \".50\")"},
      {"small letters match any case",
       2,
       "sunset",
       false,
       {0, 2, 3},
       "Flagged 2 of 5 cards (Subject holds \"sunset\")"},
      {"case-sensitive small letters",
       2,
       "sunset",
       true,
       {0, 3},
       "Flagged 1 of 5 cards (Subject holds \"sunset\", matching case)"},
      {"case-sensitive capitals",
       1,
       "SUNSET",
       true,
       {1, 3},
       "Flagged 1 of 5 cards (Title holds \"SUNSET\", matching case)"},
      {"empty text: every card with a title",
       1,
       "",
       false,
       {0, 1, 2, 3, 4},
       "Flagged 4 of 5 cards (Title holds any text)"},
      {"empty text in the Date field: every card",
       8,
       "",
       false,
       {0, 1, 2, 3, 4},
       "Flagged 5 of 5 cards (Date holds any text)"},
      {"no match", 2, "volcano", false, {3}, "No card holds \"volcano\" in Subject; no card was flagged"},
      {"all fields", AllFields, "sunset", false, {0, 1, 2, 3}, "Flagged 3 of 5 cards (any field holds \"sunset\")"},
      {"all fields, by the Value's text",
       AllFields,
       "1.25",
       false,
       {3},
       "Flagged 1 of 5 cards (any field holds \"1.25\")"},
      {"all fields, no match",
       AllFields,
       "volcano",
       false,
       {3},
       "No card holds \"volcano\" in any field; no card was flagged"},
      {"a pattern", 2, "/^sun/", false, {0, 2, 3}, "Flagged 2 of 5 cards (Subject matches /^sun/)"},
      {"a case-sensitive pattern",
       1,
       "/^SUN/",
       true,
       {1, 3},
       "Flagged 1 of 5 cards (Title matches /^SUN/, matching case)"},
      {"a pattern in all fields",
       AllFields,
       "/river|beach/",
       false,
       {1, 3, 4},
       "Flagged 2 of 5 cards (any field matches /river|beach/)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OpenCards(original);
    PickField(c.field);
    Type({c.key, "Enter", c.caseSensitive ? "y" : "n", "n", "n", "Space"});
    EXPECT_EQ(ClosingLineOf(Flag_Search), c.closing);
    EXPECT_EQ(console.KeysLeft(), 0u);
    const auto now = CardsOnFile();
    EXPECT_EQ(FlaggedNumbers(now), c.flagged);
    ExpectOnlyFlagsChanged(now);
  }
}

TEST_F(FlaggingTest, SearchAskingFlagsOnlyTheConfirmedMatches) {
  PickField(2);
  // Matches are cards 0 and 2: no (Esc) to the first, yes to the second.
  Type({"sunset", "Enter", "n", "y", "n", "Space", "Esc", "Enter"});
  EXPECT_EQ(ClosingLineOf(Flag_Search), "Flagged 1 of 5 cards (Subject holds \"sunset\")");
  EXPECT_EQ(console.KeysLeft(), 0u);
  EXPECT_EQ(FlaggedNumbers(CardsOnFile()), (std::vector<int>{2, 3}));
}

TEST_F(FlaggingTest, SearchClearingFirstWithoutMatchLeavesNoFlag) {
  PickField(1);
  Type({"volcano", "Enter", "n", "n", "y", "Space"});
  ClosingLineOf(Flag_Search);
  EXPECT_TRUE(FlaggedNumbers(CardsOnFile()).empty());
  ExpectOnlyFlagsChanged(CardsOnFile());
}

TEST_F(FlaggingTest, EscAtTheFieldListOrAnyQuestionChangesNothing) {
  // Each of the first four scripts gets one step further before Esc: the field list, then the
  // three questions in turn. A cancel at the last question must still leave card 3 flagged, since
  // the whole file is compared.
  const std::vector<std::vector<std::string_view>> scripts = {
      {"Esc"},
      {"Enter", "sunset", "Enter", "Esc"},
      {"Enter", "sunset", "Enter", "n", "Esc"},
      {"Enter", "sunset", "Enter", "n", "n", "Esc"},
      // Keys other than Y, N and Esc are passed over at a question.
      {"Enter", "sunset", "Enter", "x", "Enter", "Esc"},
  };
  const std::string before = ReadFileBytes(CardFilePath());
  for (const auto& script : scripts) {
    for (auto k : script) console.Type(k);
    Flag_Search();
    // No key left over shows that Esc was reached; a further question after it would have thrown
    // for want of a key.
    EXPECT_EQ(console.KeysLeft(), 0u);
    EXPECT_EQ(ReadFileBytes(CardFilePath()), before);
  }
}

// A pattern that does not compile is refused under the box and offered
// again; once refused, Esc in the box gives the search up.
TEST_F(FlaggingTest, APatternThatDoesNotCompileIsRefusedInItsBox) {
  console.keepScreens = true;
  PickField(2);
  Type({"/sun(/", "Enter", "Space", "BS", "BS", "/", "Enter", "n", "n", "n", "Space"});
  EXPECT_EQ(ClosingLineOf(Flag_Search), "Flagged 2 of 5 cards (Subject matches /sun/)");
  EXPECT_EQ(console.KeysLeft(), 0u);
  bool refused = false;
  for (const auto& screen : console.screens)
    refused = refused ||
              RowOf(screen, 12).find("Pattern error at offset 4: missing closing parenthesis") != std::string::npos;
  EXPECT_TRUE(refused);

  OpenCards(original);
  PickField(2);
  Type({"/(/", "Enter", "Space", "Esc"});
  EXPECT_EQ(ClosingLineOf(Flag_Search), "");
  EXPECT_EQ(console.KeysLeft(), 0u);
  EXPECT_EQ(CardsOnFile(), original);
}

// A search a pattern runs away in, or one stopped with Esc, leaves every
// flag as it was, even when the flags were to be cleared first.
TEST_F(FlaggingTest, ARunawayPatternOrEscChangesNoFlag) {
  original[4] = Card({.title = std::string(30, 'a') + "!"});
  OpenCards(original);
  PickField(1);
  Type({"/(a+)+$/", "Enter", "n", "n", "y", "Space"});
  EXPECT_EQ(ClosingLineOf(Flag_Search),
            "The pattern /(a+)+$/ ran past its match limit on card 4 in Title; no flag was changed");
  EXPECT_EQ(CardsOnFile(), original);

  PickField(AllFields);
  Type({"sunset", "Enter", "n", "n", "y", "Space"});
  console.typeAhead = true;
  Type({"Esc"});
  EXPECT_EQ(ClosingLineOf(Flag_Search), "The search was stopped with Esc; no flag was changed");
  EXPECT_EQ(console.KeysLeft(), 0u);
  EXPECT_EQ(CardsOnFile(), original);
}

TEST_F(FlaggingTest, SearchVisitsEveryCardOfALargeFileAndKeepsItsLength) {
  auto cards = NumberedCards(300);
  cards[299] = Card({.title = "the last one"});
  OpenCards(cards);
  PickField(1);
  Type({"LAST", "Enter", "n", "n", "n", "Space"});
  EXPECT_EQ(ClosingLineOf(Flag_Search), "Flagged 1 of 300 cards (Title holds \"LAST\")");
  const auto now = CardsOnFile();
  ASSERT_EQ(now.size(), 300u);
  EXPECT_EQ(FlaggedNumbers(now), std::vector<int>{299});
}

class FlagByDateTest : public FlaggingTest {
 protected:
  void SetUp() override {
    FlaggingTest::SetUp();
    original = {Card({.title = "early", .stamp = Day("12/01/2026")}),
                Card({.title = "on the day", .stamp = Day("12/10/2026")}), Card({.title = "today", .stamp = Today()})};
    OpenCards(original);
  }
};

TEST_F(FlagByDateTest, OlderAndYoungerCompareTheStampAndBothIncludeTheDay) {
  struct Case {
    const char* what;
    void (*command)();
    std::vector<std::string_view> keys;
    std::vector<int> flagged;
    std::string closing;
  };
  const std::string today = DayToDateText(Today(), 2);
  const Case cases[] = {
      {"older than the day",
       Flag_Older_Than,
       {"12/10/2026", "Enter"},
       {0, 1},
       "Flagged 2 of 3 cards made on or before 12/10/2026"},
      {"younger than the day",
       Flag_Younger_Than,
       {"12/10/2026", "Enter"},
       {1, 2},
       "Flagged 2 of 3 cards made on or after 12/10/2026"},
      {"older than today (offered)",
       Flag_Older_Than,
       {"Enter"},
       {0, 1, 2},
       "Flagged 3 of 3 cards made on or before " + today},
      {"younger than today (offered)",
       Flag_Younger_Than,
       {"Enter"},
       {2},
       "Flagged 1 of 3 cards made on or after " + today},
      {"digits alone are a date",
       Flag_Older_Than,
       {"12012026", "Enter"},
       {0},
       "Flagged 1 of 3 cards made on or before 12/01/2026"},
      // A date none was made by: the line says what the command compares.
      {"older than a day before every card",
       Flag_Older_Than,
       {"01/01/1990", "Enter"},
       {},
       "No card was made on or before 01/01/1990; Flag Older than looks at the day a card was made, not its Date"},
      {"younger than a day after every card",
       Flag_Younger_Than,
       {"01/01/2070", "Enter"},
       {},
       "No card was made on or after 01/01/2070; Flag Younger than looks at the day a card was made, not its Date"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OpenCards(original);
    for (auto k : c.keys) console.Type(k);
    EXPECT_EQ(ClosingLineOf(c.command), c.closing);
    EXPECT_EQ(console.KeysLeft(), 0u);
    const auto now = CardsOnFile();
    EXPECT_EQ(FlaggedNumbers(now), c.flagged);
    ExpectOnlyFlagsChanged(now);
  }
}

TEST_F(FlagByDateTest, AnInvalidDateIsAskedAgainAndEscCancels) {
  // Month 13 is refused with the format message (a key removes it) and asked
  // again; Esc then gives the command up instead of flagging anything.
  Type({"13/01/2026", "Enter", "Space", "Esc"});
  Flag_Older_Than();
  EXPECT_EQ(console.KeysLeft(), 0u);
  EXPECT_TRUE(FlaggedNumbers(CardsOnFile()).empty());

  Type({"13/01/2026", "Enter", "Space", "12/01/2026", "Enter"});
  ClosingLineOf(Flag_Younger_Than);
  EXPECT_EQ(FlaggedNumbers(CardsOnFile()), (std::vector<int>{0, 1, 2}));
}

TEST_F(FlagByDateTest, EscAtTheDatePromptFlagsNothing) {
  for (auto command : {Flag_Older_Than, Flag_Younger_Than}) {
    Type({"Esc"});
    command();
    EXPECT_EQ(CardsOnFile(), original);
  }
}

TEST_F(FlaggingTest, CurrentFlagsAnExistingCardOnly) {
  currentCard = 1;
  EXPECT_EQ(ClosingLineOf(Flag_Current), "Flagged card 1");
  EXPECT_EQ(FlaggedNumbers(CardsOnFile()), (std::vector<int>{1, 3}));
  EXPECT_EQ(ClosingLineOf(Flag_Current), "Card 1 was flagged already");

  // The place of a new card: no card is added, nothing changes.
  const std::string before = ReadFileBytes(CardFilePath());
  for (uint16_t n : {uint16_t(5), uint16_t(9)}) {
    currentCard = n;
    EXPECT_EQ(ClosingLineOf(Flag_Current),
              "Card " + std::to_string(n) + " is the place of a new card; there is nothing to flag");
    EXPECT_EQ(ReadFileBytes(CardFilePath()), before);
  }
}

TEST_F(FlaggingTest, UnflagAllAndToggleAskFirst) {
  original[0].bytes[FlagsOffset] = 3;  // bit 1 is kept by a toggle, cleared by unflag
  OpenCards(original);

  Type({"n"});
  EXPECT_EQ(ClosingLineOf(Unflag_All), "");
  Type({"Esc"});
  EXPECT_EQ(ClosingLineOf(Toggle_Flags), "");
  EXPECT_EQ(CardsOnFile(), original);

  Type({"Enter"});
  EXPECT_EQ(ClosingLineOf(Toggle_Flags), "Toggled the flags of 5 cards: 3 are flagged now");
  auto now = CardsOnFile();
  EXPECT_EQ(FlaggedNumbers(now), (std::vector<int>{1, 2, 4}));
  EXPECT_EQ(now[0].bytes[FlagsOffset], 2);
  ExpectOnlyFlagsChanged(now);

  Type({"Enter"});
  EXPECT_EQ(ClosingLineOf(Unflag_All), "Unflagged 3 cards");
  now = CardsOnFile();
  EXPECT_TRUE(FlaggedNumbers(now).empty());
  EXPECT_EQ(now[0].bytes[FlagsOffset], 0);
  ExpectOnlyFlagsChanged(now);
}

}  // namespace
