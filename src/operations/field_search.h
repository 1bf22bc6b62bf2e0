// The test of the text searches (Flag Search, Locate Search): whether a
// card's field, as FieldText shows it, holds a key, or, in all fields at
// once, which field first does.
//
// A key is found blind to case and accents unless the search is
// case-sensitive, by the letter table (screen/letter_folds.h): a letter typed
// without an accent finds all its forms, one typed with an accent finds that
// accent in either case. A case-sensitive search finds the key's very bytes.
// A key written between two slashes, /like this/, is a regular expression,
// matched on the field's text in UTF-8 (support/text_patterns.h), caseless
// unless the search is case-sensitive. An empty key finds any field whose
// text is not empty.
//
// Text fields are searched where the card holds them, so that a search over
// thousands of cards makes no text; Value and Date are searched in the text
// they show, and only when the key could be found in such a text.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/card_record.h"
#include "support/text_patterns.h"

// The field of a search in every field of the card.
constexpr int AllFields = 0;

// A key that is a regular expression: /pattern/, the pattern between the slashes.
bool IsPatternKey(std::string_view key);

struct KeyLetters;

// What a search looks for. Made ready once by PrepareCardSearch, then tested
// against any number of cards, by several threads at once.
struct CardSearch {
  int field = AllFields;       // 1 to 11, or AllFields
  std::string key;             // as typed, in code page 437
  bool caseSensitive = false;  // otherwise blind to case and accents
  // Made from the key by PrepareCardSearch.
  std::shared_ptr<const KeyLetters> letters;   // a plain key
  std::shared_ptr<const TextPattern> pattern;  // a key that is a pattern
  // Whether the text of a Value or a Date could hold the key.
  bool numbersCount = true;
  // Codes one of which every text that holds the key has (when anyOfCount is
  // not 0): a card that holds none of them anywhere has it in no text field.
  std::array<uint8_t, 3> anyOf{};
  uint8_t anyOfCount = 0;
  int anyOfPlace = -1;  // the place of a plain key they stand for (-1: a pattern's)
};

// Makes the search ready. False, with the library's problem, for a pattern
// that does not compile.
bool PrepareCardSearch(CardSearch& search, PatternProblem& problem);

// The scratch of one thread's searches.
class SearchScratch {
 public:
  explicit SearchScratch(const CardSearch& search);
  ~SearchScratch();
  SearchScratch(const SearchScratch&) = delete;
  SearchScratch& operator=(const SearchScratch&) = delete;
  struct Buffers;
  Buffers& buffers() { return *own; }

 private:
  std::unique_ptr<Buffers> own;
};

// What a card gave a search: whether it holds the key (TooLong: a pattern
// ran past its limit, and the card's match is not known), and the field:
// the one that holds it (in all fields, the first in their order) or the one
// the pattern ran too long on; 0 when the card does not hold it.
struct CardHit {
  PatternMatch match = PatternMatch::No;
  int field = 0;
};

CardHit SearchCard(const CardSearch& search, SearchScratch& scratch, const CardRecord& card);
