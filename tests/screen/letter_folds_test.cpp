// The letter table against its rule, written out here letter by letter in
// the characters a reader knows, for every one of the 256 codes; and the
// folded texts and their order.
#include "screen/letter_folds.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

#include "platform/cp437.h"

namespace {

using namespace std::string_view_literals;

std::string Cp437(std::string_view utf8) { return platform::Utf8ToCp437(utf8, '?'); }

struct Group {
  const char* folded;   // in UTF-8
  const char* members;  // in UTF-8
};

// Each code and what it folds to; every code not named folds to itself.
const Group Groups[] = {
    {"A", "aAäÄàáâåÅ"}, {"B", "bB"},   {"C", "cCçÇ"},    {"D", "dD"},  {"E", "eEéÉèêë"}, {"F", "fF"},
    {"G", "gG"},        {"H", "hH"},   {"I", "iIíìîï"},  {"J", "jJ"},  {"K", "kK"},      {"L", "lL"},
    {"M", "mM"},        {"N", "nNñÑ"}, {"O", "oOóòôöÖ"}, {"P", "pP"},  {"Q", "qQ"},      {"R", "rR"},
    {"S", "sS"},        {"T", "tT"},   {"U", "uUúùûüÜ"}, {"V", "vV"},  {"W", "wW"},      {"X", "xX"},
    {"Y", "yYÿ"},       {"Z", "zZ"},   {"SS", "ß"},      {"AE", "æÆ"}, {"Σ", "σΣ"},      {"Φ", "φΦ"},
};
// The letters with accents, and the pairs of a letter and its capital with the same accent.
const char* const Accented = "äÄàáâåÅçÇéÉèêëíìîïñÑóòôöÖúùûüÜÿ";
const char* const CapitalPairs = "äÄåÅçÇéÉñÑöÖüÜæÆσΣφΦ";

TEST(LetterFolds, EveryCodeFollowsTheRule) {
  std::map<uint8_t, std::string> folded;
  for (const Group& g : Groups)
    for (const char c : Cp437(g.members)) folded[static_cast<uint8_t>(c)] = Cp437(g.folded);
  folded[0x00] = folded[0xFF] = " ";  // the codes shown as blanks
  std::map<uint8_t, uint8_t> capital;
  for (int c = 'a'; c <= 'z'; ++c) capital[static_cast<uint8_t>(c)] = static_cast<uint8_t>(c - 32);
  const std::string pairs = Cp437(CapitalPairs);
  for (size_t i = 0; i + 1 < pairs.size(); i += 2)
    capital[static_cast<uint8_t>(pairs[i])] = static_cast<uint8_t>(pairs[i + 1]);
  const std::string accented = Cp437(Accented);
  ASSERT_EQ(accented.find('?'), std::string::npos);
  ASSERT_EQ(accented.size(), 31u);

  for (int c = 0; c < 256; ++c) {
    const auto code = static_cast<uint8_t>(c);
    SCOPED_TRACE("code " + std::to_string(c));
    const LetterFold& f = LetterFolds[code];
    const std::string expected = folded.count(code) ? folded[code] : std::string(1, static_cast<char>(code));
    ASSERT_TRUE(f.length == 1 || f.length == 2);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(f.folded), f.length), expected);
    EXPECT_EQ(f.capital, capital.count(code) ? capital[code] : code);
    EXPECT_EQ(f.accented, accented.find(static_cast<char>(code)) != std::string::npos);
    // A letter and its capital are found alike.
    EXPECT_EQ(LetterFolds[f.capital].length, f.length);
    EXPECT_EQ(LetterFolds[f.capital].folded[0], f.folded[0]);
  }
}

TEST(LetterFolds, TextsFoldAndCompareByTheirFolds) {
  struct Case {
    std::string_view a, b;
    int order;  // of a against b
  } cases[] = {
      {"München", "MUNCHEN", 0}, {"Straße", "STRASSE", 0}, {"Æsop", "aesop", 0}, {"Ärger", "Apfel", 1},
      {"Éclair", "Eclat", -1},   {"Öl", "Zebra", -1},      {"s", "ß", -1},       {"ß", "st", -1},
      {"ßa", "ssb", -1},         {"abc", "abcd", -1},      {"", "a", -1},        {"ñu", "nu", 0},
      {"a\0b"sv, "a b", 0},      {"z", "{", -1},           {"_", "a", 1},
  };
  for (const Case& c : cases) {
    const std::string a = Cp437(c.a), b = Cp437(c.b);
    EXPECT_EQ(CompareFolded(a, b), c.order) << c.a << " / " << c.b;
    EXPECT_EQ(CompareFolded(b, a), -c.order) << c.b << " / " << c.a;
  }
  EXPECT_EQ(FoldedText(Cp437("Straße à Ölstädt")), "STRASSE A OLSTADT");
  std::string out = "x";
  AppendFolded(out, Cp437("æ"));
  EXPECT_EQ(out, "xAE");
}

// The comparison, which folds as it goes, orders as the folded texts do.
TEST(LetterFolds, ComparingAgreesWithTheFoldedTexts) {
  std::mt19937 gen(7);
  const std::string codes = Cp437("aAsSeEßæÆüÜuUz ") + std::string(1, '\0');
  auto text = [&] {
    std::string t(gen() % 6, ' ');
    for (char& c : t) c = codes[gen() % codes.size()];
    return t;
  };
  for (int round = 0; round < 20000; ++round) {
    const std::string a = text(), b = text();
    const std::string fa = FoldedText(a), fb = FoldedText(b);
    const int expected = fa < fb ? -1 : (fb < fa ? 1 : 0);
    ASSERT_EQ(CompareFolded(a, b), expected) << "'" << a << "' '" << b << "'";
  }
}

}  // namespace
