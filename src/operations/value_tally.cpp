#include "operations/value_tally.h"

#include <algorithm>
#include <limits>
#include <string_view>
#include <unordered_map>

#include "core/card_store.h"
#include "operations/csv_rows.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "screen/text_utils.h"
#include "support/decimal_text.h"
#include "support/dates.h"

namespace {

constexpr int64_t Unbounded = std::numeric_limits<int64_t>::max() / 4;

// The field of the card's amount, whose total the tally gives.
int AmountField() {
  for (int f = 1; f <= CardFieldCount; ++f)
    if (FieldKindOf[f] == KindReal) return f;
  return 0;
}

// A text field as the card holds it; a length byte past the field's capacity
// (a damaged record) reads as the capacity.
std::string_view StoredText(int field, const CardRecord& card) {
  const uint8_t* stored = card.bytes.data() + FieldOffset[field];
  const size_t length = std::min<size_t>(stored[0], FieldSize[field] - 1u);
  return {reinterpret_cast<const char*>(stored + 1), length};
}

std::string_view WithoutEndBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

void FoldInto(std::string& out, std::string_view text) {
  out.resize(text.size());
  for (size_t i = 0; i < text.size(); ++i) out[i] = static_cast<char>(TallyFold(static_cast<unsigned char>(text[i])));
}

// The amount in cents as the card shows it ("12.50" is 1250), so that a line
// holds exactly the amounts whose shown text lies in it. Beyond what int64
// holds, the largest.
int64_t ShownCents(int field, const CardRecord& card) {
  char text[FieldTextRoom];
  const size_t length = FieldTextInto(field, card, text);
  int64_t cents = 0;
  bool negative = false;
  for (size_t i = 0; i < length; ++i) {
    const char c = text[i];
    if (c == '-') negative = true;
    if (c < '0' || c > '9') continue;
    cents = cents > Unbounded / 10 ? Unbounded : cents * 10 + (c - '0');
  }
  return negative ? -cents : cents;
}

// Amounts added up, held within what int64 holds.
int64_t SumOf(int64_t a, int64_t b) { return std::clamp(a + b, -Unbounded, Unbounded); }

// The Value's lines, by powers of ten of the dollars: their lowest and
// highest amounts in cents.
struct AmountRange {
  int64_t low, high;
  const char* shown;
};
constexpr AmountRange AmountRanges[] = {
    {-Unbounded, -1, "below $0.00"},
    {0, 0, "(no value)"},
    {1, 999, "$0.01 to $9.99"},
    {1000, 9999, "$10.00 to $99.99"},
    {10000, 99999, "$100.00 to $999.99"},
    {100000, 999999, "$1,000.00 to $9,999.99"},
    {1000000, 9999999, "$10,000.00 to $99,999.99"},
    {10000000, Unbounded, "$100,000.00 and more"},
};

size_t AmountRangeOf(int64_t cents) {
  for (size_t i = 0; i < std::size(AmountRanges); ++i)
    if (cents <= AmountRanges[i].high) return i;
  return std::size(AmountRanges) - 1;
}

// The cards of one folded text, with each of its spellings.
struct TextGroup {
  struct Spelling {
    std::string text;
    uint32_t cards = 0;
  };
  std::string folded;
  std::vector<Spelling> spellings;
  uint32_t cards = 0, flagged = 0;

  void Add(std::string_view spelling, bool isFlagged) {
    ++cards;
    flagged += isFlagged ? 1 : 0;
    for (Spelling& s : spellings)
      if (s.text == spelling) {
        ++s.cards;
        return;
      }
    spellings.push_back({std::string(spelling), 1});
  }
  // The spelling most of its cards have; of those, the first one met.
  const std::string& MostCommon() const {
    const Spelling* best = &spellings.front();
    for (const Spelling& s : spellings)
      if (s.cards > best->cards) best = &s;
    return best->text;
  }
};

// The lines of one field, made card by card in one pass over the file.
class Tallier {
 public:
  explicit Tallier(int field) : field_(field), kind_(FieldKindOf[field]) {
    if (kind_ == KindDate) onDay_.assign(65536, 0), flaggedOnDay_.assign(65536, 0);
  }

  void Add(const CardRecord& card, bool isFlagged) {
    switch (kind_) {
      case KindDate: {
        const uint16_t day = FieldWord(field_, card);
        ++onDay_[day];
        flaggedOnDay_[day] += isFlagged ? 1 : 0;
        break;
      }
      case KindReal: {
        const size_t r = AmountRangeOf(ShownCents(field_, card));
        ++inRange_[r];
        flaggedInRange_[r] += isFlagged ? 1 : 0;
        break;
      }
      default: {
        const std::string_view text = WithoutEndBlanks(StoredText(field_, card));
        FoldInto(folded_, text);
        auto at = groupOf_.find(folded_);
        if (at == groupOf_.end()) {
          at = groupOf_.emplace(folded_, groups_.size()).first;
          groups_.push_back({.folded = folded_});
        }
        groups_[at->second].Add(text, isFlagged);
        break;
      }
    }
  }

  void PutLines(std::vector<TallyLine>& lines) const {
    switch (kind_) {
      case KindDate: return PutYears(lines);
      case KindReal: return PutRanges(lines);
      default: return PutTexts(lines);
    }
  }

 private:
  void PutTexts(std::vector<TallyLine>& lines) const {
    for (const TextGroup& g : groups_)
      lines.push_back({.shown = g.folded.empty() ? std::string("(empty)") : g.MostCommon(),
                       .folded = g.folded,
                       .cards = g.cards,
                       .flagged = g.flagged});
  }

  // Days in order: the days of each year follow one another.
  void PutYears(std::vector<TallyLine>& lines) const {
    std::string year;
    for (uint32_t day = 0; day < onDay_.size(); ++day) {
      if (onDay_[day] == 0) continue;
      const std::string thisYear = day == 0 ? std::string() : DayToDateText(static_cast<JulianDay>(day), 2).substr(6);
      if (day == 0 || lines.empty() || lines.back().low == 0 || thisYear != year) {
        lines.push_back({.shown = day == 0 ? std::string("(no date)") : thisYear, .low = day, .high = day});
        year = thisYear;
      }
      TallyLine& line = lines.back();
      line.high = day;
      line.cards += onDay_[day];
      line.flagged += flaggedOnDay_[day];
    }
  }

  void PutRanges(std::vector<TallyLine>& lines) const {
    for (size_t r = 0; r < std::size(AmountRanges); ++r)
      if (inRange_[r] != 0)
        lines.push_back({.shown = AmountRanges[r].shown,
                         .low = AmountRanges[r].low,
                         .high = AmountRanges[r].high,
                         .cards = inRange_[r],
                         .flagged = flaggedInRange_[r]});
  }

  int field_;
  uint8_t kind_;
  std::unordered_map<std::string, size_t> groupOf_;
  std::vector<TextGroup> groups_;
  std::string folded_;
  std::vector<uint32_t> onDay_, flaggedOnDay_;
  uint32_t inRange_[std::size(AmountRanges)] = {}, flaggedInRange_[std::size(AmountRanges)] = {};
};

}  // namespace

unsigned char TallyFold(unsigned char c) { return UpperCaseChar(c); }

ValueTally Tally_Field_Values(int field) {
  ValueTally t;
  t.field = field;
  if (field < 1 || field > CardFieldCount) return t;
  const int amount = AmountField();
  const uint32_t count = CardCount();
  t.cards = count;
  Tallier tallier(field);
  // One pass over the cards where the store holds them: none is copied.
  for (uint32_t n = 0; n < count;) {
    uint32_t run = 0;
    const CardRecord* cards = PeekCards(static_cast<uint16_t>(n), run);
    if (!cards) break;
    run = std::min(run, count - n);
    for (uint32_t i = 0; i < run; ++i) {
      const CardRecord& card = cards[i];
      const bool isFlagged = IsCardFlagged(card);
      const int64_t cents = amount ? ShownCents(amount, card) : 0;
      t.flagged += isFlagged ? 1 : 0;
      t.valueCents = SumOf(t.valueCents, cents);
      if (isFlagged) t.flaggedCents = SumOf(t.flaggedCents, cents);
      if (IsBlankCard(card))
        ++t.blank;
      else
        tallier.Add(card, isFlagged);
    }
    n += run;
    platform::PresentThrottled();
  }
  tallier.PutLines(t.lines);
  const bool byText = FieldKindOf[field] == KindText;
  std::stable_sort(t.lines.begin(), t.lines.end(), [byText](const TallyLine& a, const TallyLine& b) {
    if (a.cards != b.cards) return a.cards > b.cards;
    return byText ? a.folded < b.folded : a.low < b.low;
  });
  return t;
}

bool CardIsInLine(int field, const TallyLine& line, const CardRecord& card) {
  if (field < 1 || field > CardFieldCount || IsBlankCard(card)) return false;
  switch (FieldKindOf[field]) {
    case KindDate: {
      const int64_t day = FieldWord(field, card);
      return day >= line.low && day <= line.high;
    }
    case KindReal: {
      const int64_t cents = ShownCents(field, card);
      return cents >= line.low && cents <= line.high;
    }
    default: {
      const std::string_view text = WithoutEndBlanks(StoredText(field, card));
      if (text.size() != line.folded.size()) return false;
      for (size_t i = 0; i < text.size(); ++i)
        if (TallyFold(static_cast<unsigned char>(text[i])) != static_cast<unsigned char>(line.folded[i])) return false;
      return true;
    }
  }
}

std::string LineDescription(int field, const TallyLine& line) {
  const std::string name = CsvColumnName(field);
  switch (FieldKindOf[field]) {
    case KindDate: return line.low == 0 ? "no " + name : name + " in " + line.shown;
    case KindReal: return line.low == 0 && line.high == 0 ? "no " + name : name + " " + line.shown;
    default: return line.folded.empty() ? "no " + name : name + " \"" + platform::Cp437ToUtf8(line.shown) + "\"";
  }
}

std::string DollarText(int64_t cents) {
  const uint64_t amount = static_cast<uint64_t>(cents < 0 ? -cents : cents);
  const std::string part = std::to_string(amount % 100);
  return std::string(cents < 0 ? "-" : "") + "$" + GroupedCount(amount / 100) + "." + (part.size() == 1 ? "0" : "") +
         part;
}
