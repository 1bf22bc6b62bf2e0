// The letters of code page 437 without their case and accents: the one table
// by which the searches find a text whatever its case and accents, and by
// which Sort orders texts as a dictionary does. One entry for each of the 256
// codes. The rule:
//
//   - a to z fold to A to Z.
//   - Every letter with an accent folds to its base letter in capitals:
//       A  a A ä Ä à á â å Å       I  i I í ì î ï        U  u U ú ù û ü Ü
//       C  c C ç Ç                 N  n N ñ Ñ            Y  y Y ÿ
//       E  e E é É è ê ë           O  o O ó ò ô ö Ö
//   - ß folds to the two letters SS, æ and Æ to AE: "strasse" finds
//     "Straße", "aesop" finds "Æsop", and they sort as those letters do. They
//     are not letters with accents (below): a typed ß finds "ss" as well.
//   - The Greek letters that code page 437 holds in both cases fold to their
//     capitals: σ to Σ, φ to Φ.
//   - Codes 0 and 255, which the screen shows as blanks, fold to a blank.
//   - Every other code (digits, punctuation, the other Greek letters, ª º,
//     currency signs, line drawing) folds to itself.
//
// Beside its fold each code has its capital, the same letter in capitals
// with its accent kept (ä Ä, å Å, ç Ç, é É, ñ Ñ, ö Ö, ü Ü, æ Æ, σ Σ, φ Φ, a-z
// A-Z; a letter the code page holds only in small letters, such as à or ê,
// is its own capital), and whether it is a letter with an accent. A search
// that is blind to case and accents takes a letter typed with its accent as
// that accent only: "ü" finds ü and Ü, not u; a letter typed without one
// finds all its accented forms: "u" finds u, U, ü, Ü, ú, ù and û.
//
// Plain data and nothing else, so that a program measured against Kelvane
// can fold by the very same table.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct LetterFold {
  uint8_t folded[2];  // what the code is found by and sorts as; folded[1] only when length is 2
  uint8_t length;     // 1, or 2 for ß, æ and Æ
  uint8_t capital;    // the code in capitals, its accent kept
  bool accented;      // a letter with an accent
};

namespace letter_folds_detail {

struct AccentedLetter {
  uint8_t code, base, capital;
};

// Code page 437's letters with accents: the code, its base letter, its capital.
inline constexpr AccentedLetter AccentedLetters[] = {
    {0x80, 'C', 0x80},  // Ç
    {0x81, 'U', 0x9A},  // ü
    {0x82, 'E', 0x90},  // é
    {0x83, 'A', 0x83},  // â
    {0x84, 'A', 0x8E},  // ä
    {0x85, 'A', 0x85},  // à
    {0x86, 'A', 0x8F},  // å
    {0x87, 'C', 0x80},  // ç
    {0x88, 'E', 0x88},  // ê
    {0x89, 'E', 0x89},  // ë
    {0x8A, 'E', 0x8A},  // è
    {0x8B, 'I', 0x8B},  // ï
    {0x8C, 'I', 0x8C},  // î
    {0x8D, 'I', 0x8D},  // ì
    {0x8E, 'A', 0x8E},  // Ä
    {0x8F, 'A', 0x8F},  // Å
    {0x90, 'E', 0x90},  // É
    {0x93, 'O', 0x93},  // ô
    {0x94, 'O', 0x99},  // ö
    {0x95, 'O', 0x95},  // ò
    {0x96, 'U', 0x96},  // û
    {0x97, 'U', 0x97},  // ù
    {0x98, 'Y', 0x98},  // ÿ
    {0x99, 'O', 0x99},  // Ö
    {0x9A, 'U', 0x9A},  // Ü
    {0xA0, 'A', 0xA0},  // á
    {0xA1, 'I', 0xA1},  // í
    {0xA2, 'O', 0xA2},  // ó
    {0xA3, 'U', 0xA3},  // ú
    {0xA4, 'N', 0xA5},  // ñ
    {0xA5, 'N', 0xA5},  // Ñ
};

constexpr uint8_t SmallSharpS = 0xE1, SmallAe = 0x91, CapitalAe = 0x92;
constexpr uint8_t SmallSigma = 0xE5, CapitalSigma = 0xE4, SmallPhi = 0xED, CapitalPhi = 0xE8;

constexpr std::array<LetterFold, 256> MakeLetterFolds() {
  std::array<LetterFold, 256> table{};
  for (int c = 0; c < 256; ++c) {
    const auto code = static_cast<uint8_t>(c);
    table[c] = LetterFold{{code, 0}, 1, code, false};
  }
  for (int c = 'a'; c <= 'z'; ++c) {
    const auto capital = static_cast<uint8_t>(c - 'a' + 'A');
    table[c] = LetterFold{{capital, 0}, 1, capital, false};
  }
  for (const AccentedLetter& a : AccentedLetters) table[a.code] = LetterFold{{a.base, 0}, 1, a.capital, true};
  table[SmallSharpS] = LetterFold{{'S', 'S'}, 2, SmallSharpS, false};
  table[SmallAe] = LetterFold{{'A', 'E'}, 2, CapitalAe, false};
  table[CapitalAe] = LetterFold{{'A', 'E'}, 2, CapitalAe, false};
  table[SmallSigma] = LetterFold{{CapitalSigma, 0}, 1, CapitalSigma, false};
  table[SmallPhi] = LetterFold{{CapitalPhi, 0}, 1, CapitalPhi, false};
  table[0x00] = LetterFold{{' ', 0}, 1, 0x00, false};
  table[0xFF] = LetterFold{{' ', 0}, 1, 0xFF, false};
  return table;
}

}  // namespace letter_folds_detail

inline constexpr std::array<LetterFold, 256> LetterFolds = letter_folds_detail::MakeLetterFolds();

// The most bytes a text of n codes folds to.
constexpr size_t FoldedRoom(size_t n) { return 2 * n; }

// The text as it is found and sorted: each code's fold, one after the other.
std::string FoldedText(std::string_view text);
// The same appended to out.
void AppendFolded(std::string& out, std::string_view text);
// The same written at out, which has room for FoldedRoom(text.size()) bytes: its length.
size_t FoldInto(std::string_view text, uint8_t* out);

// Two texts in the order of their folds: byte by byte, a text that is the
// start of the other first. -1, 0 (the same when folded) or 1.
int CompareFolded(std::string_view a, std::string_view b);
