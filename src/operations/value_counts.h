// Count Values: what the collection holds in one field, as a list of its
// values with their counts that scrolls (value_tally.h), under the counts of
// the whole file; Enter on a line flags the cards of that line.
//
// The window's frame runs from (Left, Top) to (Right, Bottom):
//   row Top        the frame, the field and how many values on it
//   rows Top+1, 2  the cards, blank and flagged ones, and their Value
//   row Top+3      the column heads
//   rows Top+4 ..  the lines, ListRows of them at a time
//   row Bottom-1   the keys
#pragma once

#include "screen/help_window.h"

// Asks for the field, shows its values; Enter on one asks whether to clear
// the flags of the other cards first (when another card is flagged) and
// flags the cards of the line. Esc leaves, changing nothing.
void Count_Values();

// What F1 in the list shows.
HelpPage ValueCountsHelpPage();
