// The limit programs: for each bulk command, the least a program must do to
// give the same result on the card file — read it, do the command's essential
// work (the flag test, the text search, the comparison sort, the printed text)
// and write the result with the same syncs as the command. Plain C++ and the
// C library only; the benchmark measures each command against these.
//
//   kelvane_limit flag-search CARDFILE FIELD KEY     (case-insensitive; sets flags)
//   kelvane_limit flag-older CARDFILE MM/DD/YYYY
//   kelvane_limit unflag-all CARDFILE
//   kelvane_limit toggle-flags CARDFILE
//   kelvane_limit locate-search CARDFILE FIELD KEY   (prints the card found)
//   kelvane_limit locate-blank CARDFILE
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
//
// Changed in place: only the changed cards are written, then the file is
// synced. Replaced: the new file is written beside the old one and synced,
// the old one kept as NAME~ (a second name, the directory synced), the new
// one renamed over it, and the directory synced again. Export renames without
// a sync and printing appends without one, as the commands do.
#include <fcntl.h>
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
#include <vector>

#include "card_format.h"

using namespace cards;

namespace {

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "kelvane_limit: %s: %s\n", what.c_str(), std::strerror(errno));
  std::exit(1);
}

void WriteAll(int fd, const uint8_t* data, size_t size, off_t at, const std::string& name) {
  while (size > 0) {
    const ssize_t n = at < 0 ? write(fd, data, size) : pwrite(fd, data, size, at);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("writing " + name);
    }
    data += n;
    size -= static_cast<size_t>(n);
    if (at >= 0) at += n;
  }
}

// Cards are read a block at a time into a buffer that is never cleared first.
constexpr size_t BlockCards = 256;
constexpr size_t BlockBytes = BlockCards * RecordSize;
constexpr size_t OutBytes = 2048 * RecordSize;  // the new file is written in pieces of about 1 MB

struct Buffer {
  std::unique_ptr<uint8_t[]> bytes;
  size_t size = 0;
  explicit Buffer(size_t n) : bytes(new uint8_t[n]), size(n) {}
  uint8_t* data() { return bytes.get(); }
};

int Open(const std::string& name, int flags) {
  const int fd = open(name.c_str(), flags | O_CLOEXEC, 0666);
  if (fd < 0) Fail("opening " + name);
  return fd;
}

size_t CardsIn(int fd, const std::string& name) {
  struct stat st {};
  if (fstat(fd, &st) != 0) Fail("sizing " + name);
  return std::min<size_t>(static_cast<size_t>(st.st_size) / RecordSize, 65535);
}

// Reads cards first..first+count-1 into `to`.
void ReadCards(int fd, size_t first, size_t count, uint8_t* to, const std::string& name) {
  size_t done = 0;
  const size_t want = count * RecordSize;
  while (done < want) {
    const ssize_t n = pread(fd, to + done, want - done, static_cast<off_t>(first * RecordSize + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail("reading " + name);
    if (n == 0) Fail("reading " + name + " (it shrank)");
    done += static_cast<size_t>(n);
  }
}

// Calls visit(n, card) for every card, block by block; visit returns false to stop.
template <class Visit>
void EachCard(int fd, size_t count, const std::string& name, Visit visit) {
  Buffer block(BlockBytes);
  for (size_t first = 0; first < count; first += BlockCards) {
    const size_t cards = std::min(BlockCards, count - first);
    ReadCards(fd, first, cards, block.data(), name);
    for (size_t i = 0; i < cards; ++i)
      if (!visit(first + i, block.data() + i * RecordSize)) return;
  }
}

void Close(int fd, const std::string& name) {
  if (close(fd) != 0) Fail("closing " + name);
}

std::string DirectoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A new file written in pieces, each handed to the disk at once (as the
// commands do, so that the final sync finds little left to wait for).
class NewFile {
 public:
  NewFile(std::string name, bool durable, bool hurry = true)
      : name_(std::move(name)), temp_(name_ + ".limit-new"), durable_(durable), hurry_(hurry), buffer_(OutBytes) {
    fd_ = Open(temp_, O_WRONLY | O_CREAT | O_TRUNC);
  }
  void Append(const uint8_t* card) { Append(card, RecordSize); }
  void Append(const void* bytes, size_t n) {
    if (used_ + n > buffer_.size) Flush();
    std::memcpy(buffer_.data() + used_, bytes, n);
    used_ += n;
  }
  // Synced when durable, renamed over the old name, its directory synced when
  // durable. A durable replacement keeps the old file first, as NAME~ (a
  // second name of it, made under a scratch name and renamed, the directory
  // synced), as the commands do.
  void Commit() {
    Flush();
    if (durable_ && fsync(fd_) != 0) Fail("syncing " + temp_);
    Close(fd_, temp_);
    if (durable_) {
      const std::string scratch = name_ + ".limit-backup", backup = name_ + "~";
      unlink(scratch.c_str());
      if (link(name_.c_str(), scratch.c_str()) != 0) Fail("linking " + name_);
      if (rename(scratch.c_str(), backup.c_str()) != 0) Fail("renaming " + scratch);
      SyncDirectory();
    }
    if (rename(temp_.c_str(), name_.c_str()) != 0) Fail("renaming " + temp_);
    if (durable_) SyncDirectory();
  }
  void SyncDirectory() {
    const int dir = open(DirectoryOf(name_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      fsync(dir);
      close(dir);
    }
  }
  void Abandon() {
    close(fd_);
    unlink(temp_.c_str());
  }

 private:
  void Flush() {
    if (used_ == 0) return;
    WriteAll(fd_, buffer_.data(), used_, static_cast<off_t>(written_), temp_);
    if (hurry_) sync_file_range(fd_, static_cast<off_t>(written_), static_cast<off_t>(used_), SYNC_FILE_RANGE_WRITE);
    written_ += used_;
    used_ = 0;
  }
  std::string name_, temp_;
  bool durable_, hurry_;
  Buffer buffer_;
  int fd_ = -1;
  size_t used_ = 0, written_ = 0;
};

void Capitals(std::string& s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
}

// The text a field shows (dates as MM/DD/YYYY, the value with two decimals)
// into `out`; returns its length.
size_t ShownText(const uint8_t* card, int field, char* out) {
  if (field == ValueField) {
    const auto r = std::to_chars(out, out + 64, RealValue(card + FieldOffset[field]), std::chars_format::fixed, 2);
    return static_cast<size_t>(r.ptr - out);
  }
  if (field == DateField) {
    DateText(Word(card + FieldOffset[field]), out);
    return 10;
  }
  size_t length = 0;
  const uint8_t* text = TextOf(card, field, length);
  std::memcpy(out, text, length);
  return length;
}

inline uint8_t Capital(uint8_t c) { return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 32) : c; }

// Whether the field's shown text holds the key (in capitals), letters a to z
// without regard to case; an empty key matches any text that is not empty.
bool FieldHolds(const uint8_t* card, int field, std::string_view key) {
  char shown[64];
  size_t length = 0;
  const uint8_t* text;
  if (IsTextField(field)) {
    text = TextOf(card, field, length);
  } else {
    length = ShownText(card, field, shown);
    text = reinterpret_cast<const uint8_t*>(shown);
  }
  if (key.empty()) return length > 0;
  if (key.size() > length) return false;
  const auto first = static_cast<uint8_t>(key[0]);
  for (size_t i = 0; i + key.size() <= length; ++i) {
    if (Capital(text[i]) != first) continue;
    size_t j = 1;
    while (j < key.size() && Capital(text[i + j]) == static_cast<uint8_t>(key[j])) ++j;
    if (j == key.size()) return true;
  }
  return false;
}

int FieldArgument(const char* text) {
  const int f = std::atoi(text);
  if (f < 1 || f > FieldCount) {
    std::fprintf(stderr, "kelvane_limit: a field number is 1 to 11\n");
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
  std::tm local {};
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
  Buffer block(BlockBytes);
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

void FlagSearch(const std::string& name, int field, std::string key) {
  Capitals(key);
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
  if (changed) blanked.Commit();
  else blanked.Abandon();
  Close(fd, name);
}

template <class Found>
void Locate(const std::string& name, Found found) {
  const int fd = Open(name, O_RDONLY);
  const size_t count = CardsIn(fd, name);
  size_t at = count;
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
    if (keep(n, card)) kept.Append(card);
    else ++removed;
    return true;
  });
  if (removed > 0) kept.Commit();
  else kept.Abandon();
  Close(fd, name);
}

int CompareTexts(const uint8_t* a, const uint8_t* b, int field) {
  size_t la = 0, lb = 0;
  const uint8_t* pa = TextOf(a, field, la);
  const uint8_t* pb = TextOf(b, field, lb);
  const size_t n = std::min(la, lb);
  for (size_t i = 0; i < n; ++i) {
    const unsigned ca = pa[i] >= 'a' && pa[i] <= 'z' ? pa[i] - 32u : pa[i];
    const unsigned cb = pb[i] >= 'a' && pb[i] <= 'z' ? pb[i] - 32u : pb[i];
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return la < lb ? -1 : (la > lb ? 1 : 0);
}

// Texts in capitals by character code, a text that begins the other first;
// the value as a number; the date by day number, no date first.
int CompareCards(const uint8_t* a, const uint8_t* b, const uint8_t order[11]) {
  for (int k = 0; k < FieldCount; ++k) {
    const int f = order[k];
    int c;
    if (f == ValueField) {
      const double x = RealValue(a + FieldOffset[f]), y = RealValue(b + FieldOffset[f]);
      c = x < y ? -1 : (y < x ? 1 : 0);
    } else if (f == DateField) {
      const uint16_t x = Word(a + FieldOffset[f]), y = Word(b + FieldOffset[f]);
      c = x < y ? -1 : (y < x ? 1 : 0);
    } else {
      c = CompareTexts(a, b, f);
    }
    if (c != 0) return c;
  }
  return 0;
}

// The cards that are not blank sorted into the places they take; blank
// cards keep theirs.
void Sort(const std::string& name, const char* specification) {
  uint8_t order[11] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  if (specification) {
    FILE* spec = std::fopen(specification, "rb");
    if (!spec || std::fread(order, 1, 11, spec) != 11) Fail(std::string("reading ") + specification);
    std::fclose(spec);
  }
  const int fd = Open(name, O_RDONLY);
  const size_t count = CardsIn(fd, name);
  Buffer all(std::max<size_t>(count, 1) * RecordSize);
  ReadCards(fd, 0, count, all.data(), name);
  std::vector<const uint8_t*> sorted;
  sorted.reserve(count);
  for (size_t n = 0; n < count; ++n)
    if (!IsBlank(all.data() + n * RecordSize)) sorted.push_back(all.data() + n * RecordSize);
  std::sort(sorted.begin(), sorted.end(),
            [&](const uint8_t* a, const uint8_t* b) { return CompareCards(a, b, order) < 0; });
  NewFile out(name, true);
  size_t next = 0;
  for (size_t n = 0; n < count; ++n) {
    const uint8_t* card = all.data() + n * RecordSize;
    out.Append(IsBlank(card) ? card : sorted[next++]);
  }
  out.Commit();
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

// Fifteen lines a card, CR LF at every line end, a form feed before the 1st,
// 5th, 9th ... card; code page 437 goes out as UTF-8.
void PrintAll(const std::string& name, const std::string& printFile) {
  const auto utf8 = HighCodesInUtf8();
  const int fd = Open(name, O_RDONLY);
  const int out = Open(printFile, O_WRONLY | O_APPEND | O_CREAT);
  const std::string rule = std::string(76, '-') + "\r\n";
  std::string text;
  text.reserve(1 << 20);
  char shown[400];
  EachCard(fd, CardsIn(fd, name), name, [&](size_t n, const uint8_t* card) {
    if (n % 4 == 0) text += '\f';
    text += "Record Number ";
    char number[16];
    text.append(number, static_cast<size_t>(std::to_chars(number, number + sizeof number, n).ptr - number));
    text += "\r\n";
    text += rule;
    for (int field = 1; field <= FieldCount; ++field) {
      text.append(FieldLabel[field], 13);
      size_t length = 0;
      const uint8_t* chars;
      if (IsTextField(field)) {
        chars = TextOf(card, field, length);
      } else {
        length = ShownText(card, field, shown);
        chars = reinterpret_cast<const uint8_t*>(shown);
      }
      // Runs of ASCII as they are; each code above 127 as its UTF-8 form. (The
      // generated cards hold no control codes, which Kelvane prints as their
      // glyphs too.)
      size_t from = 0;
      for (size_t i = 0; i < length; ++i) {
        if (chars[i] < 128) continue;
        text.append(reinterpret_cast<const char*>(chars + from), i - from);
        text += utf8[chars[i] - 128];
        from = i + 1;
      }
      text.append(reinterpret_cast<const char*>(chars + from), length - from);
      text += "\r\n";
    }
    text += rule;
    text += "\r\n";
    if (text.size() >= (1u << 20) - 4096) {
      WriteAll(out, reinterpret_cast<const uint8_t*>(text.data()), text.size(), -1, printFile);
      text.clear();
    }
    return true;
  });
  WriteAll(out, reinterpret_cast<const uint8_t*>(text.data()), text.size(), -1, printFile);
  Close(out, printFile);
  Close(fd, name);
}

// ---- CSV ---------------------------------------------------------------------
// The columns: the eleven fields by their labels, then Flagged and Stamp.
// Texts in UTF-8 (the generated cards hold no control codes, which Kelvane
// writes as their glyphs), quoted when they hold a comma or a quote or begin
// or end with a blank; Value with two places (more when two would not read
// back as the same six bytes), empty for 0; dates as YYYY-MM-DD, empty for
// none; Flagged 1 or 0; rows end in CR LF.
constexpr const char* CsvHeader =
    "Title,Subject,Description,Desc [2],Cat/Neg #,Value,SubTopic,Date,Equipment,Film/Proc,Printing,Flagged,Stamp\r\n";

char* CsvText(const uint8_t* text, size_t length, const std::array<std::string, 128>& utf8, char* out) {
  bool quote = length > 0 && (text[0] == ' ' || text[length - 1] == ' ');
  for (size_t i = 0; i < length && !quote; ++i) quote = text[i] == ',' || text[i] == '"';
  if (quote) *out++ = '"';
  for (size_t i = 0; i < length; ++i) {
    const uint8_t c = text[i];
    if (c >= 128) {
      const std::string& g = utf8[c - 128];
      std::memcpy(out, g.data(), g.size());
      out += g.size();
    } else {
      if (c == '"') *out++ = '"';
      *out++ = static_cast<char>(c);
    }
  }
  if (quote) *out++ = '"';
  return out;
}

char* CsvValue(const uint8_t* stored, char* out) {
  if (stored[0] == 0) return out;
  const double value = RealValue(stored);
  for (int places = 2; places <= 17; ++places) {
    char text[400];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, places).ptr;
    double back = 0;
    std::from_chars(text, end, back);
    uint8_t again[6];
    PutRealEven(again, back);
    if (std::memcmp(again, stored, 6) == 0) {
      std::memcpy(out, text, static_cast<size_t>(end - text));
      return out + (end - text);
    }
  }
  return std::to_chars(out, out + 400, value, std::chars_format::fixed).ptr;
}

char* CsvDate(uint16_t day, char* out) {
  if (day == 0) return out;
  IsoDate(day, out);
  return out + 10;
}

void ExportCsv(const std::string& name, const std::string& to) {
  const auto utf8 = HighCodesInUtf8();
  const int fd = Open(name, O_RDONLY);
  NewFile out(to, false, false);
  out.Append(CsvHeader, std::strlen(CsvHeader));
  char row[4096];
  EachCard(fd, CardsIn(fd, name), name, [&](size_t, const uint8_t* card) {
    char* p = row;
    for (int f = 1; f <= FieldCount; ++f) {
      if (f > 1) *p++ = ',';
      if (f == ValueField) {
        p = CsvValue(card + FieldOffset[f], p);
      } else if (f == DateField) {
        p = CsvDate(Word(card + FieldOffset[f]), p);
      } else {
        size_t length = 0;
        const uint8_t* text = TextOf(card, f, length);
        p = CsvText(text, length, utf8, p);
      }
    }
    std::memcpy(p, Word(card + FlagsOffset) & 1 ? ",1," : ",0,", 3);
    p = CsvDate(Word(card + StampOffset), p + 3);
    *p++ = '\r';
    *p++ = '\n';
    out.Append(row, static_cast<size_t>(p - row));
    return true;
  });
  out.Commit();
  Close(fd, name);
}

// One cell of a row: its text (quotes taken off, doubled quotes made single)
// and whether it was quoted; at points past the comma or the row's end.
bool NextCell(const char*& at, const char* end, std::string& cell, bool& rowEnds) {
  cell.clear();
  rowEnds = false;
  if (at < end && *at == '"') {
    ++at;
    for (;;) {
      const char* q = static_cast<const char*>(std::memchr(at, '"', static_cast<size_t>(end - at)));
      if (!q) return false;  // a quote never closed
      cell.append(at, q);
      at = q + 1;
      if (at < end && *at == '"') {
        cell += '"';
        ++at;
        continue;
      }
      break;
    }
  } else {
    const char* p = at;
    while (p < end && *p != ',' && *p != '\r' && *p != '\n') ++p;
    const char* b = at;
    const char* e = p;
    while (b < e && (*b == ' ' || *b == '\t')) ++b;  // blanks around an unquoted cell go
    while (e > b && (e[-1] == ' ' || e[-1] == '\t')) --e;
    cell.assign(b, e);
    at = p;
  }
  if (at < end && *at == ',') {
    ++at;
  } else {
    if (at < end && *at == '\r') ++at;
    if (at < end && *at == '\n') ++at;
    rowEnds = true;
  }
  return true;
}

[[noreturn]] void BadCsv(size_t line, const std::string& why) {
  std::fprintf(stderr, "kelvane_limit: line %zu: %s\n", line, why.c_str());
  std::exit(1);
}

uint16_t CsvDay(const std::string& cell, size_t line) {
  if (cell.empty()) return 0;
  int y = 0, m = 0, d = 0;
  if (cell.size() != 10 || std::sscanf(cell.c_str(), "%4d-%2d-%2d", &y, &m, &d) != 3) BadCsv(line, "not a date: " + cell);
  return DayOfIso(y, m, d);
}

// Reads the rows of a CSV file (the header naming the columns in any order)
// into cards and writes them after the cards of the card file, as a new file
// with the syncs and the backup of the replacing commands.
void ImportCsv(const std::string& name, const std::string& from) {
  // The code of every glyph of 128..255, by its UTF-8 bytes.
  const auto utf8 = HighCodesInUtf8();
  std::vector<std::pair<uint32_t, uint8_t>> codes;
  for (int c = 0; c < 128; ++c) {
    uint32_t key = 0;
    for (char b : utf8[c]) key = key << 8 | static_cast<uint8_t>(b);
    codes.emplace_back(key, static_cast<uint8_t>(c + 128));
  }
  std::sort(codes.begin(), codes.end());
  const int in = Open(from, O_RDONLY);
  struct stat st {};
  if (fstat(in, &st) != 0) Fail("sizing " + from);
  std::string text(static_cast<size_t>(st.st_size), '\0');
  size_t got = 0;
  while (got < text.size()) {
    const ssize_t n = pread(in, text.data() + got, text.size() - got, static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) Fail("reading " + from);
    got += static_cast<size_t>(n);
  }
  Close(in, from);

  const char* at = text.data();
  const char* end = at + text.size();
  std::string cell;
  bool rowEnds = false;
  // The header: which cell holds each column.
  const char* names[] = {"title", "subject", "description", "desc [2]", "cat/neg #", "value", "subtopic", "date",
                         "equipment", "film/proc", "printing", "flagged", "stamp"};
  std::vector<int> columnOf;
  do {
    if (!NextCell(at, end, cell, rowEnds)) BadCsv(1, "a quote never closed");
    for (char& c : cell) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    int column = 0;
    for (int k = 0; k < 13; ++k)
      if (cell == names[k]) column = k + 1;
    columnOf.push_back(column);
  } while (!rowEnds);

  const int fd = Open(name, O_RDONLY);
  const size_t count = CardsIn(fd, name);
  NewFile joined(name, true);
  EachCard(fd, count, name, [&](size_t, const uint8_t* card) {
    joined.Append(card);
    return true;
  });
  size_t line = 1, cards = count;
  uint8_t card[RecordSize];
  while (at < end) {
    ++line;
    std::memset(card, 0, RecordSize);
    size_t k = 0;
    bool any = false;
    do {
      if (!NextCell(at, end, cell, rowEnds)) BadCsv(line, "a quote never closed");
      const int column = k < columnOf.size() ? columnOf[k] : 0;
      ++k;
      if (cell.empty() || column == 0) continue;
      any = true;
      if (column == ValueField) {
        double v = 0;
        if (std::from_chars(cell.data(), cell.data() + cell.size(), v).ptr != cell.data() + cell.size())
          BadCsv(line, "not a value: " + cell);
        PutRealEven(card + FieldOffset[ValueField], v);
      } else if (column == DateField) {
        PutWord(card + FieldOffset[DateField], CsvDay(cell, line));
      } else if (column == 12) {
        PutWord(card + FlagsOffset, cell == "1" ? 1 : 0);
      } else if (column == 13) {
        PutWord(card + StampOffset, CsvDay(cell, line));
      } else {
        // UTF-8 to code page 437: ASCII as it is, the upper half by the table.
        uint8_t* field = card + FieldOffset[column];
        const size_t capacity = FieldSize[column] - 1u;
        size_t length = 0;
        for (size_t i = 0; i < cell.size() && length < capacity;) {
          const auto b = static_cast<uint8_t>(cell[i]);
          if (b < 128) {
            field[1 + length++] = b;
            ++i;
            continue;
          }
          const size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
          uint32_t key = 0;
          for (size_t j = 0; j < n && i + j < cell.size(); ++j) key = key << 8 | static_cast<uint8_t>(cell[i + j]);
          const auto it = std::lower_bound(codes.begin(), codes.end(), std::make_pair(key, uint8_t{0}));
          field[1 + length++] = it != codes.end() && it->first == key ? it->second : '?';
          i += n;
        }
        field[0] = static_cast<uint8_t>(length);
      }
    } while (!rowEnds);
    if (!any) continue;  // an empty row
    if (++cards > 65535) BadCsv(line, "more than 65535 cards");
    joined.Append(card);
  }
  if (cards > count) joined.Commit();
  else joined.Abandon();
  Close(fd, name);
}

int Usage() {
  std::fprintf(stderr, "usage: kelvane_limit COMMAND CARDFILE [ARGUMENTS] (see the top of kelvane_limit.cpp)\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string command = argv[1];
  const std::string name = argv[2];
  const int extra = argc - 3;
  if (command == "flag-search" && extra == 2) FlagSearch(name, FieldArgument(argv[3]), argv[4]);
  else if (command == "flag-older" && extra == 1) FlagOlder(name, DateArgument(argv[3]));
  else if (command == "unflag-all" && extra == 0) UnflagAll(name);
  else if (command == "toggle-flags" && extra == 0) ToggleFlags(name);
  else if (command == "locate-search" && extra == 2) {
    std::string key = argv[4];
    Capitals(key);
    const int field = FieldArgument(argv[3]);
    Locate(name, [&](const uint8_t* card) { return FieldHolds(card, field, key); });
  } else if (command == "locate-blank" && extra == 0) Locate(name, [](const uint8_t* card) { return IsBlank(card); });
  else if (command == "blank-all" && extra == 0) BlankAll(name);
  else if (command == "delete-flagged" && extra == 0)
    KeepOnly(name, [](size_t, const uint8_t* card) { return (Word(card + FlagsOffset) & 1) == 0; });
  else if (command == "delete-range" && extra == 2) {
    const size_t from = std::strtoul(argv[3], nullptr, 10), to = std::strtoul(argv[4], nullptr, 10);
    KeepOnly(name, [&](size_t n, const uint8_t*) { return n < from || n > to; });
  } else if (command == "optimize" && extra == 0) KeepOnly(name, [](size_t, const uint8_t* card) { return !IsBlank(card); });
  else if (command == "sort" && extra <= 1) Sort(name, extra == 1 ? argv[3] : nullptr);
  else if (command == "import" && extra == 1) Import(name, argv[3]);
  else if (command == "export" && extra == 1) Export(name, argv[3]);
  else if (command == "print-all" && extra == 1) PrintAll(name, argv[3]);
  else if (command == "export-csv" && extra == 1) ExportCsv(name, argv[3]);
  else if (command == "import-csv" && extra == 1) ImportCsv(name, argv[3]);
  else return Usage();
  return 0;
}
