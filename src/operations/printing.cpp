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
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/card_screen/confirmations.h"
#include "core/card_store.h"
#include "operations/current_card.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/printer.h"
#include "screen/boxes.h"
#include "screen/key_codes.h"
#include "screen/screenio.h"
#include "support/file_utils.h"

namespace {

constexpr size_t SendBytes = 1024 * 1024;  // text is handed to the printer in pieces of this size
constexpr int WaitMessageAfterMs = 1000;
// The most one card's block can take: 15 lines, three bytes a character (and
// room for a field's text written in whole words).
constexpr size_t MaxCardBytes = 4096;

constexpr std::string_view Rule =
    "----------------------------------------------------------------------------\r\n";
static_assert(Rule.size() == 78);

// The text of one run and how far it got.
struct PrintRun {
  std::vector<char> text = std::vector<char>(SendBytes + MaxCardBytes);  // UTF-8, not yet sent
  size_t used = 0;
  bool started = false;
  platform::PrinterResult result;
  int cards = 0;  // cards printed in this run, for the page breaks
};

bool waitMessageShown = false;

char* Put(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

// A field's text as FieldText gives it, in glyphs; a text field is taken
// straight from the card.
char* PutFieldText(char* out, int field, const CardRecord& card) {
  const uint8_t* bytes = card.bytes.data() + FieldOffset[field];
  switch (FieldKindOf[field]) {
    case KindText: {
      const size_t length = std::min<size_t>(bytes[0], FieldSize[field] - 1u);
      const char* text = reinterpret_cast<const char*>(bytes + 1);
      // Read in whole words where the card goes on far enough.
      if (FieldOffset[field] + 1u + platform::FieldReadBytes <= CardRecordSize)
        return out + platform::Cp437FieldToScreenGlyphs(text, length, out);
      return out + platform::Cp437ToScreenGlyphs(std::string_view(text, length), out);
    }
    default:
      // Numbers and dates are printable ASCII, their own glyphs.
      return out + FieldTextInto(field, card, out);
  }
}

// While the printer keeps us waiting: after a second a message says so, and
// Esc gives the job up.
bool WaitForPrinter(int waitedMs) {
  if (waitedMs < WaitMessageAfterMs || !platform::HasConsole()) return true;
  if (!waitMessageShown) {
    ShowMessageBox("Waiting for the printer -- Esc to give up", false);
    waitMessageShown = true;
    platform::PresentNow();
  }
  while (platform::KeyPressed())
    if (ReadKeyWithScan() == keycode::Esc) return false;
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

void Send(PrintRun& run) {
  if (!run.result.ok || run.used == 0) return;
  if (!run.started) {
    if (const std::string cards = CardFilePrintedOnto(); !cards.empty()) {
      run.result.ok = false;
      run.result.reason = platform::PrinterDestination() + " is the card file " +
                          ShortenedName(PathPart(2, cards) + PathPart(3, cards)) +
                          ": printing there would spoil its cards";
      return;
    }
    run.result = platform::OpenPrintJob();
    if (!run.result.ok) return;
    run.started = true;
  }
  run.result = platform::WritePrintJob(run.text.data(), run.used);
  run.used = 0;
}

bool Failed(const PrintRun& run) { return !run.result.ok; }

// Lines 2 to 15 of a card's block: rules, the eleven labelled fields, an
// empty line; at most MaxCardBytes.
char* PutCardImage(char* out, const CardRecord& card) {
  out = Put(out, Rule);
  for (int f = 1; f <= CardFieldCount; ++f) {
    out = Put(out, std::string_view(FieldLabel[f], 13));
    out = PutFieldText(out, f, card);
    out = Put(out, "\r\n");
  }
  out = Put(out, Rule);
  return Put(out, "\r\n");
}

// True when the text went to the printer, which may have waited for a key.
bool AppendCard(PrintRun& run, uint16_t n, const CardRecord& card, bool pageBreaks) {
  char* out = run.text.data() + run.used;
  if (pageBreaks && run.cards % 4 == 0) *out++ = '\f';
  ++run.cards;
  out = Put(out, "Record Number ");
  out = std::to_chars(out, out + 8, n).ptr;
  out = Put(out, "\r\n");
  out = PutCardImage(out, card);
  run.used = static_cast<size_t>(out - run.text.data());
  if (run.used < SendBytes) return false;
  Send(run);
  return true;
}

void Finish(PrintRun& run) {
  Send(run);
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
bool AskRetry(const std::string& reason) {
  ShowMessageBox(RetryLine(reason), false);
  bool retry;
  for (;;) {
    const uint8_t ch = ReadKeyWithScan();
    if (ch == 'R' || ch == 'r') { retry = true; break; }
    if (ch == keycode::Esc) { retry = false; break; }
  }
  RestoreWholeScreen();
  return retry;
}

// Runs one print job built by body(run), again as long as the printer is not
// ready and the user asks to retry. Nothing is sent when body prints no card.
template <class Body>
void RunPrintJob(Body body) {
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
    if (run.result.ok || run.result.gaveUp) return;
    if (!AskRetry(run.result.reason)) return;
  }
}

// Prints, in one job, the cards from..to (existing ones only) that pass the test.
template <class Test>
void PrintCards(uint32_t from, uint32_t to, Test wanted) {
  RunPrintJob([&](PrintRun& run) {
    const uint32_t count = CardCount();
    const uint32_t last = std::min(to, count ? count - 1 : 0);
    if (count == 0 || from > last) return;
    // The cards are looked at where the store holds them, looked up again
    // after the printer took text (and so perhaps waited for a key).
    const CardRecord* cards = nullptr;
    uint32_t got = 0;
    for (uint32_t n = from; n <= last && !Failed(run); ++n) {
      if (got == 0) {
        cards = PeekCards(static_cast<uint16_t>(n), got);
        if (!cards) break;
        platform::PresentThrottled();
      }
      const CardRecord& card = *cards++;
      --got;
      if (wanted(card) && AppendCard(run, static_cast<uint16_t>(n), card, true)) got = 0;
    }
  });
}

}  // namespace

void PrintingStartUp() {
  platform::PrinterStartUp();
  platform::SetPrinterWaitHook(WaitForPrinter);
  waitMessageShown = false;
}

void Print_All() {
  PrintCards(0, 0xFFFF, [](const CardRecord&) { return true; });
}

void Print_Range() {
  const uint16_t count = CardCount();
  if (count == 0) return;
  uint16_t from = 0, to = static_cast<uint16_t>(count - 1);
  AskRange("Print From", "Print To", from, to);
  if (RangeCancelled || from > to) return;
  PrintCards(from, to, [](const CardRecord&) { return true; });
}

void Print_Flagged() {
  PrintCards(0, 0xFFFF, [](const CardRecord& card) { return IsCardFlagged(card); });
}

void Print_Unflagged() {
  PrintCards(0, 0xFFFF, [](const CardRecord& card) { return !IsCardFlagged(card) && !IsBlankCard(card); });
}

void Print_Current() { Print_Card(CurrentCard()); }

// One card as a job of its own, without a form feed. The place of a new card
// (at or past the end) holds no card and prints nothing.
void Print_Card(uint16_t n) {
  if (n >= CardCount()) return;
  RunPrintJob([&](PrintRun& run) {
    CardRecord card;
    ReadCard(n, card);
    AppendCard(run, n, card, false);
  });
}

void Print_Card_Image(const CardRecord& card) {
  RunPrintJob([&](PrintRun& run) {
    run.used = static_cast<size_t>(PutCardImage(run.text.data(), card) - run.text.data());
  });
}
