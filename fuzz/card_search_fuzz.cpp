// A search of any key over any 477 bytes as a card: no read outside the
// card, a pattern either compiles or is refused with a message, a search in
// all fields gives the first of the fields that one field at a time finds,
// and a search blind to case finds what it finds in the folded text.
#include <cstring>
#include <string>

#include "core/card_record.h"
#include "fuzz_support.h"
#include "operations/field_search.h"
#include "screen/letter_folds.h"

namespace {

// What one field at a time finds: the first field that gives something.
CardHit FieldByField(CardSearch search, const CardRecord& card) {
  for (int f = 1; f <= CardFieldCount; ++f) {
    search.field = f;
    SearchScratch scratch(search);
    const CardHit hit = SearchCard(search, scratch, card);
    if (hit.match != PatternMatch::No) return hit;
  }
  return {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::StartedProgram();
  fuzz::Input in(data, size);
  const uint8_t how = in.Byte();
  const std::vector<uint8_t> keyBytes = in.Bytes(in.Byte() % 61);
  const std::vector<uint8_t> cardBytes = in.Rest();
  CardRecord card;
  if (!cardBytes.empty())
    std::memcpy(card.bytes.data(), cardBytes.data(), std::min<size_t>(cardBytes.size(), CardRecordSize));

  CardSearch search{AllFields, std::string(keyBytes.begin(), keyBytes.end()), (how & 1) != 0};
  if (how & 2) search.key = "/" + search.key + "/";
  PatternProblem problem;
  if (!PrepareCardSearch(search, problem)) {
    if (!IsPatternKey(search.key)) fuzz::Broken("a plain key refused");
    if (problem.message.empty()) fuzz::Broken("a pattern refused without a message");
    return 0;
  }
  SearchScratch scratch(search);
  const CardHit all = SearchCard(search, scratch, card);
  const CardHit each = FieldByField(search, card);
  if (all.match != each.match || all.field != each.field)
    fuzz::Broken("all fields found other than one field at a time");

  // A plain key of letters without accents, blind to case, is found as its
  // fold in the text's fold.
  bool plain = !search.caseSensitive && !IsPatternKey(search.key);
  for (const char c : search.key) plain = plain && !LetterFolds[static_cast<uint8_t>(c)].accented;
  if (plain) {
    search.field = 1;
    SearchScratch one(search);
    const bool found = SearchCard(search, one, card).match == PatternMatch::Yes;
    const std::string text = FieldText(1, card);
    const bool expected =
        search.key.empty() ? !text.empty() : FoldedText(text).find(FoldedText(search.key)) != std::string::npos;
    if (found != expected) fuzz::Broken("a plain key found other than by its fold");
  }
  return 0;
}
