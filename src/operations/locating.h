/*
 * Searches return a record number; 0 also means cancelled or nothing to repeat.
 */
#pragma once
#include <cstdint>
#include <string>
void LocatingStartUp();
uint16_t Locate_Search();
uint16_t Locate_Blank();
uint16_t Locate_Next();
uint16_t Find_Text(uint16_t start, int field, const std::string& key);
uint16_t Find_Blank(uint16_t start);
