// Blanking: cards keep their places but lose their contents, flag and stamp.
#include <cerrno>
#include <string>
#include <vector>

#include "card_ops_fixture.h"
#include "operations/blanking.h"
#include "operations/card_file_replacement.h"
#include "platform/file_replacement.h"

namespace {

class BlankingTest : public CardOpsTest {
 protected:
  // A card blanked today: zero bytes but for today's stamp.
  static CardRecord BlankToday() {
    CardRecord c;
    c.bytes[StampOffset] = static_cast<uint8_t>(Today() & 0xFF);
    c.bytes[StampOffset + 1] = static_cast<uint8_t>(Today() >> 8);
    return c;
  }

  // The numbers of the cards that were blanked today.
  static std::vector<int> BlankedNumbers(const std::vector<CardRecord>& cards) {
    std::vector<int> out;
    for (size_t i = 0; i < cards.size(); ++i)
      if (cards[i] == BlankToday()) out.push_back(static_cast<int>(i));
    return out;
  }
};

TEST_F(BlankingTest, RangeBlanksBothEndsInEitherOrderAndMayGrowTheFile) {
  struct Case {
    std::vector<std::string_view> keys;
    size_t cardsAfter;
    std::vector<int> blanked;
  };
  const Case cases[] = {
      // Blanking replaces the file, which ends with a closing line.
      {{"7", "Enter", "3", "Enter", "Space"}, 8, {3, 4, 5, 6, 7}},
      {{"0", "Enter", "9", "Enter", "Space"}, 10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {{"4", "Enter", "4", "Enter", "Space"}, 5, {4}},
      {{"Enter", "Enter", "Space"}, 5, {0, 1, 2, 3, 4}},  // the offered 0 to the last card
      {{"2", "Enter", "Esc"}, 5, {}},                     // cancelled
  };
  for (const auto& c : cases) {
    OpenCards(NumberedCards(5));
    for (auto k : c.keys) console.Type(k);
    Blank_Range();
    EXPECT_EQ(console.KeysLeft(), 0u);
    const auto now = CardsOnFile();
    EXPECT_EQ(now.size(), c.cardsAfter);
    EXPECT_EQ(BlankedNumbers(now), c.blanked);
    for (size_t i = 0; i < now.size() && i < 5; ++i)
      if (now[i] != BlankToday()) {
        EXPECT_EQ(Title(now[i]), "Card " + std::to_string(i));
      }
  }
}

TEST_F(BlankingTest, RangeNeverGrowsTheFilePastItsLargestSize) {
  OpenCards(NumberedCards(2));
  Type({"65530", "Enter", "65534", "Enter", "Space"});
  Blank_Range();
  EXPECT_EQ(CardsOnFile().size(), 65535u);
}

TEST_F(BlankingTest, AllFlaggedUnflaggedAndCurrent) {
  const std::vector<CardRecord> cards = {Card({.title = "a", .flagged = true}), Card({.title = "b"}),
                                         Card({.title = "c", .flagged = true}), Card({.title = "d"})};
  struct Case {
    void (*command)();
    std::vector<int> blanked;
  };
  const Case cases[] = {
      {Blank_All, {0, 1, 2, 3}},
      {Blank_Flagged, {0, 2}},
      {Blank_Unflagged, {1, 3}},
      {Blank_Current, {1}},
  };
  currentCard = 1;
  for (const auto& c : cases) {
    OpenCards(cards);
    Type({"Space"});
    c.command();
    EXPECT_EQ(console.KeysLeft(), 0u);
    const auto now = CardsOnFile();
    ASSERT_EQ(now.size(), 4u);
    EXPECT_EQ(BlankedNumbers(now), c.blanked);
    for (size_t i = 0; i < 4; ++i)
      if (now[i] != BlankToday()) {
        EXPECT_EQ(now[i], cards[i]);
      }
  }
}

TEST_F(BlankingTest, BlankingFlaggedTwiceChangesNothingMore) {
  OpenCards({Card({.title = "a", .flagged = true}), Card({.title = "b"})});
  Type({"Space"});
  Blank_Flagged();
  const std::string once = ReadFileBytes(CardFilePath());
  EXPECT_EQ(ClosingLineOf(Blank_Flagged), "No card is flagged; nothing was blanked");
  EXPECT_EQ(ReadFileBytes(CardFilePath()), once);
  EXPECT_EQ(console.KeysLeft(), 0u);
  // Unflagged on a file whose cards are all flagged changes nothing.
  OpenCards({Card({.title = "a", .flagged = true})});
  EXPECT_EQ(ClosingLineOf(Blank_Unflagged), "Every card is flagged; nothing was blanked");
  EXPECT_EQ(Title(CardsOnFile()[0]), "a");
  // Cards blanked today already are not blanked again.
  OpenCards({BlankToday(), BlankToday()});
  const std::string blank = ReadFileBytes(CardFilePath());
  EXPECT_EQ(ClosingLineOf(Blank_All), "The 2 cards were blank already; nothing was changed");
  currentCard = 1;
  EXPECT_EQ(ClosingLineOf(Blank_Current), "Card 1 was blank already");
  EXPECT_EQ(ReadFileBytes(CardFilePath()), blank);
}

TEST_F(BlankingTest, CurrentOnThePlaceOfANewCardAddsNoCard) {
  OpenCards(NumberedCards(3));
  currentCard = 3;
  EXPECT_EQ(ClosingLineOf(Blank_Current), "Card 3 is the place of a new card; there is nothing to blank");
  EXPECT_EQ(CardsOnFile(), NumberedCards(3));
}

}  // namespace

namespace {

TEST_F(BlankingTest, ARangeThatCannotGrowTheFileLeavesItAsItWas) {
  platform::SetReplacementFaultHook([](const char* step) { return std::string(step) == "written" ? ENOSPC : 0; });
  OpenCards(NumberedCards(5));
  Type({"3", "Enter", "9", "Enter"});
  // The full disk is told on one line, which waits for a key (not scripted).
  EXPECT_THROW(Blank_Range(), platform::KeysExhausted);
  EXPECT_NE(RowText(2).find("the disk is full; the old one is kept"), std::string::npos) << RowText(2);
  EXPECT_EQ(CardsOnFile(), NumberedCards(5));
  EXPECT_FALSE(TempFileExists());
}

}  // namespace
