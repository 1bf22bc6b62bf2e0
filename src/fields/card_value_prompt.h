// A prompt for one value of a card field, typed as the card form takes it:
// a text of the field's size, a Value in dollars and cents filled from the
// right, a Date as MMDDYYYY with the form's checks and messages. The box is
// a field of the engine on a table of its own (the card form's table 1 is
// left as it was), in a frame across the screen:
//
//   row y      frame top, the title centred on it
//   row y + 1  "To: " and the box
//   row y + 2  what the box takes and the keys
//   row y + 3  frame bottom
//
// The caller saves and puts back what the frame covers.
#pragma once
#include <string>

#include "core/card_record.h"
#include "screen/help_window.h"

// Asks for a value of card field `field` (1 to 11), the box starting with the
// value `card` holds there. Enter (or Tab, an arrow up or down, F10) takes
// the value once the field's checks pass, and it is stored in that field of
// `card`, no other byte changed; an empty box stores the empty field (no
// text, Value 0, no date). False after Esc: `card` is left as it was.
bool Read_Card_Value(int field, int y, const std::string& title, CardRecord& card);

// What F1 in the box shows, for a field of that kind.
HelpPage CardValueHelpPage(int field);
