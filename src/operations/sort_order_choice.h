// Choosing the order of a sort from the field labels: a window of the eleven
// labels in which each Enter takes the highlighted field as the next one to
// sort by, its place in the order shown beside it, and Enter on a field
// already taken takes it out again. The fields not taken follow in their own
// order. Then the order may be kept as a sort specification for next time.
#pragma once
#include <cstdint>
#include <string>

#include "screen/help_window.h"

// The window: true with the order (the fields taken, then the others by
// number) and how many were taken; false after Esc. The window is left on
// the screen; the caller puts back what it covers.
bool Choose_Sort_Fields(uint8_t order[11], int& taken);

// The whole choice, for Sort: the window, then whether and where to keep the
// order (sort_order_keeping.h), and what covered the screen put back. True
// with the order and, in note, what the closing line says of it
// (" in the order Date, Title (saved as BYDATE.QXS)"); false when the user
// gave up.
bool Choose_Sort_Order(uint8_t order[11], std::string& note);

// What F1 in the window shows.
HelpPage SortFieldsHelpPage();
