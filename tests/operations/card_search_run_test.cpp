// A search over thousands of cards, shared among threads, ends as one card
// by card would: the same cards found, the first one first, and a pattern
// that runs away named at the first card it runs away on.
#include "operations/card_search_run.h"

#include <random>
#include <string>
#include <vector>

#include "card_ops_fixture.h"

namespace {

class CardSearchRunTest : public CardOpsTest {
 protected:
  void SetUp() override {
    CardOpsTest::SetUp();
    std::mt19937 gen(5);
    const char* const words[] = {"harbour", "sunset", "mill", "quay", "dusk", "bay"};
    for (int i = 0; i < 3000; ++i)
      cards.push_back(Card({.title = words[gen() % 6], .subject = gen() % 40 == 0 ? "sunset" : "river"}));
  }
  static CardSearch Ready(int field, const std::string& key) {
    CardSearch search{field, key, false};
    PatternProblem problem;
    EXPECT_TRUE(PrepareCardSearch(search, problem));
    return search;
  }
  std::vector<CardRecord> cards;
};

TEST_F(CardSearchRunTest, FindsWhatACardByCardSearchFinds) {
  OpenCards(cards);
  for (const auto& [field, key] : std::vector<std::pair<int, std::string>>{
           {2, "sunset"}, {AllFields, "sunset"}, {AllFields, "/^(quay|dusk)$/"}, {1, "nowhere"}}) {
    SCOPED_TRACE(key);
    const CardSearch search = Ready(field, key);
    SearchScratch scratch(search);
    std::vector<uint8_t> expected;
    for (const CardRecord& c : cards) expected.push_back(SearchCard(search, scratch, c).match == PatternMatch::Yes);
    std::vector<uint8_t> matched;
    EXPECT_EQ(FindEveryCard(search, matched, nullptr).end, SearchRun::Finished);
    EXPECT_EQ(matched, expected);
    for (uint32_t from : {0u, 1u, 700u, 2999u, 3000u}) {
      uint32_t first = from;
      while (first < expected.size() && !expected[first]) ++first;
      const SearchRun run = FindFirstCard(search, from);
      EXPECT_EQ(run.end, SearchRun::Finished);
      EXPECT_EQ(run.card, first) << "from " << from;
    }
  }
}

TEST_F(CardSearchRunTest, ARunawayPatternIsNamedAtTheFirstCardItRunsAwayOn) {
  const std::string runaway = std::string(30, 'a') + "!";
  cards[2500] = Card({.title = "quay", .subject = runaway});
  cards[1000] = Card({.title = "dusk", .description = runaway});
  OpenCards(cards);
  const CardSearch search = Ready(AllFields, "/^(a+)+$/");
  std::vector<uint8_t> matched;
  const SearchRun every = FindEveryCard(search, matched, nullptr);
  EXPECT_EQ(every.end, SearchRun::TooLong);
  EXPECT_EQ(every.card, 1000u);
  EXPECT_EQ(every.field, 3);
  EXPECT_EQ(matched, std::vector<uint8_t>(cards.size(), 0));

  const SearchRun later = FindFirstCard(search, 1001);
  EXPECT_EQ(later.end, SearchRun::TooLong);
  EXPECT_EQ(later.card, 2500u);
  EXPECT_EQ(later.field, 2);
  // A card found before it is found.
  cards[1700] = Card({.title = "aaaa"});
  OpenCards(cards);
  const SearchRun found = FindFirstCard(search, 1001);
  EXPECT_EQ(found.end, SearchRun::Finished);
  EXPECT_EQ(found.card, 1700u);
  EXPECT_EQ(found.field, 1);
}

}  // namespace
