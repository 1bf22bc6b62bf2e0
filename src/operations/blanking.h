/*
 * Empties chosen cards by rebuilding the open card file; only a range can add cards.
 */
#pragma once
#include <cstdint>
void Blank_All();
void Blank_Range();
void Blank_Flagged();
void Blank_Unflagged();
void Blank_Current();
