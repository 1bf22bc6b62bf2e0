#include "operations/csv_transfer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>

#include "core/card_store.h"
#include "operations/card_file_replacement.h"
#include "platform/console.h"
#include "platform/file_replacement.h"
#include "platform/files.h"
#include "platform/link_rule.h"
#include "platform/parallel.h"
#include "support/csv_codec.h"
#include "support/dates.h"
#include "support/decimal_text.h"
#include "support/file_utils.h"
#include "support/utf16_text.h"

namespace {

constexpr uint32_t BatchCards = 16384;             // cards turned into rows at a time
constexpr int64_t LargestCsvFile = int64_t{1} << 30;  // far more than 65535 cards' rows
constexpr size_t TextCheckBytes = size_t{1} << 20;    // a source shows it is text within this many bytes
constexpr uint32_t CardsBetweenChecks = 256;       // cards between screen updates and signal checks
constexpr size_t SmallestPieceBytes = 1 << 18;     // less CSV text than this is read on one core

// Keeps the screen up to date during a long command, or with no screen (the
// command line) acts on a pending signal.
void KeepGoing() {
  if (platform::HasConsole()) {
    platform::PresentThrottled();
  } else {
    platform::CheckPendingSignal();
  }
}

std::string ReasonText(int err) {
  if (platform::IsDiskFullError(err)) return "the disk is full";
  return std::strerror(err);
}

// " (lines 4, 9 and 12)" after a count of changes, or nothing.
std::string InLines(const CsvChangedRows& rows) {
  const std::string lines = CsvChangedLinesText(rows);
  return lines.empty() ? lines : " (" + lines + ")";
}

std::string Plural(uint32_t n, const char* one, const char* many) { return CountOf(n, one, many); }

// Writes the open card file as CSV, a batch of cards at a time, through
// write. The cards of a batch are read in order, turned into rows on every
// core (each worker a slice of its own) and written in order.
bool WriteStoreAsCsv(const std::function<bool(std::string_view)>& write) {
  std::string header;
  AppendCsvHeader(header);
  if (!write(header)) return false;
  const size_t workers = platform::ParallelWorkers();
  std::vector<CardRecord> batch(BatchCards);
  std::vector<std::string> rows(workers);
  const uint32_t count = CardCount();
  for (uint32_t first = 0; first < count; first += BatchCards) {
    const uint32_t size = std::min(BatchCards, count - first);
    for (uint32_t i = 0; i < size; ++i) {
      ReadCard(static_cast<uint16_t>(first + i), batch[i]);
      if (i % CardsBetweenChecks == 0) KeepGoing();
    }
    const size_t slice = (size + workers - 1) / workers;
    platform::RunInParallel(workers, [&](size_t w) {
      std::string& out = rows[w];
      out.clear();
      for (size_t i = w * slice; i < std::min<size_t>(size, (w + 1) * slice); ++i) AppendCardAsCsvRow(out, batch[i]);
    });
    for (const std::string& part : rows)
      if (!write(part)) return false;
    KeepGoing();
  }
  return true;
}

bool WriteAllTo(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const int64_t put = platform::WriteSome(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0) return false;
    if (put == 0) {
      errno = EIO;
      return false;
    }
    done += static_cast<size_t>(put);
  }
  return true;
}

// True when the bytes look like UTF-16 saved without its byte-order mark:
// every other byte of the first few is NUL, and none of the others.
bool LooksLikeUtf16WithoutMark(std::string_view bytes) {
  const size_t size = std::min<size_t>(bytes.size(), 64) & ~size_t{1};
  if (size < 4) return false;
  for (const size_t nulAt : {size_t{0}, size_t{1}}) {
    bool pattern = true;
    for (size_t i = 0; i < size && pattern; ++i) pattern = (bytes[i] == '\0') == (i % 2 == nulAt);
    if (pattern) return true;
  }
  return false;
}

// Why the first bytes of a source show that it holds no text: a NUL byte,
// which no text file of rows holds and nearly every other kind of file (a
// picture, a program, /dev/zero) does within its first megabyte. Empty for text.
// The bytes looked at are those of text from offset from, up to that size;
// text is what the source's encoding made of its bytes.
std::string NotTextReason(std::string_view text, size_t from, TextEncoding encoding) {
  const size_t nul = text.substr(0, TextCheckBytes).find('\0', from);
  if (nul == std::string_view::npos) return {};
  if (encoding != TextEncoding::Utf8) return "it is not text (it holds a NUL character)";
  if (LooksLikeUtf16WithoutMark(text))
    return "it is UTF-16 text without a byte-order mark (save it as UTF-8, or as UTF-16 with the mark)";
  return "it is not text (byte " + std::to_string(nul + 1) + " is a NUL byte)";
}

// Everything a CSV source holds, read to its end: a file, or a pipe or device
// (a shell's "<(...)", /dev/stdin), which is read as it comes. A file of the
// system's that tells no size (under /proc) is read as far as it goes too.
// UTF-16 with its byte-order mark is made UTF-8 as it is read. A source that
// is not text is refused within its first megabyte, one too large to be rows
// of cards once it passes that size. False with the reason.
bool ReadWholeSource(const std::string& name, std::string& text, std::string& reason) {
  const platform::LinkWalk walk = platform::FollowLinksByRule(name);
  if (!walk.refusal.empty()) {
    reason = walk.refusal;
    return false;
  }
  const bool stream = platform::IsDeviceOrPipe(walk.path);
  std::string refusal;
  const int fd =
      platform::OpenByLinkRule(name, stream ? platform::FileMode::ReadStream : platform::FileMode::ReadOnly, refusal);
  if (fd < 0) {
    reason = refusal.empty() ? std::strerror(errno) : refusal;
    return false;
  }
  text.clear();
  bool ok = stream || platform::IsRegularFile(fd);
  if (!ok) reason = "it is not a file";
  if (ok && !stream) {
    const int64_t size = platform::FileSizeOf(fd);
    if (size > LargestCsvFile) {
      reason = "it is too large to be a card file's rows";
      ok = false;
    } else if (size > 0) {
      text.reserve(static_cast<size_t>(size));
    }
  }
  TextToUtf8 decoder;
  size_t unchecked = 0;  // where the text not yet looked at for NUL bytes begins
  const auto checkText = [&] {
    if (unchecked < TextCheckBytes) reason = NotTextReason(text, unchecked, decoder.Encoding());
    unchecked = text.size();
    return reason.empty();
  };
  std::string block(TextCheckBytes, '\0');
  while (ok) {
    const int64_t got = platform::ReadSome(fd, block.data(), block.size());
    if (got < 0) {
      reason = std::strerror(errno);
      ok = false;
      break;
    }
    if (got == 0) break;
    if (static_cast<int64_t>(text.size()) + got > LargestCsvFile) {
      reason = "it is too large to be a card file's rows";
      ok = false;
      break;
    }
    if (!decoder.Append(std::string_view(block.data(), static_cast<size_t>(got)), text)) {
      reason = "it is UTF-16 text, which this system cannot convert";
      ok = false;
      break;
    }
    ok = checkText();
    KeepGoing();
  }
  if (ok) {
    decoder.Finish(text);
    ok = checkText();
  }
  platform::CloseFile(fd);
  if (!ok) text.clear();
  return ok;
}

}  // namespace

bool IsCsvFileName(const std::string& name) { return HasExtension(name, "csv"); }

std::string CsvProblemLine(const CsvProblem& problem, const std::string& fileName) {
  if (problem.line == 0) return problem.text;
  const std::string where = fileName.empty() ? "Line " + std::to_string(problem.line)
                                             : fileName + ", line " + std::to_string(problem.line);
  return where + ": " + problem.text;
}

std::string CsvChangedLinesText(const CsvChangedRows& rows) {
  const std::vector<uint32_t>& lines = rows.firstLines;
  if (lines.empty()) return {};
  std::string text = lines.size() == 1 ? "line " : "lines ";
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += i + 1 == lines.size() && rows.rows == lines.size() ? " and " : ", ";
    text += std::to_string(lines[i]);
  }
  if (rows.rows > lines.size()) text += " and " + GroupedCount(rows.rows - lines.size()) + " more";
  return text;
}

std::vector<std::string> CsvImportReport(const CsvImportSummary& summary) {
  std::vector<std::string> parts{"Imported " + Plural(summary.cards, "card", "cards")};
  const CsvCardChanges& c = summary.changes;
  if (c.textsCut) parts.push_back(Plural(c.textsCut, "text", "texts") + " cut to fit" + InLines(c.cutRows));
  if (c.charactersReplaced)
    parts.push_back(Plural(c.charactersReplaced, "character not in the code page became",
                           "characters not in the code page became") +
                    " \"?\"" + InLines(c.replacedRows));
  if (c.lineBreaks)
    parts.push_back(Plural(c.lineBreaks, "line break or tab became a blank", "line breaks or tabs became blanks"));
  if (!summary.ignoredColumns.empty()) {
    std::string names;
    for (const std::string& name : summary.ignoredColumns) names += (names.empty() ? "" : ", ") + name;
    parts.push_back((summary.ignoredColumns.size() == 1 ? "column ignored: " : "columns ignored: ") + names);
  }
  if (!summary.previousCards.empty()) parts.push_back(summary.previousCards);
  return parts;
}

bool ReadCsvCards(std::string_view text, uint32_t room, std::vector<CardRecord>& cards,
                  std::vector<uint32_t>& lines, CsvImportSummary& summary, CsvProblem& problem) {
  cards.clear();
  lines.clear();
  summary = CsvImportSummary{};
  const auto refuse = [&](uint32_t line, const std::string& reason) {
    problem = CsvProblem{line, reason + "; nothing was imported"};
    return false;
  };

  // The header: the first row with something in it, its cells set apart
  // by whichever separator makes the most of them a column's name.
  static const std::string HeaderFound = "header found";
  CsvColumnMap map;
  map.separator = DetectCsvSeparator(text, ColumnNamesIn);
  uint32_t headerLine = 0;
  std::string headerReason;
  CsvReadProblem read;
  const bool readToEnd = ReadCsvText(
      text,
      [&](std::span<const std::string> cells, uint32_t line) {
        if (IsEmptyCsvRow(cells)) return std::string();
        headerLine = line;
        return ReadCsvHeader(cells, map, headerReason) ? HeaderFound : headerReason;
      },
      read, 1, map.separator);
  if (readToEnd) return true;  // no row at all: no cards
  if (read.reason != HeaderFound) return refuse(read.line, read.reason);

  // The rows below it, each piece of the file on a core of its own.
  struct Piece {
    std::vector<CardRecord> cards;
    std::vector<uint32_t> lines;
    CsvColumnMap map;
    CsvCardChanges changes;
    bool ok = true;
    CsvReadProblem problem;
  };
  const size_t pieceCount = std::min(platform::ParallelWorkers(), 1 + text.size() / SmallestPieceBytes);
  const std::vector<CsvPieceStart> starts = CsvPieceStarts(text, pieceCount);
  std::vector<Piece> pieces(starts.size());
  const JulianDay today = TodayDay();
  platform::RunInParallel(pieces.size(), [&](size_t k) {
    Piece& piece = pieces[k];
    piece.map = map;
    const size_t begin = starts[k].offset, end = k + 1 < starts.size() ? starts[k + 1].offset : text.size();
    const std::string_view part = text.substr(begin, end - begin);
    const uint32_t firstLine = starts[k].line;
    piece.cards.reserve(std::min<size_t>(room + 1u, static_cast<size_t>(std::count(part.begin(), part.end(), '\n')) + 1));
    piece.ok = ReadCsvText(
        part,
        [&](std::span<const std::string> cells, uint32_t line) {
          if (line <= headerLine || IsEmptyCsvRow(cells)) return std::string();
          // More than the card file can take in all: the rest need not be read.
          if (piece.cards.size() > room) return std::string("past the room");
          std::string reason;
          CardRecord& card = piece.cards.emplace_back();
          if (!CsvRowToCard(cells, line, piece.map, today, card, piece.changes, reason)) {
            piece.cards.pop_back();
            return reason;
          }
          piece.lines.push_back(line);
          return std::string();
        },
        piece.problem, firstLine, map.separator);
  });
  KeepGoing();

  // The pieces in order, up to the first row that cannot be taken.
  size_t total = 0;
  for (const Piece& piece : pieces) total += piece.cards.size();
  cards.reserve(std::min<size_t>(total, room));
  for (Piece& piece : pieces) {
    for (size_t i = 0; i < piece.cards.size(); ++i) {
      if (cards.size() == room)
        return refuse(piece.lines[i], "the card file would pass " + std::to_string(MaxCardCount) + " cards");
      cards.push_back(piece.cards[i]);
      lines.push_back(piece.lines[i]);
    }
    if (!piece.ok) return refuse(piece.problem.line, piece.problem.reason);
    AddCsvCardChanges(summary.changes, piece.changes);
    for (size_t i = 0; i < map.unnamedFilled.size(); ++i)
      if (piece.map.unnamedFilled[i]) map.unnamedFilled[i] = true;
    std::vector<CardRecord>().swap(piece.cards);
  }
  summary.cards = static_cast<uint32_t>(cards.size());
  summary.ignoredColumns = map.unknownNames;
  for (size_t i = 0; i < map.unnamedCells.size(); ++i)
    if (map.unnamedFilled[i]) summary.ignoredColumns.push_back("column " + std::to_string(map.unnamedCells[i] + 1));
  return true;
}

void AppendStoreAsCsv(std::string& out) {
  WriteStoreAsCsv([&](std::string_view chunk) {
    out += chunk;
    return true;
  });
}

bool ExportStoreToCsvStream(int fd, CsvProblem& problem) {
  FlushStore();
  if (WriteStoreAsCsv([fd](std::string_view chunk) { return WriteAllTo(fd, chunk); })) return true;
  // A reader that has gone away (a pipe closed early) needs no message.
  problem = CsvProblem{0, errno == EPIPE ? std::string() : "Export failed: " + ReasonText(errno)};
  return false;
}

bool ExportStoreToCsvFile(const std::string& name, CsvProblem& problem,
                          const std::function<bool(const std::string& target)>& beforeReplacing) {
  FlushStore();
  // Only the name given, or the file a link the rule allows leads to, is written.
  const platform::LinkWalk walk = platform::FollowLinksByRule(name);
  if (!walk.refusal.empty()) {
    problem = CsvProblem{0, "Cannot export to " + ShownFileName(name) + ": " + walk.refusal};
    return false;
  }
  // A device or a pipe (/dev/stdout, a named pipe) takes the rows as they
  // come: a file renamed into its place would take its name from it.
  if (platform::IsDeviceOrPipe(walk.path)) {
    const int fd = platform::OpenFile(walk.path, platform::FileMode::WriteStream);
    if (fd < 0) {
      problem = CsvProblem{0, "Cannot export to " + ShownFileName(name) + ": " + ReasonText(errno)};
      return false;
    }
    bool ok = WriteStoreAsCsv([fd](std::string_view chunk) { return WriteAllTo(fd, chunk); });
    int err = ok ? 0 : errno;
    if (platform::CloseFile(fd) < 0 && ok) {
      ok = false;
      err = errno;
    }
    if (!ok) problem = CsvProblem{0, "Export failed: " + ReasonText(err)};
    return ok;
  }
  const std::string& target = walk.path;
  std::string temp = target + ".kelvane-export";
  // Made new, never through a link planted under its name, and with the
  // permissions of the file it replaces from its first byte.
  const int fd = platform::CreateFreshFile(temp, target);
  if (fd < 0) {
    problem = CsvProblem{0, "Cannot export to " + ShownFileName(name) + ": " + ReasonText(errno)};
    return false;
  }
  bool ok = WriteStoreAsCsv([fd](std::string_view chunk) { return WriteAllTo(fd, chunk); });
  int err = ok ? 0 : errno;
  if (platform::CloseFile(fd) < 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && beforeReplacing && !beforeReplacing(target)) {
    platform::RemoveFile(temp);
    problem = CsvProblem{0, {}, true};
    return false;
  }
  if (ok && platform::RenameFile(temp, target) < 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    platform::RemoveFile(temp);
    problem = CsvProblem{0, "Export failed, " + ShownFileName(name) + " unchanged: " + ReasonText(err)};
  }
  return ok;
}

bool ReadCsvFileCards(const std::string& name, std::vector<CardRecord>& cards, std::vector<uint32_t>& lines,
                      CsvImportSummary& summary, CsvProblem& problem) {
  std::string text, reason;
  if (!ReadWholeSource(name, text, reason)) {
    problem = CsvProblem{0, "Cannot read " + ShownFileName(name) + ": " + reason};
    return false;
  }
  if (!ReadCsvCards(text, MaxCardCount, cards, lines, summary, problem)) return false;
  // An import that could only say "Imported 0 cards" was given the wrong file.
  if (cards.empty()) {
    problem = CsvProblem{0, ShownFileName(name) + " holds no rows of cards; nothing was imported"};
    return false;
  }
  return true;
}

bool AppendCsvCardsToStore(const std::vector<CardRecord>& cards, const std::vector<uint32_t>& lines,
                           CsvImportSummary& summary,
                           CsvProblem& problem) {
  if (!IsStoreOpen()) {
    problem = CsvProblem{0, "No card file is open: nothing was imported"};
    return false;
  }
  FlushStore();
  // A file already past the last card is refused whole by the replacement.
  const uint32_t existing = std::min(StoreRecordCount(), MaxCardCount);
  if (StoreRecordCount() <= MaxCardCount && existing + cards.size() > MaxCardCount) {
    problem = CsvProblem{lines[MaxCardCount - existing],
                         "the card file would pass " + std::to_string(MaxCardCount) + " cards; nothing was imported"};
    return false;
  }
  if (cards.empty()) return true;

  CardFileReplacement r;
  if (!BeginCardFileReplacement(r)) {
    problem = CsvProblem{0, r.problem, platform::HasConsole()};
    return false;
  }
  AppendStoreCards(r, 0, existing);
  AppendReplacementCards(r, cards.data(), static_cast<uint32_t>(cards.size()));
  if (!CommitCardFileReplacement(r)) {
    problem = CsvProblem{0, r.problem, platform::HasConsole()};
    return false;
  }
  summary.previousCards = PreviousCardsNote(r);
  return true;
}

bool ImportCsvIntoStore(const std::string& name, CsvImportSummary& summary, CsvProblem& problem) {
  std::vector<CardRecord> cards;
  std::vector<uint32_t> lines;
  return ReadCsvFileCards(name, cards, lines, summary, problem) && AppendCsvCardsToStore(cards, lines, summary, problem);
}
