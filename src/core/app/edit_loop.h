// The card browse-and-edit loop (Edit on the menu).
#pragma once
#include <cstdint>

extern int LastEditKey;

void EditCards();
void BrowseAndEdit(uint16_t& n);
void CardKeyHook(int& key, uint8_t& field, uint8_t& action);
void CardEnterHook(uint8_t& field, uint8_t& action);
uint16_t LocatePopup();
// Resets LastEditKey and the hooks' record.
void EditLoopStartUp();
