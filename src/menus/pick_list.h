// The pop-up pick list: a highlight bar over lines the caller has drawn.
#pragma once
#include <cstdint>
#include <set>
#include <string>

extern std::string PickHotLetters;
extern std::set<uint8_t> PickExitKeys;

void PickListStartUp();
uint8_t Pick_From_List(int x, int y, int width, int count, int start);
