// The searches' test on the card's own bytes against the plain rule: the
// field's text as FieldText gives it, in capitals unless the search is case
// sensitive, holds the key (any text holds the empty key).
#include "operations/field_search.h"

#include <random>
#include <string>

#include "card_ops_fixture.h"
#include "screen/text_utils.h"

namespace {

class FieldSearchTest : public CardOpsTest {};

bool PlainRule(int field, const std::string& key, bool caseSensitive, const CardRecord& card) {
  const std::string text = FieldText(field, card);
  if (key.empty()) return !text.empty();
  return (caseSensitive ? text : UpperCaseText(text)).find(key) != std::string::npos;
}

TEST_F(FieldSearchTest, AgreesWithThePlainRuleOnRandomCards) {
  std::mt19937 gen(16);
  // Few letters, so that keys are often found; some bytes past ASCII and below 32.
  const std::string letters = "abAB \x81\x9a\x01z";
  auto text = [&](size_t most) {
    std::string t(gen() % (most + 1), ' ');
    for (char& c : t) c = letters[gen() % letters.size()];
    return t;
  };
  int found = 0;
  for (int round = 0; round < 4000; ++round) {
    CardRecord card;
    for (int f = 1; f <= CardFieldCount; ++f)
      if (FieldKindOf[f] == KindText) PutFieldText(f, text(FieldSize[f] - 1u), card);
    PutFieldReal(6, static_cast<double>(gen() % 100000) / 100, card);
    PutFieldWord(8, static_cast<uint16_t>(gen() % 3 == 0 ? 0 : gen()), card);
    // Now and then a damaged length byte, above the field's capacity.
    if (round % 50 == 0) card.bytes[FieldOffset[1]] = 200;
    const int field = 1 + static_cast<int>(gen() % CardFieldCount);
    const bool caseSensitive = gen() % 2 == 0;
    std::string key = round % 7 == 0 ? std::string("1") : text(3);
    if (round % 97 == 0) key.clear();
    if (!caseSensitive) key = UpperCaseText(key);
    FieldSearch search{field, key, caseSensitive, {}};
    const bool expected = PlainRule(field, key, caseSensitive, card);
    ASSERT_EQ(FieldHoldsKey(search, card), expected)
        << "round " << round << " field " << field << " key '" << key << "' text '" << FieldText(field, card) << "'";
    found += expected;
  }
  EXPECT_GT(found, 400) << "too few keys found for the test to mean much";
}

}  // namespace
