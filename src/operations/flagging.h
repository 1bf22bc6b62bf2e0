#pragma once
#include <cstdint>
void Flag_Search();
void Flag_Older_Than();
void Flag_Younger_Than();
void Flag_Current();
void Unflag_All();
void Toggle_Flags();
bool Confirm_Card(uint16_t n);
// How many cards of the open card file are flagged.
uint32_t FlaggedCards();
