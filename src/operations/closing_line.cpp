#include "operations/closing_line.h"

#include <utility>

#include "core/card_store.h"
#include "platform/console.h"
#include "screen/boxes.h"
#include "support/file_utils.h"

ClosingLineState ClosingLine;

void ClosingLineStartUp() { ClosingLine = ClosingLineState{}; }

void ShowClosingLine(const std::string& line) {
  if (!platform::HasConsole() || line.empty()) return;
  if (ClosingLine.deferring == 0) {
    ShowMessageBox(line, true);
    return;
  }
  // A command says one line; should one say two, the first waits for a key,
  // so that the second does not take it off the screen unread.
  if (!ClosingLine.pending.empty()) ShowMessageBox(std::exchange(ClosingLine.pending, {}), true);
  ClosingLine.pending = line;
}

bool ClosingLinePending() { return !ClosingLine.pending.empty(); }

void ShowPendingClosingLine() {
  if (ClosingLine.pending.empty()) return;
  std::string line = std::exchange(ClosingLine.pending, {});
  ClosingLine.standing.clear();
  if (ShowMessageRows(line, ClosingRow, ClosingRows))
    ClosingLine.standing = std::move(line);
  else
    ShowMessageBox(line, true);
}

void RedrawStandingClosingLine() {
  if (!ClosingLine.standing.empty()) ShowMessageRows(ClosingLine.standing, ClosingRow, ClosingRows);
}

bool TakeAwayClosingLine() {
  if (ClosingLine.standing.empty()) return false;
  ClosingLine.standing.clear();
  ShowMessageRows("", ClosingRow, ClosingRows);
  return true;
}

std::string ShownStoreName() { return ShownFileName(StoreFileName()); }

bool RefusedAsReadOnly(const std::string& notDone) {
  if (!IsStoreReadOnly()) return false;
  ShowClosingLine(ShownStoreName() + " is read only; " + notDone);
  return true;
}

void ClosingNoCards(const std::string& verb) { ShowClosingLine("There are no cards to " + verb); }

std::string NoCardAt(uint32_t n, const std::string& verb) {
  return "Card " + std::to_string(n) + " is the place of a new card; there is nothing to " + verb;
}

std::string EmptyRangeLine(uint32_t from, uint32_t to, const std::string& notDone) {
  const std::string range = std::to_string(from) + " to " + std::to_string(to);
  if (from > to) return "Cards " + range + ": the first number is past the last; " + notDone;
  return "No card is numbered " + range + "; " + notDone;
}
