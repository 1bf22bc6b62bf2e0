// What the cards of the open card file hold in one field: its values, each
// with the number of cards that hold it, most cards first, and the counts of
// the whole file. Blank cards hold nothing and are counted apart.
//
// How the cards fall into lines:
// - a text: by its letters whatever their case and accents (LetterFolds), blanks at either
//   end left out, so "Harbour", "harbour " and "HARBOUR" are one line, shown
//   as the spelling most of its cards have (the first one met of those most
//   have); an empty text is the line "(empty)";
// - the Date: by its year; no date is the line "(no date)";
// - the Value: by powers of ten, on the amount in cents as the card shows it:
//   "$0.01 to $9.99", "$10.00 to $99.99", ... "$10,000.00 to $99,999.99",
//   "$100,000.00 and more"; 0.00 is the line "(no value)", and an amount
//   below 0 (which only a file made elsewhere holds) "below $0.00".
// Lines of as many cards stand in the order of their texts (folded), years
// or amounts.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/card_record.h"

// The bytes of a tally's texts, kept in blocks that never move, so that the
// lines can point into them however the tally is moved.
class TallyTexts {
 public:
  std::string_view Keep(std::string_view text);

 private:
  std::vector<std::unique_ptr<char[]>> blocks_;
  size_t used_ = 0, room_ = 0;
};

// One line of a tally; its texts stay valid as long as the tally they are of.
struct TallyLine {
  std::string_view shown;     // what the line shows
  std::string_view folded;    // a text field: the folded text of its cards
  int64_t low = 0, high = 0;  // the Date: days; the Value: cents; both ends held
  uint32_t cards = 0;
  uint32_t flagged = 0;  // of them
};

struct ValueTally {
  int field = 0;
  std::vector<TallyLine> lines;
  uint32_t cards = 0, blank = 0, flagged = 0;
  // The Value of all the cards and of the flagged ones, in cents, as the
  // cards show it.
  int64_t valueCents = 0, flaggedCents = 0;
  TallyTexts texts;  // what the lines' texts point into
};

// The tally of field 1 to 11 over every card of the open file.
ValueTally Tally_Field_Values(int field);

// Whether the card is one of the line's cards (a blank card is none).
bool CardIsInLine(int field, const TallyLine& line, const CardRecord& card);

// The line as a closing line names it: "Equipment "Leica M6"", "Date in
// 1989", "Value $10.00 to $99.99", "no Subject".
std::string LineDescription(int field, const TallyLine& line);

// An amount in cents as dollars with their thousands: "$1,234.50", "-$3.00".
std::string DollarText(int64_t cents);
