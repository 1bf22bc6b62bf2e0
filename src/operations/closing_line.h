// The line every command ends with, saying what it did: "Flagged 212 of
// 65,535 cards (Subject holds "sunset")", "Unflagged 212 cards". Counts in it
// come from CountOf (thousands set off by commas); card numbers are shown as
// the status line shows them.
//
// The line stands over the screen the command returns to, not over the
// windows the command drew. While a loop runs a command (a ClosingLineAfter
// Redraw is alive), the line is kept; the loop draws its screen again (the
// card screen with its new card and the status line's new count) and then
// shows it with ShowPendingClosingLine. There it stands on the closing row,
// row 24, which is empty under the menu and holds Edit's help line: no key
// is awaited, and the next key acts as it would have anyway. The loop keeps
// it in view until the next command starts (the menu) or the next key
// (Edit), and then takes it away. Only a line wider than the row is shown in the message
// box at the top, until a key, as is a line of a command run on its own (no
// loop to keep it in view). Without a screen (a command run from the shell)
// nothing is shown: the caller prints its own.
//
// Use, in a command:
//   ShowClosingLine("Unflagged " + CountOf(n, "card", "cards"));
// and in the loop that runs it:
//   { ClosingLineAfterRedraw later; command(); }
//   DrawTheScreen();
//   ShowPendingClosingLine();
#pragma once
#include <cstdint>
#include <string>

// The closing line of the command that runs now.
struct ClosingLineState {
  std::string pending;   // kept for the loop to show after its redraw
  std::string standing;  // on the closing row now, until the loop forgets it
  int deferring = 0;     // loops running a command that keep the line
};
extern ClosingLineState ClosingLine;

// The row a closing line stands on, and how many rows up from it a line too
// long for one may take (the card screens leave the row above it empty).
constexpr int ClosingRow = 24;
constexpr int ClosingRows = 2;

// No line pending, none standing, none kept.
void ClosingLineStartUp();

// Ends the command with this line (shown now, or kept for the loop).
void ShowClosingLine(const std::string& line);
// Whether a line waits for the loop's redraw.
bool ClosingLinePending();
// Shows the line kept, if any, over the screen as it is now: standing on the
// closing row when it fits there, else in the message box until a key.
void ShowPendingClosingLine();
// Writes the standing line, if any, again over a screen drawn afresh.
void RedrawStandingClosingLine();
// The line's time is over: a line standing on the closing row is blanked
// out and not drawn again. True when one stood there.
bool TakeAwayClosingLine();

// While alive, closing lines are kept for the loop's redraw.
class ClosingLineAfterRedraw {
 public:
  ClosingLineAfterRedraw() { ++ClosingLine.deferring; }
  ~ClosingLineAfterRedraw() { --ClosingLine.deferring; }
  ClosingLineAfterRedraw(const ClosingLineAfterRedraw&) = delete;
  ClosingLineAfterRedraw& operator=(const ClosingLineAfterRedraw&) = delete;
};

// The open card file as closing lines name it: its name without the
// directory, a long one shortened.
std::string ShownStoreName();

// A command that would change cards, on a card file that may only be read:
// "PHOTOS.VQD is read only; <notDone>" ends it before it asks anything.
// True when it was refused so.
bool RefusedAsReadOnly(const std::string& notDone);

// The command had no card to act on: "There are no cards to <verb>".
void ClosingNoCards(const std::string& verb);
// A Current command on the place of a new card (at or past the end):
// "Card 5 is the place of a new card; there is nothing to <verb>".
std::string NoCardAt(uint32_t n, const std::string& verb);
// A range of card numbers that holds no card: "Cards 7 to 3: the first number
// is past the last; <notDone>", or "No card is numbered 8 to 20; <notDone>".
std::string EmptyRangeLine(uint32_t from, uint32_t to, const std::string& notDone);
