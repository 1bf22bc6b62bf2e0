// Sorting the cards by an eleven-field priority list, blank cards keeping
// their places.
#pragma once
#include <cstdint>
#include <string>

#include "core/card_record.h"

// The priority list: field numbers, most significant first.
extern uint8_t SortOrder[11];

void SortingStartUp();
// Sort on the menu and Alt-S in the edit loop: the browser offers the sort
// specifications ("*.QXS") under two lines of its own, the fields chosen
// from their labels (sort_order_choice.h) and the order in use; then sorts.
void Sort_Cards();
// Sorts the open card file by SortOrder, with the "Sorting Records" header and
// the row of stars.
void Sort_Records();
// -1 when a comes before b on the field, 0 when equal, 1 when after.
int Compare_Cards(const CardRecord& a, const CardRecord& b, int field);
