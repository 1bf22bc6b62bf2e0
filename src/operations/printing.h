/*
 * Prints chosen cards as text, once PrintingStartUp has installed the printer's wait hook.
 */
#pragma once
#include <cstdint>
#include "core/card_record.h"
void PrintingStartUp();
void Print_All();
void Print_Range();
void Print_Flagged();
void Print_Unflagged();
void Print_Current();
void Print_Card(uint16_t n);
void Print_Card_Image(const CardRecord& card);
