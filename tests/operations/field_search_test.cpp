// The searches' test of a card: a table of searches against a few cards
// (plain keys, keys with accents, every case, all fields, each kind of field,
// case-sensitive keys, regular expressions), and the test on the card's own
// bytes against the rule written plainly, on random cards.
#include "operations/field_search.h"

#include <random>
#include <string>
#include <vector>

#include "card_ops_fixture.h"
#include "platform/cp437.h"
#include "screen/letter_folds.h"
#include "support/dates.h"

namespace {

std::string Cp437(std::string_view utf8) { return platform::Utf8ToCp437(utf8, '?'); }

class FieldSearchTest : public CardOpsTest {};

// The cards, their texts in UTF-8.
std::vector<CardRecord> Cards() {
  struct Text {
    int field;
    const char* utf8;
  };
  const std::vector<std::vector<Text>> texts = {
      {{1, "Blick auf München"}, {2, "Harbour at dusk"}, {5, "12/25 roll"}, {9, "Leica M6"}},
      {{1, "MUNCHEN HBF"}, {2, "Straße"}, {3, "Æsop's fables"}},
      {{1, "Munchen ohne Umlaut"}, {2, "sunset"}, {5, "neg 12/25"}, {10, "Ilford HP5"}},
      {{1, "Café Éclair"}, {2, "harbour"}, {4, "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa!"}, {11, "Fibre"}},
      {},  // Value 0 and no date: their texts are still there
  };
  const double values[] = {12.50, 0.50, 3, 7.25, 0};
  const JulianDay dates[] = {DateTextToDay("12/25/1989", 2), DateTextToDay("01/05/1990", 2), 0, 0, 0};
  std::vector<CardRecord> cards;
  for (size_t i = 0; i < texts.size(); ++i) {
    CardRecord card;
    for (const Text& t : texts[i]) PutFieldText(t.field, Cp437(t.utf8), card);
    PutFieldReal(6, values[i], card);
    PutFieldWord(8, dates[i], card);
    cards.push_back(card);
  }
  return cards;
}

struct Found {
  int card, field;
  bool operator==(const Found&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Found& f) { return o << "card " << f.card << " field " << f.field; }

TEST_F(FieldSearchTest, ATableOfSearchesFindsTheCardsAndFields) {
  constexpr int All = AllFields;
  struct Case {
    int field;
    const char* key;  // in UTF-8
    bool caseSensitive;
    std::vector<Found> found;
  } cases[] = {
      // Blind to case and accents; a letter typed with its accent finds that accent only.
      {1, "munchen", false, {{0, 1}, {1, 1}, {2, 1}}},
      {1, "MÜNCHEN", false, {{0, 1}}},
      {1, "münchen", false, {{0, 1}}},
      {1, "cafe eclair", false, {{3, 1}}},
      {1, "CAFÉ", false, {{3, 1}}},
      {1, "éclair", false, {{3, 1}}},
      {1, "ECLAIR", false, {{3, 1}}},
      // ß and æ as the letters they stand for, either way round.
      {2, "strasse", false, {{1, 2}}},
      {2, "STRAß", false, {{1, 2}}},
      {2, "stras", false, {{1, 2}}},
      {3, "aesop", false, {{1, 3}}},
      {3, "æsop", false, {{1, 3}}},
      // Case-sensitive: the very bytes.
      {1, "Munchen", true, {{2, 1}}},
      {1, "munchen", true, {}},
      {1, "München", true, {{0, 1}}},
      {2, "Straße", true, {{1, 2}}},
      {2, "Strasse", true, {}},
      // All fields: the first field of each card that holds the key.
      {All, "harbour", false, {{0, 2}, {3, 2}}},
      {All, "leica", false, {{0, 9}}},
      {All, "12/25", false, {{0, 5}, {2, 5}}},
      {All, "1990", false, {{1, 8}}},
      {All, "fibre", false, {{3, 11}}},
      {All, "nowhere", false, {}},
      // Value and Date by the text they show.
      {6, ".50", false, {{0, 6}, {1, 6}}},
      {6, "0.00", false, {{4, 6}}},
      {8, "1989", false, {{0, 8}}},
      {8, "/", false, {{0, 8}, {1, 8}, {2, 8}, {3, 8}, {4, 8}}},  // no date shows "  /  /    "
      // An empty key: any field with text.
      {1, "", false, {{0, 1}, {1, 1}, {2, 1}, {3, 1}}},
      {All, "", false, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 6}}},
      // Regular expressions, on the text in UTF-8.
      {All, "/m.nchen/", false, {{0, 1}, {1, 1}, {2, 1}}},
      {All, "/^caf[eé] /", false, {{3, 1}}},
      {All, "/^\\d+\\.50$/", false, {{0, 6}, {1, 6}}},
      {All, "/\\bhp\\d/", false, {{2, 10}}},
      {All, "/^blick/", false, {{0, 1}}},
      {All, "/^harbour/", false, {{0, 2}, {3, 2}}},
      {1, "/Munchen/", true, {{2, 1}}},
      {1, "/MÜNCHEN/", false, {{0, 1}}},
      {All, "//", false, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}},  // the empty pattern matches an empty Title too
      {All, "/", false, {{0, 5}, {1, 8}, {2, 5}, {3, 8}, {4, 8}}},   // one slash is a plain key
  };
  const std::vector<CardRecord> cards = Cards();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("field ") + std::to_string(c.field) + " key " + c.key +
                 (c.caseSensitive ? " (case-sensitive)" : ""));
    CardSearch search{c.field, Cp437(c.key), c.caseSensitive};
    PatternProblem problem;
    ASSERT_TRUE(PrepareCardSearch(search, problem)) << problem.message;
    SearchScratch scratch(search);
    std::vector<Found> found;
    for (size_t n = 0; n < cards.size(); ++n) {
      const CardHit hit = SearchCard(search, scratch, cards[n]);
      EXPECT_NE(hit.match, PatternMatch::TooLong);
      if (hit.match == PatternMatch::Yes) found.push_back({static_cast<int>(n), hit.field});
    }
    EXPECT_EQ(found, c.found);
  }
}

TEST_F(FieldSearchTest, APatternThatDoesNotCompileOrRunsAwayIsTold) {
  CardSearch bad{AllFields, "/sun(set/", false};
  PatternProblem problem;
  EXPECT_FALSE(PrepareCardSearch(bad, problem));
  EXPECT_EQ(problem.message, "missing closing parenthesis");
  EXPECT_EQ(problem.offset, 7u);

  // Backtracking without end on Desc [2] of card 3: the card's match is not
  // known, and the field is named; the other cards are searched as usual.
  CardSearch runaway{AllFields, "/(a+)+$/", false};
  ASSERT_TRUE(PrepareCardSearch(runaway, problem));
  SearchScratch scratch(runaway);
  const std::vector<CardRecord> cards = Cards();
  const CardHit hit = SearchCard(runaway, scratch, cards[3]);
  EXPECT_EQ(hit.match, PatternMatch::TooLong);
  EXPECT_EQ(hit.field, 4);
  EXPECT_EQ(SearchCard(runaway, scratch, cards[0]).match, PatternMatch::No);
}

// The rule written plainly: the text and the key folded letter by letter, a
// letter of the key typed with its accent asking for that accent (its
// capital), and the key's letters found one after the other in the text's.
bool PlainRule(const CardSearch& search, const CardRecord& card) {
  const std::string text = FieldText(search.field, card);
  if (search.key.empty()) return !text.empty();
  if (search.caseSensitive) return text.find(search.key) != std::string::npos;
  struct Letter {
    uint8_t folded;
    int capital;  // -1: any code that folds to the letter
  };
  std::vector<Letter> t, k;
  for (const char c : text) {
    const LetterFold& f = LetterFolds[static_cast<uint8_t>(c)];
    for (int i = 0; i < f.length; ++i) t.push_back({f.folded[i], f.length == 1 ? f.capital : -2});
  }
  for (const char c : search.key) {
    const LetterFold& f = LetterFolds[static_cast<uint8_t>(c)];
    for (int i = 0; i < f.length; ++i) k.push_back({f.folded[i], f.accented ? f.capital : -1});
  }
  for (size_t i = 0; i + k.size() <= t.size(); ++i) {
    size_t j = 0;
    while (j < k.size() && t[i + j].folded == k[j].folded && (k[j].capital == -1 || k[j].capital == t[i + j].capital))
      ++j;
    if (j == k.size()) return true;
  }
  return false;
}

TEST_F(FieldSearchTest, AgreesWithThePlainRuleOnRandomCards) {
  std::mt19937 gen(16);
  // Few letters, so that keys are often found: some with accents, the
  // two-letter codes, bytes below 32.
  const std::string letters = Cp437("abAB sSeEäÄàßæÆüÜuU") + "\x01z";
  auto text = [&](size_t most) {
    std::string t(gen() % (most + 1), ' ');
    for (char& c : t) c = letters[gen() % letters.size()];
    return t;
  };
  int found = 0;
  for (int round = 0; round < 6000; ++round) {
    CardRecord card;
    for (int f = 1; f <= CardFieldCount; ++f)
      if (FieldOf(f).Kind == KindText) PutFieldText(f, text(FieldCapacity(f)), card);
    PutFieldReal(6, static_cast<double>(gen() % 100000) / 100, card);
    PutFieldWord(8, static_cast<uint16_t>(gen() % 3 == 0 ? 0 : gen()), card);
    // Now and then a damaged length byte, above the field's capacity.
    if (round % 50 == 0) card.bytes[FieldOf(1).Offset] = 200;
    CardSearch search{1 + static_cast<int>(gen() % CardFieldCount), round % 7 == 0 ? std::string("1") : text(3),
                      gen() % 2 == 0};
    if (round % 97 == 0) search.key.clear();
    PatternProblem problem;
    ASSERT_TRUE(PrepareCardSearch(search, problem));
    SearchScratch scratch(search);
    const bool expected = PlainRule(search, card);
    ASSERT_EQ(SearchCard(search, scratch, card).match == PatternMatch::Yes, expected)
        << "round " << round << " field " << search.field << " key '" << search.key << "' text '"
        << FieldText(search.field, card) << "'";
    found += expected;

    // In all fields: the first field that one field at a time finds.
    CardSearch all = search;
    all.field = AllFields;
    ASSERT_TRUE(PrepareCardSearch(all, problem));
    SearchScratch allScratch(all);
    int first = 0;
    for (int f = 1; f <= CardFieldCount && first == 0; ++f) {
      CardSearch one = all;
      one.field = f;
      SearchScratch oneScratch(one);
      if (SearchCard(one, oneScratch, card).match == PatternMatch::Yes) first = f;
    }
    ASSERT_EQ(SearchCard(all, allScratch, card).field, first) << "round " << round << " key '" << all.key << "'";
  }
  EXPECT_GT(found, 600) << "too few keys found for the test to mean much";
}

}  // namespace
