// A plain key becomes one table per place of the key: the codes a text may
// hold there, by the letter table's rule. A text is then searched code by
// code against the tables, where the card holds it. The few codes that fold
// to two letters (ß, æ, Æ) are searched as those letters: a text that holds
// one is first written out so, when the key has a letter they could stand for.
#include "operations/field_search.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "platform/cp437.h"
#include "screen/letter_folds.h"

namespace {

// The longest text a field shows (a text field holds at most 60 codes).
constexpr size_t LongestFieldText = FieldTextRoom;

// The codes of the texts that Value and Date show.
constexpr std::string_view NumberCodes = "0123456789.-/ ";

}  // namespace

struct KeyLetters {
  // accepts[j][c]: the code c may stand at place j of a match.
  std::vector<std::array<uint8_t, 256>> accepts;
  // Whether a text holding ß, æ or Æ must be written out first: the key has
  // a place for one of the letters they fold to.
  bool twoLetterCodesCount = false;
};

struct SearchScratch::Buffers {
  uint8_t spelled[FoldedRoom(LongestFieldText)];  // a text with its two-letter codes written out
  char shown[FieldTextRoom];                      // the text of a Value or a Date
  std::string utf8;                               // a text past ASCII, for a pattern
  std::unique_ptr<PatternMatcher> matcher;
};

namespace {

// Places of the key for code k: one, or two for a code that folds to two
// letters (a key "ß" finds "ss" and "ß", a key "ae" finds "æ").
void AddPlaces(KeyLetters& k, uint8_t code, bool caseSensitive) {
  const LetterFold& fold = LetterFolds[code];
  if (caseSensitive) {
    auto& a = k.accepts.emplace_back();
    a.fill(0);
    a[code] = 1;
    return;
  }
  if (fold.accented) {
    // Its own accent, in either case.
    auto& a = k.accepts.emplace_back();
    for (int c = 0; c < 256; ++c) a[c] = LetterFolds[c].capital == fold.capital;
    return;
  }
  for (int i = 0; i < fold.length; ++i) {
    const uint8_t letter = fold.folded[i];
    auto& a = k.accepts.emplace_back();
    // Every code of one letter that folds to it; the two-letter codes are
    // met as their letters, once written out.
    for (int c = 0; c < 256; ++c) a[c] = LetterFolds[c].length == 1 && LetterFolds[c].folded[0] == letter;
    if (letter == 'S' || letter == 'A' || letter == 'E') k.twoLetterCodesCount = true;
  }
}

std::shared_ptr<const KeyLetters> MakeKeyLetters(std::string_view key, bool caseSensitive) {
  auto k = std::make_shared<KeyLetters>();
  for (const char c : key) AddPlaces(*k, static_cast<uint8_t>(c), caseSensitive);
  return k;
}

// How rarely a code stands in a text, roughly, by the letter it folds to:
// letters by how often English and its neighbours use them, blanks least.
int Rarity(uint8_t code) {
  constexpr std::string_view ByUse = "ETAOINSHRDLCUMWFGYPBVKJXQZ";
  const LetterFold& f = LetterFolds[code];
  if (f.length == 1) {
    const auto at = ByUse.find(static_cast<char>(f.folded[0]));
    if (at != std::string_view::npos) return static_cast<int>(at);
  }
  if (code == ' ') return -1;
  return code >= '0' && code <= '9' ? 20 : 22;
}

// The codes of the key's rarest place that has few of them: each text that
// holds the key holds one of them as it is, or a two-letter code one of
// whose letters stands there. When no place has few enough, nothing is known.
void FindRequiredCodes(const KeyLetters& k, CardSearch& search) {
  search.anyOfCount = 0;
  search.anyOfPlace = -1;
  int rarest = -2;
  for (size_t place = 0; place < k.accepts.size(); ++place) {
    const auto& accepts = k.accepts[place];
    std::array<uint8_t, 256> codes{};
    size_t count = 0;
    int rarity = 0;
    for (int c = 0; c < 256 && count <= search.anyOf.size(); ++c) {
      const LetterFold& f = LetterFolds[c];
      if (accepts[c] || (f.length == 2 && (accepts[f.folded[0]] || accepts[f.folded[1]]))) {
        codes[count++] = static_cast<uint8_t>(c);
        rarity = std::max(rarity, Rarity(static_cast<uint8_t>(c)));
      }
    }
    if (count > search.anyOf.size() || rarity <= rarest) continue;
    rarest = rarity;
    std::copy_n(codes.begin(), count, search.anyOf.begin());
    search.anyOfCount = static_cast<uint8_t>(count);
    search.anyOfPlace = static_cast<int>(place);
  }
}

// Whether the codes beside one of a plain key's rarest place, at `at` of a
// text, could stand at the places beside it. A two-letter code may stand for
// anything there: written out, its letters shift the places.
bool NeighboursFit(const KeyLetters& k, size_t place, const uint8_t* text, size_t length, size_t at) {
  const auto fits = [&](size_t p, uint8_t c) { return k.accepts[p][c] || LetterFolds[c].length == 2; };
  if (LetterFolds[text[at]].length == 2) return true;
  if (place + 1 < k.accepts.size() && (at + 1 >= length || !fits(place + 1, text[at + 1]))) return false;
  if (place > 0 && (at == 0 || !fits(place - 1, text[at - 1]))) return false;
  return true;
}

bool IsNumberCode(uint8_t c) { return NumberCodes.find(static_cast<char>(c)) != std::string_view::npos; }

// Whether a text holds one of the codes where a match could stand.
bool HoldsAnyOf(const CardSearch& search, std::string_view text) {
  const auto* codes = reinterpret_cast<const uint8_t*>(text.data());
  for (uint8_t i = 0; i < search.anyOfCount; ++i) {
    for (size_t from = 0; from < text.size();) {
      const void* hit = std::memchr(codes + from, search.anyOf[i], text.size() - from);
      if (!hit) break;
      const auto at = static_cast<size_t>(static_cast<const uint8_t*>(hit) - codes);
      if (search.anyOfPlace < 0 ||
          NeighboursFit(*search.letters, static_cast<size_t>(search.anyOfPlace), codes, text.size(), at))
        return true;
      from = at + 1;
    }
  }
  return false;
}

// The text fields of the card (a bit for each, by number) whose text holds
// one of the codes: only they can hold the key.
uint16_t TextFieldsHoldingAnyOf(const CardSearch& search, const CardRecord& card) {
  uint16_t fields = 0;
  for (int field = 1; field <= CardFieldCount; ++field)
    if (FieldOf(field).Kind == KindText && HoldsAnyOf(search, FieldTextView(field, card)))
      fields |= static_cast<uint16_t>(1u << field);
  return fields;
}

bool HoldsLetters(const KeyLetters& k, const uint8_t* text, size_t length) {
  const size_t m = k.accepts.size();
  if (m == 0) return length > 0;
  if (m > length) return false;
  const auto& first = k.accepts[0];
  const size_t last = length - m;
  for (size_t i = 0; i <= last; ++i) {
    if (!first[text[i]]) continue;
    size_t j = 1;
    while (j < m && k.accepts[j][text[i + j]]) ++j;
    if (j == m) return true;
  }
  return false;
}

bool IsAscii(const uint8_t* text, size_t length) {
  uint8_t any = 0;
  for (size_t i = 0; i < length; ++i) any |= text[i];
  return any < 0x80;
}

bool HasTwoLetterCode(const uint8_t* text, size_t length) {
  return std::any_of(text, text + length, [](uint8_t c) { return LetterFolds[c].length == 2; });
}

// The text with each two-letter code as its two letters, into out.
size_t SpellOut(const uint8_t* text, size_t length, uint8_t* out) {
  uint8_t* p = out;
  for (size_t i = 0; i < length; ++i) {
    const LetterFold& f = LetterFolds[text[i]];
    if (f.length == 2) {
      *p++ = f.folded[0];
      *p++ = f.folded[1];
    } else {
      *p++ = text[i];
    }
  }
  return static_cast<size_t>(p - out);
}

// Whether one text, in code page 437, gives the search a match.
PatternMatch TextMatch(const CardSearch& search, SearchScratch::Buffers& b, const uint8_t* text, size_t length) {
  if (search.pattern) {
    if (length == 0) return PatternMatchesEmpty(*search.pattern) ? PatternMatch::Yes : PatternMatch::No;
    if (IsAscii(text, length)) return b.matcher->Match({reinterpret_cast<const char*>(text), length});
    b.utf8.resize(3 * length);
    const char* end = platform::Cp437ToUtf8(reinterpret_cast<const char*>(text), length, b.utf8.data());
    return b.matcher->Match({b.utf8.data(), static_cast<size_t>(end - b.utf8.data())});
  }
  const KeyLetters& k = *search.letters;
  if (k.twoLetterCodesCount && !IsAscii(text, length) && HasTwoLetterCode(text, length)) {
    const size_t spelled = SpellOut(text, length, b.spelled);
    return HoldsLetters(k, b.spelled, spelled) ? PatternMatch::Yes : PatternMatch::No;
  }
  return HoldsLetters(k, text, length) ? PatternMatch::Yes : PatternMatch::No;
}

PatternMatch FieldMatch(const CardSearch& search, SearchScratch::Buffers& b, const CardRecord& card, int field) {
  if (FieldOf(field).Kind == KindText) {
    const std::string_view text = FieldTextView(field, card);
    return TextMatch(search, b, reinterpret_cast<const uint8_t*>(text.data()), text.size());
  }
  if (!search.numbersCount) return PatternMatch::No;
  const size_t length = FieldTextInto(field, card, b.shown);
  return TextMatch(search, b, reinterpret_cast<const uint8_t*>(b.shown), length);
}

}  // namespace

bool IsPatternKey(std::string_view key) { return key.size() >= 2 && key.front() == '/' && key.back() == '/'; }

bool PrepareCardSearch(CardSearch& search, PatternProblem& problem) {
  search.letters.reset();
  search.pattern.reset();
  search.numbersCount = true;
  search.anyOfCount = 0;
  search.anyOfPlace = -1;
  if (IsPatternKey(search.key)) {
    const std::string_view inside = std::string_view(search.key).substr(1, search.key.size() - 2);
    search.pattern = CompileTextPattern(platform::Cp437ToUtf8(inside), !search.caseSensitive, problem);
    if (!search.pattern) return false;
    // A letter the pattern must match may stand in either case.
    if (const char c = PatternRequiredCharacter(*search.pattern)) {
      const auto code = static_cast<uint8_t>(c);
      const uint8_t other = c >= 'a' && c <= 'z' ? code - 32 : (c >= 'A' && c <= 'Z' ? code + 32 : code);
      search.anyOf = {code, other, code};
      search.anyOfCount = other == code ? 1 : 2;
      search.numbersCount = IsNumberCode(code);
    }
    return true;
  }
  search.letters = MakeKeyLetters(search.key, search.caseSensitive);
  search.numbersCount = std::all_of(
      search.letters->accepts.begin(), search.letters->accepts.end(), [](const std::array<uint8_t, 256>& a) {
        return std::any_of(NumberCodes.begin(), NumberCodes.end(), [&](char c) { return a[static_cast<uint8_t>(c)]; });
      });
  FindRequiredCodes(*search.letters, search);
  return true;
}

SearchScratch::SearchScratch(const CardSearch& search) : own(std::make_unique<Buffers>()) {
  if (search.pattern) own->matcher = std::make_unique<PatternMatcher>(*search.pattern);
}

SearchScratch::~SearchScratch() = default;

CardHit SearchCard(const CardSearch& search, SearchScratch& scratch, const CardRecord& card) {
  const int first = search.field == AllFields ? 1 : search.field;
  const int last = search.field == AllFields ? CardFieldCount : search.field;
  if (first < 1 || last > CardFieldCount) return {};
  // In all fields, only the text fields that hold a code every match has
  // are searched.
  const bool narrowed = search.field == AllFields && search.anyOfCount != 0;
  const uint16_t texts = narrowed ? TextFieldsHoldingAnyOf(search, card) : 0xFFFF;
  if (texts == 0 && !search.numbersCount) return {};
  for (int field = first; field <= last; ++field) {
    if (FieldOf(field).Kind == KindText && !(texts & (1u << field))) continue;
    const PatternMatch m = FieldMatch(search, scratch.buffers(), card, field);
    if (m != PatternMatch::No) return {m, field};
  }
  return {};
}
