// The limit programs: for each bulk command, the least a program must do to
// give the same result on the card file — read it, do the command's essential
// work (the flag test, the text search, the sort on keys made once, the
// printed text, the CSV rows) and write the result with the same syncs as the
// command. Plain C++ and the C library only; the benchmark measures each
// command against these, and the physical floor of a command against
// durable-write.
//
//   kelvane_limit [--threads N] COMMAND CARDFILE [ARGUMENTS]
//
// --threads lets sort, print-all and export-csv work on N threads (1 by
// default), to be measured against a command that works on as many.
//
//   kelvane_limit flag-search CARDFILE FIELD KEY     (blind to case and accents; sets flags;
//                                                     field 0: any field)
//   kelvane_limit flag-older CARDFILE MM/DD/YYYY
//   kelvane_limit unflag-all CARDFILE
//   kelvane_limit toggle-flags CARDFILE
//   kelvane_limit locate-search CARDFILE FIELD KEY   (prints the card found; field 0: any)
//   kelvane_limit locate-pattern CARDFILE PATTERN    (in any field, caseless; prints the card found)
//   kelvane_limit locate-blank CARDFILE
//   kelvane_limit count-values CARDFILE FIELD        (a text field's values counted, in order)
//   kelvane_limit blank-all CARDFILE
//   kelvane_limit delete-flagged CARDFILE
//   kelvane_limit delete-range CARDFILE FROM TO
//   kelvane_limit optimize CARDFILE
//   kelvane_limit sort CARDFILE [SPECIFICATION]
//   kelvane_limit import CARDFILE FROMFILE
//   kelvane_limit export CARDFILE TOFILE
//   kelvane_limit print-all CARDFILE PRINTFILE      (appends, as the printer file does)
//   kelvane_limit export-csv CARDFILE TOFILE.csv
//   kelvane_limit import-csv CARDFILE FROMFILE.csv
//   kelvane_limit durable-write CARDFILE FROMFILE    (CARDFILE replaced by FROMFILE's bytes)
//
// Changed in place: only the changed cards are written, then the file is
// synced. Replaced: the new file is written beside the old one and synced,
// the old one kept as NAME~ (a second name, the directory synced), the new
// one renamed over it, and the directory synced again. Export renames without
// a sync and printing appends without one, as the commands do.
#include <fcntl.h>
#include <regex.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "card_format.h"
#include "limit_commands.h"
#include "limit_files.h"
#include "screen/letter_folds.h"

using namespace cards;
using namespace limit;

namespace {

// A key as the searches find it, by the letter table that Kelvane's own
// searches use: for each place of the key, which codes may stand there. A
// letter typed with its accent finds that accent only; ß, æ and Æ fold to two
// letters, and a text holding one is searched with the two written out.
struct Key {
  std::vector<std::array<bool, 256>> places;
  bool twoLetters = false;  // a place for S, A or E: ß, æ and Æ may count
};

Key KeyOf(std::string_view typed) {
  Key key;
  for (const char ch : typed) {
    const LetterFold& f = LetterFolds[static_cast<uint8_t>(ch)];
    for (int i = 0; i < (f.accented ? 1 : f.length); ++i) {
      std::array<bool, 256> place{};
      for (int c = 0; c < 256; ++c)
        place[c] = f.accented ? LetterFolds[c].capital == f.capital
                              : LetterFolds[c].length == 1 && LetterFolds[c].folded[0] == f.folded[i];
      key.places.push_back(place);
      key.twoLetters =
          key.twoLetters || (!f.accented && (f.folded[i] == 'S' || f.folded[i] == 'A' || f.folded[i] == 'E'));
    }
  }
  return key;
}

bool TextHolds(const uint8_t* text, size_t length, const Key& key) {
  uint8_t spelled[2 * 64];
  if (key.twoLetters && std::any_of(text, text + length, [](uint8_t c) { return LetterFolds[c].length == 2; })) {
    size_t n = 0;
    for (size_t i = 0; i < length; ++i) {
      const LetterFold& f = LetterFolds[text[i]];
      if (f.length == 2) {
        spelled[n++] = f.folded[0];
        spelled[n++] = f.folded[1];
      } else {
        spelled[n++] = text[i];
      }
    }
    text = spelled;
    length = n;
  }
  const size_t m = key.places.size();
  if (m == 0) return length > 0;
  for (size_t i = 0; i + m <= length; ++i) {
    size_t j = 0;
    while (j < m && key.places[j][text[i + j]]) ++j;
    if (j == m) return true;
  }
  return false;
}

// Whether the field's shown text holds the key, without regard to case and
// accents; an empty key matches any text that is not empty. Field 0: any field.
bool FieldHolds(const uint8_t* card, int field, const Key& key) {
  if (field == 0) {
    for (int f = 1; f <= FieldCount; ++f)
      if (FieldHolds(card, f, key)) return true;
    return false;
  }
  char shown[64];
  size_t length = 0;
  const uint8_t* text = ShownChars(card, field, shown, length);
  return TextHolds(text, length, key);
}

// Whether any field's shown text matches the extended regular expression,
// without regard to case.
bool AnyFieldMatches(const uint8_t* card, const regex_t& pattern) {
  for (int f = 1; f <= FieldCount; ++f) {
    char shown[64], text[80];
    size_t length = 0;
    const uint8_t* chars = ShownChars(card, f, shown, length);
    std::memcpy(text, chars, length);
    text[length] = 0;
    if (regexec(&pattern, text, 0, nullptr, 0) == 0) return true;
  }
  return false;
}

int FieldArgument(const char* text) {
  const int f = std::atoi(text);
  if (f < 0 || f > FieldCount) {
    std::fprintf(stderr, "kelvane_limit: a field number is 1 to 11, or 0 for all\n");
    std::exit(2);
  }
  return f;
}

uint16_t DateArgument(const char* text) {
  int m = 0, d = 0, y = 0;
  if (std::sscanf(text, "%d/%d/%d", &m, &d, &y) != 3) {
    std::fprintf(stderr, "kelvane_limit: a date is MM/DD/YYYY\n");
    std::exit(2);
  }
  return DayOf(d, m, y);
}

uint16_t Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return DayOf(local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
}

// ---- the commands ----------------------------------------------------------

// Every card through change(card), which says whether it changed it; the
// changed cards are written back in runs (joined across gaps of less than a
// page, whose bytes are the same), and the file is synced if any was.
template <class Change>
void ChangeInPlace(const std::string& name, Change change) {
  constexpr size_t JoinGap = 4096 / RecordSize;
  const int fd = Open(name, O_RDWR);
  const size_t count = CardsIn(fd, name);
  Buffer block(BlockCards * RecordSize);
  bool any = false;
  for (size_t first = 0; first < count; first += BlockCards) {
    const size_t cards = std::min(BlockCards, count - first);
    ReadCards(fd, first, cards, block.data(), name);
    bool changed[BlockCards];
    for (size_t i = 0; i < cards; ++i) changed[i] = change(block.data() + i * RecordSize);
    for (size_t i = 0; i < cards;) {
      if (!changed[i]) {
        ++i;
        continue;
      }
      size_t end = i + 1;
      for (size_t next = end; next < cards && next - end <= JoinGap; ++next)
        if (changed[next]) end = next + 1;
      WriteAll(fd, block.data() + i * RecordSize, (end - i) * RecordSize, static_cast<off_t>((first + i) * RecordSize),
               name);
      any = true;
      i = end;
    }
  }
  if (any && fsync(fd) != 0) Fail("syncing " + name);
  Close(fd, name);
}

bool SetFlag(uint8_t* card) {
  if (Word(card + FlagsOffset) == 1) return false;
  PutWord(card + FlagsOffset, 1);
  return true;
}

void FlagSearch(const std::string& name, int field, const std::string& typed) {
  const Key key = KeyOf(typed);
  ChangeInPlace(name, [&](uint8_t* card) { return FieldHolds(card, field, key) && SetFlag(card); });
}

void FlagOlder(const std::string& name, uint16_t day) {
  ChangeInPlace(name, [&](uint8_t* card) { return Word(card + StampOffset) <= day && SetFlag(card); });
}

void UnflagAll(const std::string& name) {
  ChangeInPlace(name, [](uint8_t* card) {
    if (Word(card + FlagsOffset) == 0) return false;
    PutWord(card + FlagsOffset, 0);
    return true;
  });
}

void ToggleFlags(const std::string& name) {
  ChangeInPlace(name, [](uint8_t* card) {
    PutWord(card + FlagsOffset, Word(card + FlagsOffset) ^ 1);
    return true;
  });
}

// Blanking replaces the file, keeping the old one as the backup.
void BlankAll(const std::string& name) {
  uint8_t blank[RecordSize] = {};
  PutWord(blank + StampOffset, Today());
  const int fd = Open(name, O_RDONLY);
  const size_t count = CardsIn(fd, name);
  NewFile blanked(name, true);
  bool changed = false;
  EachCard(fd, count, name, [&](size_t, const uint8_t* card) {
    changed = changed || std::memcmp(card, blank, RecordSize) != 0;
    blanked.Append(blank);
    return true;
  });
  if (changed)
    blanked.Commit();
  else
    blanked.Abandon();
  Close(fd, name);
}

// A text field's value as Count Values tells values apart: blanks at either
// end left out, letters without regard to case and accents (the letter table).
std::string CountedValue(const uint8_t* card, int field) {
  size_t length = 0;
  const uint8_t* text = TextOf(card, field, length);
  size_t first = 0;
  while (first < length && text[first] == ' ') ++first;
  while (length > first && text[length - 1] == ' ') --length;
  std::string value;
  for (size_t i = first; i < length; ++i) {
    const LetterFold& f = LetterFolds[text[i]];
    for (uint8_t k = 0; k < f.length; ++k) value += static_cast<char>(f.folded[k]);
  }
  return value;
}

// The values of a text field counted (blank cards hold none) and put in the
// order of the list, most cards first, then by their bytes; how many there
// are is printed. The card file is left as it is.
void CountValues(const std::string& name, int field) {
  std::unordered_map<std::string, uint32_t> counts;
  const int fd = Open(name, O_RDONLY);
  EachCard(fd, CardsIn(fd, name), name, [&](size_t, const uint8_t* card) {
    if (!IsBlank(card)) ++counts[CountedValue(card, field)];
    return true;
  });
  Close(fd, name);
  std::vector<std::pair<uint32_t, const std::string*>> lines;
  lines.reserve(counts.size());
  for (const auto& [value, cards] : counts) lines.push_back({cards, &value});
  std::sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : *a.second < *b.second;
  });
  std::printf("%zu values\n", lines.size());
}

template <class Found>
void Locate(const std::string& name, Found found) {
  const int fd = Open(name, O_RDONLY);
  const size_t count = CardsIn(fd, name);
  // Nothing found: the card the program started on, the first, stays current.
  size_t at = 0;
  EachCard(fd, count, name, [&](size_t n, const uint8_t* card) {
    if (!found(card)) return true;
    at = n;
    return false;
  });
  Close(fd, name);
  std::printf("current card %zu\n", at);
}

template <class Keep>
void KeepOnly(const std::string& name, Keep keep) {
  const int fd = Open(name, O_RDONLY);
  const size_t count = CardsIn(fd, name);
  NewFile kept(name, true);
  size_t removed = 0;
  EachCard(fd, count, name, [&](size_t n, const uint8_t* card) {
    if (keep(n, card))
      kept.Append(card);
    else
      ++removed;
    return true;
  });
  if (removed > 0)
    kept.Commit();
  else
    kept.Abandon();
  Close(fd, name);
}

void Import(const std::string& name, const std::string& from) {
  const int fd = Open(name, O_RDONLY);
  const int other = Open(from, O_RDONLY);
  const size_t count = CardsIn(fd, name);
  const size_t taken = std::min(CardsIn(other, from), 65535 - count);
  if (taken > 0) {
    NewFile joined(name, true);
    const auto append = [&](size_t, const uint8_t* card) {
      joined.Append(card);
      return true;
    };
    EachCard(fd, count, name, append);
    EachCard(other, taken, from, append);
    joined.Commit();
  }
  Close(other, from);
  Close(fd, name);
}

void Export(const std::string& name, const std::string& to) {
  const int fd = Open(name, O_RDONLY);
  NewFile out(to, false);
  EachCard(fd, CardsIn(fd, name), name, [&](size_t, const uint8_t* card) {
    out.Append(card);
    return true;
  });
  out.Commit();
  Close(fd, name);
}

// The least a replacing command can do: write the new file's bytes (here
// taken from another file, already made) with the syncs and the backup of
// the replacing commands.
void DurableWrite(const std::string& name, const std::string& from) {
  const MappedFile bytes(from);
  NewFile out(name, true);
  out.Append(bytes.data(), bytes.size());
  out.Commit();
}

int Usage() {
  std::fprintf(stderr, "usage: kelvane_limit COMMAND CARDFILE [ARGUMENTS] (see the top of kelvane_limit.cpp)\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  size_t threads = 1;
  if (argc > 2 && std::string(argv[1]) == "--threads") {
    threads = static_cast<size_t>(std::clamp(std::atoi(argv[2]), 1, 64));
    argc -= 2;
    argv += 2;
  }
  if (argc < 3) return Usage();
  const std::string command = argv[1];
  const std::string name = argv[2];
  const int extra = argc - 3;
  if (command == "flag-search" && extra == 2)
    FlagSearch(name, FieldArgument(argv[3]), argv[4]);
  else if (command == "flag-older" && extra == 1)
    FlagOlder(name, DateArgument(argv[3]));
  else if (command == "unflag-all" && extra == 0)
    UnflagAll(name);
  else if (command == "toggle-flags" && extra == 0)
    ToggleFlags(name);
  else if (command == "locate-search" && extra == 2) {
    const Key key = KeyOf(argv[4]);
    const int field = FieldArgument(argv[3]);
    Locate(name, [&](const uint8_t* card) { return FieldHolds(card, field, key); });
  } else if (command == "locate-pattern" && extra == 1) {
    regex_t pattern;
    if (regcomp(&pattern, argv[3], REG_EXTENDED | REG_ICASE | REG_NOSUB) != 0) return Usage();
    Locate(name, [&](const uint8_t* card) { return AnyFieldMatches(card, pattern); });
    regfree(&pattern);
  } else if (command == "locate-blank" && extra == 0)
    Locate(name, [](const uint8_t* card) { return IsBlank(card); });
  else if (command == "count-values" && extra == 1)
    CountValues(name, FieldArgument(argv[3]));
  else if (command == "blank-all" && extra == 0)
    BlankAll(name);
  else if (command == "delete-flagged" && extra == 0)
    KeepOnly(name, [](size_t, const uint8_t* card) { return (Word(card + FlagsOffset) & 1) == 0; });
  else if (command == "delete-range" && extra == 2) {
    const size_t from = std::strtoul(argv[3], nullptr, 10), to = std::strtoul(argv[4], nullptr, 10);
    KeepOnly(name, [&](size_t n, const uint8_t*) { return n < from || n > to; });
  } else if (command == "optimize" && extra == 0)
    KeepOnly(name, [](size_t, const uint8_t* card) { return !IsBlank(card); });
  else if (command == "sort" && extra <= 1)
    Sort(name, extra == 1 ? argv[3] : nullptr, threads);
  else if (command == "import" && extra == 1)
    Import(name, argv[3]);
  else if (command == "export" && extra == 1)
    Export(name, argv[3]);
  else if (command == "print-all" && extra == 1)
    PrintAll(name, argv[3], threads);
  else if (command == "export-csv" && extra == 1)
    ExportCsv(name, argv[3], threads);
  else if (command == "import-csv" && extra == 1)
    ImportCsv(name, argv[3]);
  else if (command == "durable-write" && extra == 1)
    DurableWrite(name, argv[3]);
  else
    return Usage();
  return 0;
}
