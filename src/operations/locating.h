// Locating: the Locate commands, and the locate memory that Next goes on from.
#pragma once
#include <cstdint>
#include <string>
void LocatingStartUp();
// Asks for a field (or all fields) and a key, offering the last key as it was
// typed; finds the first card that holds it.
uint16_t Locate_Search();
uint16_t Locate_Blank();
uint16_t Locate_Next();
// From card start on: the first card whose field (AllFields: any field)
// holds the key, or CardCount when none does.
uint16_t Find_Text(uint16_t start, int field, const std::string& key);
uint16_t Find_Blank(uint16_t start);
// The field to start editing card n in: the first field that holds the key
// of the last text locate, when that locate found card n and nothing has
// taken its field since; 0 otherwise. Taken once.
int TakeLocatedField(uint16_t n);
