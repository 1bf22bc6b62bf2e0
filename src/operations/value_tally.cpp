#include "operations/value_tally.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/card_store.h"
#include "operations/csv_rows.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "screen/letter_folds.h"
#include "support/dates.h"
#include "support/decimal_text.h"

namespace {

constexpr int64_t Unbounded = std::numeric_limits<int64_t>::max() / 4;

// The field of the card's amount, whose total the tally gives.
constexpr int AmountField = FirstFieldOfKind(KindReal);

std::string_view WithoutEndBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// The text folded into `out`, which has room for a field's text folded.
std::string_view FoldInto(char* out, std::string_view text) {
  return {out, ::FoldInto(text, reinterpret_cast<uint8_t*>(out))};
}

// The amount in cents as the card shows it ("12.50" is 1250), so that a line
// holds exactly the amounts whose shown text lies in it. Beyond what int64
// holds, the largest. An amount that lies clearly between two half cents is
// rounded as its text would be; only one near a half cent is made the text.
int64_t ShownCents(int field, const CardRecord& card) {
  const double hundredfold = FieldReal(field, card) * 100.0;
  if (std::fabs(hundredfold) < 1e15) {
    const double nearest = std::nearbyint(hundredfold);
    if (std::fabs(std::fabs(hundredfold - nearest) - 0.5) > 1e-6) return static_cast<int64_t>(nearest);
  }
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

// The cards of the folded texts, in a table of open addressing over the
// groups: a card whose text was met before costs one hash, one compare and
// no allocation.
class TextGroups {
 public:
  struct Spelling {
    std::string_view text;
    uint32_t cards = 0;
    uint32_t next = 0;  // the next spelling of the group, from 1; 0 none
  };
  struct Group {
    std::string_view folded;
    size_t hash = 0;
    uint32_t cards = 0, flagged = 0;
    uint32_t firstSpelling = 0;  // from 1
  };

  // Room for as many texts as there are cards, made only as it is used,
  // and slots for them all, so that the table never grows on the way.
  TextGroups(TallyTexts& texts, uint32_t cards) : texts_(texts), slots_(std::bit_ceil(2 * size_t{cards} + 2), 0) {
    groups_.reserve(cards);
    spellings_.reserve(cards);
  }

  void Add(std::string_view folded, std::string_view spelling, bool isFlagged) {
    Group& g = GroupOf(folded);
    ++g.cards;
    g.flagged += isFlagged ? 1 : 0;
    uint32_t last = 0;
    for (uint32_t at = g.firstSpelling; at != 0; at = spellings_[at - 1].next) {
      Spelling& s = spellings_[at - 1];
      if (s.text == spelling) {
        ++s.cards;
        return;
      }
      last = at;
    }
    spellings_.push_back({spelling == folded ? g.folded : texts_.Keep(spelling), 1, 0});
    const auto added = static_cast<uint32_t>(spellings_.size());
    (last == 0 ? g.firstSpelling : spellings_[last - 1].next) = added;
  }

  // The spelling most of the group's cards have; of those, the first one met.
  std::string_view MostCommon(const Group& g) const {
    const Spelling* best = nullptr;
    for (uint32_t at = g.firstSpelling; at != 0; at = spellings_[at - 1].next) {
      const Spelling& s = spellings_[at - 1];
      if (!best || s.cards > best->cards) best = &s;
    }
    return best ? best->text : std::string_view();
  }

  const std::vector<Group>& Groups() const { return groups_; }

 private:
  Group& GroupOf(std::string_view folded) {
    const size_t hash = std::hash<std::string_view>{}(folded);
    size_t at = hash & (slots_.size() - 1);
    for (; slots_[at] != 0; at = (at + 1) & (slots_.size() - 1)) {
      Group& g = groups_[slots_[at] - 1];
      if (g.hash == hash && g.folded == folded) return g;
    }
    groups_.push_back({texts_.Keep(folded), hash});
    slots_[at] = static_cast<uint32_t>(groups_.size());
    if (groups_.size() * 2 > slots_.size()) Grow();
    return groups_.back();
  }

  void Grow() {
    std::vector<uint32_t> slots(slots_.size() * 2, 0);
    for (uint32_t i = 0; i < groups_.size(); ++i) {
      size_t at = groups_[i].hash & (slots.size() - 1);
      while (slots[at] != 0) at = (at + 1) & (slots.size() - 1);
      slots[at] = i + 1;
    }
    slots_ = std::move(slots);
  }

  TallyTexts& texts_;
  std::vector<uint32_t> slots_;  // group numbers from 1; 0 free
  std::vector<Group> groups_;
  std::vector<Spelling> spellings_;
};

// The lines of one field, made card by card in one pass over the file.
class Tallier {
 public:
  Tallier(int field, uint32_t cards, TallyTexts& texts)
      : field_(field), kind_(FieldOf(field).Kind), texts_(texts), groups_(texts, kind_ == KindText ? cards : 0) {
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
        const std::string_view text = WithoutEndBlanks(FieldTextView(field_, card));
        groups_.Add(FoldInto(folded_, text), text, isFlagged);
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
    lines.reserve(groups_.Groups().size());
    for (const TextGroups::Group& g : groups_.Groups())
      lines.push_back({.shown = g.folded.empty() ? std::string_view("(empty)") : groups_.MostCommon(g),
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
        lines.push_back(
            {.shown = day == 0 ? std::string_view("(no date)") : texts_.Keep(thisYear), .low = day, .high = day});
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
  TallyTexts& texts_;
  TextGroups groups_;
  char folded_[FoldedRoom(256)] = {};
  std::vector<uint32_t> onDay_, flaggedOnDay_;
  uint32_t inRange_[std::size(AmountRanges)] = {}, flaggedInRange_[std::size(AmountRanges)] = {};
};

// Most cards first; then texts in the order of their folded bytes, years and
// amounts in theirs. For texts, the count and a text's first twelve bytes
// make two numbers that decide most comparisons of a file of many values,
// and the lines are then put in that order in place.
void SortLines(std::vector<TallyLine>& lines, bool byText) {
  if (!byText) {
    std::sort(lines.begin(), lines.end(), [](const TallyLine& a, const TallyLine& b) {
      return a.cards != b.cards ? a.cards > b.cards : a.low < b.low;
    });
    return;
  }
  struct Key {
    uint64_t order;  // fewer cards, then the first four folded bytes
    uint64_t next;   // the eight bytes after them
    uint32_t line;
  };
  const auto bytesAt = [](std::string_view f, size_t from, size_t n) {
    uint64_t v = 0;
    for (size_t k = from; k < from + n; ++k) v = v << 8 | (k < f.size() ? static_cast<uint8_t>(f[k]) : 0u);
    return v;
  };
  std::vector<Key> keys(lines.size());
  for (uint32_t i = 0; i < lines.size(); ++i) {
    const std::string_view f = lines[i].folded;
    keys[i] = {uint64_t{~lines[i].cards} << 32 | bytesAt(f, 0, 4), bytesAt(f, 4, 8), i};
  }
  std::sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) {
    if (a.order != b.order) return a.order < b.order;
    if (a.next != b.next) return a.next < b.next;
    return lines[a.line].folded < lines[b.line].folded;
  });
  // Each line to its place, cycle by cycle: keys[k].line is the line that
  // belongs at k.
  std::vector<bool> placed(lines.size(), false);
  for (size_t start = 0; start < lines.size(); ++start) {
    if (placed[start]) continue;
    const TallyLine first = lines[start];
    size_t at = start;
    while (keys[at].line != start) {
      lines[at] = lines[keys[at].line];
      placed[at] = true;
      at = keys[at].line;
    }
    lines[at] = first;
    placed[at] = true;
  }
}

}  // namespace

std::string_view TallyTexts::Keep(std::string_view text) {
  if (text.empty()) return {};
  if (text.size() > room_ - used_) {
    room_ = std::max(size_t{64} * 1024, text.size());
    blocks_.push_back(std::make_unique<char[]>(room_));
    used_ = 0;
  }
  char* at = blocks_.back().get() + used_;
  std::memcpy(at, text.data(), text.size());
  used_ += text.size();
  return {at, text.size()};
}

ValueTally Tally_Field_Values(int field) {
  ValueTally t;
  t.field = field;
  if (field < 1 || field > CardFieldCount) return t;
  const int amount = AmountField;
  const uint32_t count = CardCount();
  t.cards = count;
  Tallier tallier(field, count, t.texts);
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
  SortLines(t.lines, FieldOf(field).Kind == KindText);
  return t;
}

bool CardIsInLine(int field, const TallyLine& line, const CardRecord& card) {
  if (field < 1 || field > CardFieldCount || IsBlankCard(card)) return false;
  switch (FieldOf(field).Kind) {
    case KindDate: {
      const int64_t day = FieldWord(field, card);
      return day >= line.low && day <= line.high;
    }
    case KindReal: {
      const int64_t cents = ShownCents(field, card);
      return cents >= line.low && cents <= line.high;
    }
    default: {
      const std::string_view text = WithoutEndBlanks(FieldTextView(field, card));
      return CompareFolded(text, line.folded) == 0;
    }
  }
}

std::string LineDescription(int field, const TallyLine& line) {
  const std::string name = CsvColumnName(field);
  const std::string shown(line.shown);
  switch (FieldOf(field).Kind) {
    case KindDate: return line.low == 0 ? "no " + name : name + " in " + shown;
    case KindReal: return line.low == 0 && line.high == 0 ? "no " + name : name + " " + shown;
    default: return line.folded.empty() ? "no " + name : name + " \"" + platform::Cp437ToUtf8(shown) + "\"";
  }
}

std::string DollarText(int64_t cents) {
  const uint64_t amount = static_cast<uint64_t>(cents < 0 ? -cents : cents);
  const std::string part = std::to_string(amount % 100);
  return std::string(cents < 0 ? "-" : "") + "$" + GroupedCount(amount / 100) + "." + (part.size() == 1 ? "0" : "") +
         part;
}
