#pragma once
#include <cstdint>
#include "core/card_record.h"
extern uint8_t SortOrder[11];
void SortingStartUp();
void Sort_Cards();
void Sort_Records();
int Compare_Cards(const CardRecord& a, const CardRecord& b, int field);
