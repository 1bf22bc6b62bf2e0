// Printing: cards go to the printer channel as plain text, one block of 15
// lines a card, with a form feed before the 1st, 5th, 9th, ... card of a run.
// The text is UTF-8: a card's bytes go out as the glyphs the screen shows for
// them, so the only control characters the printer receives are the line
// ends and form feeds of the layout, whatever a card holds.
// One command is one print job. A printer that is not ready says why on one
// line and lets the user retry the job or give it up.
#include "operations/printing.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/card_screen/confirmations.h"
#include "core/card_store.h"
#include "operations/current_card.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/printer.h"
#include "screen/boxes.h"
#include "screen/key_codes.h"
#include "screen/screenio.h"
#include "support/file_utils.h"

namespace {

constexpr size_t SendBytes = 256 * 1024;  // text is handed to the printer in pieces of this size
constexpr int WaitMessageAfterMs = 1000;

const std::string Rule = std::string(76, '-') + "\r\n";

// The text of one run and how far it got.
struct PrintRun {
  std::string text;  // UTF-8, not yet sent
  bool started = false;
  platform::PrinterResult result;
  int cards = 0;  // cards printed in this run, for the page breaks
};

bool waitMessageShown = false;

// Field texts for printing, as FieldText gives them, in glyphs, made faster
// for runs of thousands of cards: a text field is taken straight from the
// card, and the texts of values and dates, whose conversion is the slowest
// part of printing a card, are remembered by their stored bytes (collections
// repeat them).
struct FieldTextMemo {
  static constexpr size_t Slots = 4096;
  struct Slot {
    bool used = false;
    uint64_t key = 0;
    std::string text;
  };
  std::vector<Slot> numbers = std::vector<Slot>(Slots);  // by the field's bytes
  std::vector<std::string> days;                         // by day number; empty: not yet known
};
FieldTextMemo fieldTexts;

void AppendFieldText(std::string& out, int field, const CardRecord& card) {
  const uint8_t* bytes = card.bytes.data() + FieldOffset[field];
  switch (FieldKindOf[field]) {
    case KindText: {
      const size_t length = std::min<size_t>(bytes[0], FieldSize[field] - 1);
      platform::AppendCp437Glyphs(out, std::string_view(reinterpret_cast<const char*>(bytes + 1), length));
      return;
    }
    case KindDate: {
      if (fieldTexts.days.empty()) fieldTexts.days.resize(65536);
      std::string& text = fieldTexts.days[bytes[0] | (bytes[1] << 8)];
      if (text.empty()) platform::AppendCp437Glyphs(text, FieldText(field, card));
      out += text;
      return;
    }
    default: {
      uint64_t key = 0;
      std::memcpy(&key, bytes, std::min<size_t>(FieldSize[field], sizeof key));
      key ^= static_cast<uint64_t>(field) << 56;
      auto& slot = fieldTexts.numbers[(key * 0x9E3779B97F4A7C15ULL) >> 52];
      if (!slot.used || slot.key != key) {
        slot.used = true;
        slot.key = key;
        slot.text.clear();
        platform::AppendCp437Glyphs(slot.text, FieldText(field, card));
      }
      out += slot.text;
    }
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

void Send(PrintRun& run) {
  if (!run.result.ok || run.text.empty()) return;
  if (!run.started) {
    run.result = platform::OpenPrintJob();
    if (!run.result.ok) return;
    run.started = true;
  }
  run.result = platform::WritePrintJob(run.text.data(), run.text.size());
  run.text.clear();
}

bool Failed(const PrintRun& run) { return !run.result.ok; }

// Lines 2 to 15 of a card's block: rules, the eleven labelled fields, an empty line.
void AppendCardImage(std::string& out, const CardRecord& card) {
  out += Rule;
  for (int f = 1; f <= CardFieldCount; ++f) {
    out.append(FieldLabel[f], 13);
    AppendFieldText(out, f, card);
    out += "\r\n";
  }
  out += Rule;
  out += "\r\n";
}

void AppendCard(PrintRun& run, uint16_t n, const CardRecord& card, bool pageBreaks) {
  if (pageBreaks && run.cards % 4 == 0) run.text += '\f';
  ++run.cards;
  run.text += "Record Number ";
  run.text += std::to_string(n);
  run.text += "\r\n";
  AppendCardImage(run.text, card);
  if (run.text.size() >= SendBytes) Send(run);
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
  // dropped: the print command is stopped and the wait message removed. The
  // remembered field texts last for one command.
  struct DropJobOnExit {
    ~DropJobOnExit() {
      platform::CancelPrintJob();
      waitMessageShown = false;
      fieldTexts = FieldTextMemo{};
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
    CardRecord card;
    for (uint32_t n = from; n <= last && !Failed(run); ++n) {
      ReadCard(static_cast<uint16_t>(n), card);
      if (wanted(card)) AppendCard(run, static_cast<uint16_t>(n), card, true);
      platform::PresentThrottled();
    }
  });
}

}  // namespace

void PrintingStartUp() {
  platform::PrinterStartUp();
  platform::SetPrinterWaitHook(WaitForPrinter);
  waitMessageShown = false;
  fieldTexts = FieldTextMemo{};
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
  RunPrintJob([&](PrintRun& run) { AppendCardImage(run.text, card); });
}
