// Printing: cards go to the printer channel as plain text, one block of 15
// lines a card, with a form feed before the 1st, 5th, 9th, ... card of a run.
// The text is UTF-8: a card's bytes go out as the glyphs the screen shows for
// them, so the only control characters the printer receives are the line
// ends and form feeds of the layout, whatever a card holds.
// One command is one print job. A printer that is not ready says why on one
// line and lets the user retry the job or give it up.
#include "operations/printing.h"

#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "card_screen/confirmations.h"
#include "core/card_store.h"
#include "operations/closing_line.h"
#include "operations/current_card.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/parallel.h"
#include "platform/printer.h"
#include "screen/boxes.h"
#include "screen/key_codes.h"
#include "screen/key_help.h"
#include "screen/screenio.h"
#include "support/decimal_text.h"
#include "support/file_utils.h"

namespace {

constexpr int WaitMessageAfterMs = 1000;
// The most one card's block can take: a form feed, its number line and 15
// lines, three bytes a character (and room for a field's text written in
// whole words).
constexpr size_t MaxCardBytes = 4096;
// Cards read from the file at a time, for one worker to pick and turn into text.
constexpr uint32_t BatchCards = 512;

constexpr std::string_view Rule = "----------------------------------------------------------------------------\r\n";
static_assert(Rule.size() == 78);

// How far one run of a job got.
struct PrintRun {
  bool started = false;
  platform::PrinterResult result;
};

bool waitMessageShown = false;

char* Put(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

// A field's text as FieldText gives it, in glyphs; a text field is taken
// straight from the card.
char* PutFieldText(char* out, int field, const CardRecord& card) {
  // Numbers and dates are printable ASCII, their own glyphs.
  if (FieldOf(field).Kind != KindText) return out + FieldTextInto(field, card, out);
  const std::string_view text = FieldTextView(field, card);
  // Read in whole words where the card goes on far enough.
  const auto toCardEnd =
      static_cast<size_t>(card.bytes.data() + card.bytes.size() - reinterpret_cast<const uint8_t*>(text.data()));
  if (toCardEnd >= platform::FieldReadBytes)
    return out + platform::Cp437FieldToScreenGlyphs(text.data(), text.size(), out);
  return out + platform::Cp437ToScreenGlyphs(text, out);
}

// While the printer keeps us waiting: after a second a message says so, and
// Esc gives the job up. Only keys already typed are read, so that the job
// goes on meanwhile; F1 shows the keys of the wait.
bool WaitForPrinter(int waitedMs) {
  if (waitedMs < WaitMessageAfterMs || !platform::HasConsole()) return true;
  if (!waitMessageShown) {
    ShowMessageBox("Waiting for the printer -- Esc to give up", false);
    waitMessageShown = true;
    platform::PresentNow();
  }
  const KeyHelpFor help(HelpOf(HelpPlace::PrinterWait));
  while (platform::KeyPressed()) {
    const int key = platform::ReadBiosKey().Code();
    if (ShowKeyHelpFor(key)) continue;
    if (keycode::IsCancelKey(key)) return false;
  }
  return true;
}

void RemoveWaitMessage() {
  if (waitMessageShown) RestoreWholeScreen();
  waitMessageShown = false;
}

// A print file that is the card file, or its backup, would take the printed
// text into the cards: its records would no longer line up.
std::string CardFilePrintedOnto() {
  if (platform::PrinterIsCommand() || !IsStoreOpen()) return {};
  for (const std::string& name : {StoreFileName(), StoreFileName() + "~"}) {
    const int fd = platform::OpenFile(name, platform::FileMode::ReadOnly);
    if (fd < 0) continue;
    const bool same = platform::SameFile(fd, platform::PrinterDestination());
    platform::CloseFile(fd);
    if (same) return name;
  }
  return {};
}

// Hands UTF-8 text to the printer, opening the job with the first of it.
void Send(PrintRun& run, const char* text, size_t size) {
  if (!run.result.ok || size == 0) return;
  if (!run.started) {
    if (const std::string cards = CardFilePrintedOnto(); !cards.empty()) {
      run.result.ok = false;
      run.result.reason = platform::PrinterDestination() + " is the card file " + ShownFileName(cards) +
                          ": printing there would spoil its cards";
      return;
    }
    run.result = platform::OpenPrintJob();
    if (!run.result.ok) return;
    run.started = true;
  }
  run.result = platform::WritePrintJob(text, size);
}

bool Failed(const PrintRun& run) { return !run.result.ok; }

// Lines 2 to 15 of a card's block: rules, the eleven labelled fields, an
// empty line; at most MaxCardBytes.
char* PutCardImage(char* out, const CardRecord& card) {
  out = Put(out, Rule);
  for (int f = 1; f <= CardFieldCount; ++f) {
    out = Put(out, FieldOf(f).Label);
    out = PutFieldText(out, f, card);
    out = Put(out, "\r\n");
  }
  out = Put(out, Rule);
  return Put(out, "\r\n");
}

// A card's whole block: a form feed when it begins a page, the line with its
// number, then its image; at most MaxCardBytes.
char* PutCard(char* out, uint16_t n, const CardRecord& card, bool newPage) {
  if (newPage) *out++ = '\f';
  out = Put(out, "Record Number ");
  out = std::to_chars(out, out + 8, n).ptr;
  out = Put(out, "\r\n");
  return PutCardImage(out, card);
}

void Finish(PrintRun& run) {
  if (run.started && run.result.ok) run.result = platform::ClosePrintJob();
  if (!run.result.ok) platform::CancelPrintJob();
  RemoveWaitMessage();
}

// The not-ready message, the whole reason and the keys (the box takes more
// lines for a long one); a print file's long name in it is shortened in the
// middle.
std::string RetryLine(std::string reason) {
  while (!reason.empty() && (reason.back() == '.' || reason.back() == ' ')) reason.pop_back();
  const std::string file = platform::PrinterDestination();
  if (!platform::PrinterIsCommand() && reason.rfind(file, 0) == 0)
    reason = ShortenedName(file) + reason.substr(file.size());
  return "Printer: " + reason + "; R to retry, Esc to give up";
}

// Says why the printer is not ready; true when the user asks to try again.
bool AskRetry(const std::string& reason) { return ShowRetryBox(RetryLine(reason)); }

// Runs one print job built by body(run), again as long as the printer is not
// ready and the user asks to retry. Nothing is sent when body prints no card.
// False when the job was given up.
template <class Body>
bool RunPrintJob(Body body) {
  // When the program ends in the middle of a job (a signal), the job is
  // dropped: the print command is stopped and the wait message removed.
  struct DropJobOnExit {
    ~DropJobOnExit() {
      platform::CancelPrintJob();
      waitMessageShown = false;
    }
  } dropJob;
  for (;;) {
    PrintRun run;
    body(run);
    Finish(run);
    if (run.result.ok) return true;
    if (run.result.gaveUp || !AskRetry(run.result.reason)) return false;
  }
}

// Where the printed text went, for the closing line: the command ("lp"), a
// long one cut at its end, or the file.
std::string PrintedTo() {
  constexpr size_t CommandWidth = 40;
  const std::string to = platform::PrinterDestination();
  if (!platform::PrinterIsCommand()) return ShortenedName(to);
  return to.size() <= CommandWidth ? to : to.substr(0, CommandWidth - 3) + "...";
}

// The closing line of a job: what it printed and where, or that it was given up.
void ShowPrinted(bool printed, const std::string& what) {
  ShowClosingLine(printed ? "Printed " + what + " to " + PrintedTo() : "Printing was given up");
}

// The page breaks run on from batch to batch: a worker learns how many cards
// the batches before its own print once each has picked its cards, in order.
class PrintedCount {
 public:
  void Reset() {
    std::lock_guard<std::mutex> hold(lock);
    nextBatch = 0;
    printed = 0;
  }
  // The cards the run has printed so far.
  uint32_t Total() {
    std::lock_guard<std::mutex> hold(lock);
    return printed;
  }
  // The cards printed before batch index, which prints count of its own.
  uint32_t Take(uint32_t index, size_t count) {
    std::unique_lock<std::mutex> hold(lock);
    told.wait(hold, [&] { return nextBatch == index; });
    const uint32_t before = printed;
    printed += static_cast<uint32_t>(count);
    ++nextBatch;
    told.notify_all();
    return before;
  }

 private:
  std::mutex lock;
  std::condition_variable told;
  uint32_t nextBatch = 0, printed = 0;
};

// A batch of cards on its way to the printer, read from the file, picked and
// turned into text by a worker.
struct PrintBatch {
  uint32_t index = 0;  // the batch's place in the run
  uint32_t first = 0;  // the number of cards[0]
  uint32_t size = 0;
  std::vector<CardRecord> cards = std::vector<CardRecord>(BatchCards);
  int readError = 0;
  std::vector<uint16_t> picked;  // the places in cards of the cards printed
  // Left uninitialised: only the pages the text reaches are ever touched.
  std::unique_ptr<char[]> text = std::make_unique_for_overwrite<char[]>(BatchCards * MaxCardBytes);
  size_t used = 0;

  template <class Test>
  void Make(const Test& wanted, PrintedCount& count) {
    picked.clear();
    readError = CopyFiledCards(static_cast<uint16_t>(first), size, cards.data());
    if (readError == 0)
      for (uint32_t i = 0; i < size; ++i)
        if (wanted(cards[i])) picked.push_back(static_cast<uint16_t>(i));
    const uint32_t before = count.Take(index, picked.size());
    char* out = text.get();
    for (size_t k = 0; k < picked.size(); ++k)
      out = PutCard(out, static_cast<uint16_t>(first + picked[k]), cards[picked[k]], (before + k) % 4 == 0);
    used = static_cast<size_t>(out - text.get());
  }
};

// Prints, in one job, the cards from..to (existing ones only) that pass the
// test, and says how many it printed on how many pages; `none` is the closing
// line when no card passes. Workers read the cards from the file a batch at a time and make their
// text, while this thread sends the text in order: the printer, which may wait
// for a key, never holds up the batches read ahead.
template <class Test>
void PrintCards(uint32_t from, uint32_t to, const std::string& none, Test wanted) {
  const uint32_t count = CardCount();
  const uint32_t last = std::min(to, count ? count - 1 : 0);
  if (count == 0) return ClosingNoCards("print");
  if (from > last) return ShowClosingLine(EmptyRangeLine(from, to, "nothing was printed"));
  const uint32_t batchCount = (last - from) / BatchCards + 1;
  const size_t workers = std::min<size_t>(platform::ParallelWorkers(), batchCount);
  std::vector<PrintBatch> batches(std::min<size_t>(workers + 2, batchCount));
  PrintedCount printed;
  platform::WorkerCrew crew(workers, batches.size(), [&](size_t slot) { batches[slot].Make(wanted, printed); });

  const bool done = RunPrintJob([&](PrintRun& run) {
    FlushStore();  // the file holds every card for the workers to read
    printed.Reset();
    uint32_t handed = 0, sent = 0;
    while (sent < batchCount && !Failed(run)) {
      for (; handed < batchCount && handed - sent < batches.size(); ++handed) {
        PrintBatch& batch = batches[handed % batches.size()];
        batch.index = handed;
        batch.first = from + handed * BatchCards;
        batch.size = std::min(BatchCards, last - batch.first + 1);
        crew.Hand(handed % batches.size());
      }
      PrintBatch& batch = batches[sent % batches.size()];
      crew.WaitDone(sent % batches.size());
      if (batch.readError) CardFileReadFailed(batch.readError);
      Send(run, batch.text.get(), batch.used);
      ++sent;
      platform::PresentThrottled();
    }
    // A run given up part way leaves no batch in the crew's hands.
    for (; sent < handed; ++sent) crew.WaitDone(sent % batches.size());
  });
  const uint32_t cards = printed.Total();
  if (done && cards == 0) return ShowClosingLine(none);
  ShowPrinted(done, CountOf(cards, "card", "cards") + " (" + CountOf((cards + 3) / 4, "page", "pages") + ")");
}

}  // namespace

void PrintingStartUp() {
  platform::PrinterStartUp();
  platform::SetPrinterWaitHook(WaitForPrinter);
  waitMessageShown = false;
}

void Print_All() {
  PrintCards(0, 0xFFFF, "", [](const CardRecord&) { return true; });
}

void Print_Range() {
  const uint16_t count = CardCount();
  if (count == 0) return ClosingNoCards("print");
  uint16_t from = 0, to = static_cast<uint16_t>(count - 1);
  if (!AskRange("Print From", "Print To", from, to)) return;
  PrintCards(from, to, "", [](const CardRecord&) { return true; });
}

void Print_Flagged() {
  PrintCards(0, 0xFFFF, "No card is flagged; nothing was printed",
             [](const CardRecord& card) { return IsCardFlagged(card); });
}

void Print_Unflagged() {
  PrintCards(0, 0xFFFF, "Every card is flagged or blank; nothing was printed",
             [](const CardRecord& card) { return !IsCardFlagged(card) && !IsBlankCard(card); });
}

void Print_Current() { Print_Card(CurrentCard()); }

// One card as a job of its own, without a form feed. The place of a new card
// (at or past the end) holds no card and prints nothing.
void Print_Card(uint16_t n) {
  if (n >= CardCount()) return ShowClosingLine(NoCardAt(n, "print"));
  const bool done = RunPrintJob([&](PrintRun& run) {
    CardRecord card;
    ReadCard(n, card);
    char text[MaxCardBytes];
    Send(run, text, static_cast<size_t>(PutCard(text, n, card, false) - text));
  });
  ShowPrinted(done, "card " + std::to_string(n));
}

void Print_Card_Image(const CardRecord& card) {
  const bool done = RunPrintJob([&](PrintRun& run) {
    char text[MaxCardBytes];
    Send(run, text, static_cast<size_t>(PutCardImage(text, card) - text));
  });
  ShowPrinted(done, "the card");
}
