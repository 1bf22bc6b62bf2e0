#include "operations/csv_transfer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>

#include "core/card_store.h"
#include "operations/card_file_replacement.h"
#include "platform/console.h"
#include "platform/file_replacement.h"
#include "platform/files.h"
#include "platform/link_rule.h"
#include "platform/parallel.h"
#include "support/csv_codec.h"
#include "support/csv_reader.h"
#include "support/dates.h"
#include "support/decimal_text.h"
#include "support/file_utils.h"

namespace {

constexpr uint32_t BatchCards = 512;            // cards a worker reads and turns into rows at a time
constexpr size_t SmallestPieceBytes = 1 << 18;  // less CSV text than this is read on one core

// Keeps the screen up to date during a long command, or with no screen (the
// command line) acts on a pending signal.
void KeepGoing() {
  // Called from the thread that runs the command, between parallel sections and while cards or
  // stream blocks are read, not from inside a worker.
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

// A batch of cards on its way to the CSV file: read from the card file and
// turned into rows by a worker, in memory of the export's that is used again
// from batch to batch.
struct CsvBatch {
  uint32_t first = 0, size = 0;
  CardRecord* cards = nullptr;  // room for BatchCards
  char* rows = nullptr;         // room for BatchCards rows
  size_t used = 0;
  int readError = 0;

  void Make() {
    used = 0;
    readError = CopyFiledCards(static_cast<uint16_t>(first), size, cards);
    if (readError != 0) return;
    char* out = rows;
    for (uint32_t i = 0; i < size; ++i) out += WriteCardAsCsvRow(cards[i], out);
    used = static_cast<size_t>(out - rows);
  }
};

// Writes the open card file as CSV through write: the header, then the
// rows a batch at a time, in order. Workers read the batches straight from
// the file and turn them into rows, a few batches ahead, while this thread
// writes out those done.
bool WriteStoreAsCsv(const std::function<bool(std::string_view)>& write) {
  std::string header;
  AppendCsvHeader(header);
  if (!write(header)) return false;
  FlushStore();  // the file holds every card for the workers to read
  const uint32_t count = CardCount();
  const uint32_t batchCount = (count + BatchCards - 1) / BatchCards;
  if (batchCount == 0) return true;
  const size_t workers = std::min<size_t>(platform::ParallelWorkers(), batchCount);
  std::vector<CsvBatch> batches(std::min<size_t>(workers + 2, batchCount));
  // One block for every batch, left uninitialised: only the pages the cards
  // and the rows reach are ever touched, and it is given back at once.
  constexpr size_t CardBytes = size_t{BatchCards} * sizeof(CardRecord), RowBytes = size_t{BatchCards} * MaxCsvRowBytes;
  const auto memory = std::make_unique_for_overwrite<char[]>(batches.size() * (CardBytes + RowBytes));
  for (size_t i = 0; i < batches.size(); ++i) {
    char* at = memory.get() + i * (CardBytes + RowBytes);
    batches[i].cards = reinterpret_cast<CardRecord*>(at);
    batches[i].rows = at + CardBytes;
  }
  platform::WorkerCrew crew(workers, batches.size(), [&](size_t slot) { batches[slot].Make(); });
  uint32_t handed = 0;
  for (uint32_t sent = 0; sent < batchCount; ++sent) {
    for (; handed < batchCount && handed - sent < batches.size(); ++handed) {
      CsvBatch& batch = batches[handed % batches.size()];
      batch.first = handed * BatchCards;
      batch.size = std::min(BatchCards, count - batch.first);
      crew.Hand(handed % batches.size());
      if (handed + 1 == batchCount) crew.NoMoreSlots();
    }
    const CsvBatch& batch = batches[sent % batches.size()];
    crew.WaitDone(sent % batches.size());
    if (batch.readError) CardFileReadFailed(batch.readError);
    if (!write(std::string_view(batch.rows, batch.used))) return false;
    KeepGoing();
  }
  return true;
}

bool WriteAllTo(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    // One write may take just part of the bytes, so the loop goes on from where it stopped. An
    // empty chunk succeeds without a write.
    const int64_t put = platform::WriteSome(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0) return false;
    if (put == 0) {
      // A write of 0 bytes sets no error of its own. EIO gives the caller a reason to show, and
      // returning here keeps the loop from spinning without progress.
      errno = EIO;
      return false;
    }
    done += static_cast<size_t>(put);
  }
  return true;
}

// Writes the rows into a new file, setting its disk space aside ahead of
// them (as much as the card file takes at a time, which most rows of cards
// take less of), since the system then fills it faster than it sets space
// aside page by page; the file is cut to what was written at the end.
class NewCsvFile {
 public:
  NewCsvFile(int fd, int64_t step) : fd_(fd), step_(std::max<int64_t>(step, 1 << 16)) {}

  bool Write(std::string_view bytes) {
    while (reserving_ && written_ + static_cast<int64_t>(bytes.size()) > reserved_) {
      if (platform::ReserveFileSpace(fd_, reserved_, step_) == 0)
        reserved_ += step_;
      else
        reserving_ = false;
    }
    if (!WriteAllTo(fd_, bytes)) return false;
    written_ += static_cast<int64_t>(bytes.size());
    return true;
  }

  // The space set aside past the rows given back: false with errno.
  bool Finish() { return reserved_ <= written_ || platform::TruncateFile(fd_, written_) == 0; }

 private:
  int fd_;
  int64_t step_;
  int64_t written_ = 0, reserved_ = 0;
  bool reserving_ = true;
};

// The number of pieces a text of rows is read in: as asked, or as many as
// the cores are worth for its size.
size_t PiecesFor(size_t bytes, size_t pieces) {
  if (pieces > 0) return pieces;
  return std::min(platform::ParallelWorkers(), 1 + bytes / SmallestPieceBytes);
}

bool Refused(CsvProblem& problem, uint32_t line, const std::string& reason) {
  problem = CsvProblem{line, reason + "; nothing was imported"};
  return false;
}

// The header of a text, the first row with something in it, its cells set
// apart by whichever separator makes the most of them a column's name, and
// where the rows below it begin. A text of no row at all has an empty body.
bool ReadCsvBody(std::string_view text, CsvBody& body, CsvProblem& problem) {
  body = CsvBody{};
  body.text = text;
  body.map.separator = DetectCsvSeparator(text, ColumnNamesIn);
  CsvRowScanner rows(text, 1, body.map.separator);
  while (rows.Next()) {
    if (IsEmptyCsvRow(rows.Cells())) continue;
    std::string reason;
    if (!ReadCsvHeader(rows.Cells(), body.map, reason)) return Refused(problem, rows.Line(), reason);
    body.begin = rows.Offset();
    body.line = rows.NextLine();
    return true;
  }
  if (rows.Failed()) return Refused(problem, rows.Problem().line, rows.Problem().reason);
  body.begin = text.size();
  return true;
}

uint32_t CardsCounted(const std::vector<CsvPiece>& pieces) {
  uint32_t cards = 0;
  for (const CsvPiece& piece : pieces) cards += piece.cards;
  return cards;
}

// Why the cards of a body could not be made, as the user is told.
bool NotMade(const CsvCardsMade& made, CsvProblem& problem) {
  if (made.pastRoom)
    return Refused(problem, made.problem.line, "the card file would pass " + GroupedCount(MaxCardCount) + " cards");
  return Refused(problem, made.problem.line, made.problem.reason);
}

void Summarize(const CsvBody& body, const CsvCardsMade& made, CsvImportSummary& summary) {
  summary.cards = made.cards;
  summary.changes = made.changes;
  summary.ignoredColumns = body.map.unknownNames;
  for (size_t i = 0; i < body.map.unnamedCells.size(); ++i)
    if (i < made.unnamedFilled.size() && made.unnamedFilled[i])
      summary.ignoredColumns.push_back("column " + std::to_string(body.map.unnamedCells[i] + 1));
}

// Goes on with a long command: the screen kept up to date, a signal acted
// on; false when the user stopped it.
bool GoOn(const std::function<bool()>& stop) {
  KeepGoing();
  return !(stop && stop());
}

}  // namespace

bool IsCsvFileName(const std::string& name) { return HasExtension(name, "csv"); }

std::string CsvProblemLine(const CsvProblem& problem, const std::string& fileName) {
  if (problem.line == 0) return problem.text;
  const std::string where =
      fileName.empty() ? "Line " + std::to_string(problem.line) : fileName + ", line " + std::to_string(problem.line);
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

bool ReadCsvCards(std::string_view text, uint32_t room, std::vector<CardRecord>& cards, std::vector<uint32_t>& lines,
                  CsvImportSummary& summary, CsvProblem& problem, size_t pieces) {
  cards.clear();
  lines.clear();
  summary = CsvImportSummary{};
  CsvBody body;
  if (!ReadCsvBody(text, body, problem)) return false;
  const size_t count = PiecesFor(text.size() - body.begin, pieces);
  platform::WorkerTeam team(count);
  const std::vector<CsvPiece> found = CountCsvPieces(body, count, team);
  const uint32_t places = std::min(CardsCounted(found), room);
  cards.resize(places);
  lines.resize(places);
  CsvCardsMade made;
  const auto place = [&](uint32_t first, const CardRecord* batch, const uint32_t* batchLines, uint32_t count) {
    std::copy(batch, batch + count, cards.begin() + first);
    std::copy(batchLines, batchLines + count, lines.begin() + first);
    return 0;
  };
  if (!MakeCsvCards(body, found, room, TodayDay(), place, made, team)) {
    cards.clear();
    lines.clear();
    return NotMade(made, problem);
  }
  Summarize(body, made, summary);
  return true;
}

void AppendStoreAsCsv(std::string& out) {
  // This callback cannot return false, so the result is not looked at.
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
  NewCsvFile file(fd, int64_t{CardCount()} * CardRecordSize / 4);
  bool ok = WriteStoreAsCsv([&](std::string_view chunk) { return file.Write(chunk); }) && file.Finish();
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

bool ReadCsvFileRows(const std::string& name, CsvFileRows& rows, CsvProblem& problem, size_t pieces,
                     const std::function<bool()>& stop) {
  std::string reason;
  const auto goOn = [&] { return GoOn(stop); };
  if (!ReadCsvSource(name, rows.source, reason, goOn)) {
    problem =
        reason.empty() ? CsvProblem{0, {}, true} : CsvProblem{0, "Cannot read " + ShownFileName(name) + ": " + reason};
    return false;
  }
  const std::string_view text = rows.source.Text();
  if (!ReadCsvBody(text, rows.body, problem)) return false;
  const size_t count = PiecesFor(text.size() - rows.body.begin, pieces);
  rows.team = std::make_unique<platform::WorkerTeam>(count);
  rows.pieces = CountCsvPieces(rows.body, count, *rows.team);
  rows.cards = CardsCounted(rows.pieces);
  if (rows.cards == 0) {
    // A row that cannot be read is the reason, when there is one.
    CsvCardsMade made;
    const auto none = [](uint32_t, const CardRecord*, const uint32_t*, uint32_t) { return 0; };
    if (!MakeCsvCards(rows.body, rows.pieces, MaxCardCount, TodayDay(), none, made, *rows.team))
      return NotMade(made, problem);
    // An import that could only say "Imported 0 cards" was given the wrong file.
    problem = CsvProblem{0, ShownFileName(name) + " holds no rows of cards; nothing was imported"};
    return false;
  }
  if (!GoOn(stop)) {
    problem = CsvProblem{0, {}, true};
    return false;
  }
  return true;
}

bool AppendCsvRowsToStore(const CsvFileRows& rows, CsvImportSummary& summary, CsvProblem& problem) {
  summary = CsvImportSummary{};
  if (!IsStoreOpen()) {
    problem = CsvProblem{0, "No card file is open: nothing was imported"};
    return false;
  }
  FlushStore();
  CardFileReplacement r;
  if (!BeginCardFileReplacement(r)) {
    problem = CsvProblem{0, r.problem, platform::HasConsole()};
    return false;
  }
  // A file past the last card was refused whole by the replacement.
  const uint32_t existing = StoreRecordCount();
  AppendStoreCards(r, 0, existing);
  const uint32_t room = MaxCardCount - existing;
  const uint32_t first = ReserveReplacementCards(r, std::min(rows.cards, room));
  const auto place = [&](uint32_t n, const CardRecord* cards, const uint32_t*, uint32_t count) {
    return WriteReservedReplacementCards(r, first + n, cards, count);
  };
  CsvCardsMade made;
  const bool madeAll = MakeCsvCards(rows.body, rows.pieces, room, TodayDay(), place, made, *rows.team);
  // The threads leave while the new file goes on the disk.
  rows.team->Dismiss();
  if (!madeAll) {
    if (made.placeError == 0) {
      AbandonCardFileReplacement(r);
      return NotMade(made, problem);
    }
    RecordReplacementError(r, made.placeError);
  }
  if (!CommitCardFileReplacement(r)) {
    problem = CsvProblem{0, r.problem, platform::HasConsole()};
    return false;
  }
  Summarize(rows.body, made, summary);
  summary.previousCards = PreviousCardsNote(r);
  return true;
}

bool ImportCsvIntoStore(const std::string& name, CsvImportSummary& summary, CsvProblem& problem, size_t pieces,
                        const std::function<bool()>& stop) {
  CsvFileRows rows;
  return ReadCsvFileRows(name, rows, problem, pieces, stop) && AppendCsvRowsToStore(rows, summary, problem);
}
