// The line every command ends with, saying what it did: "Flagged 212 of
// 65,535 cards (Subject holds "sunset")", "Unflagged 212 cards". Counts in it
// come from CountOf (thousands set off by commas); card numbers are shown as
// the status line shows them.
//
// The line stands over the screen the command returns to, not over the
// windows the command drew. While a loop runs a command (a ClosingLineAfter
// Redraw is alive), the line is kept; the loop draws its screen again (the
// card screen with its new card and the status line's new count) and then
// shows it with ShowPendingClosingLine. A command run on its own shows its
// line at once. Either way the line is a message box that waits for a key,
// since what comes next (the menu over the top rows, a key typed into a
// field) would hide it or act on the card under it. Without a screen (a
// command run from the shell) nothing is shown: the caller prints its own.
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
  std::string pending;  // kept for the loop to show after its redraw
  int deferring = 0;    // loops running a command that keep the line
};
extern ClosingLineState ClosingLine;

// No line pending, none kept.
void ClosingLineStartUp();

// Ends the command with this line (shown now, or kept for the loop).
void ShowClosingLine(const std::string& line);
// Whether a line waits for the loop's redraw.
bool ClosingLinePending();
// Shows the line kept, if any, over the screen as it is now, until a key.
void ShowPendingClosingLine();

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
