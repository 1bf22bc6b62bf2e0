// The pop-up pick list: a highlight bar over lines the caller has drawn.
#pragma once
#include <cstdint>
#include <set>
#include <string>

#include "screen/help_texts.h"

extern std::string PickHotLetters;
extern std::set<uint8_t> PickExitKeys;

void PickListStartUp();
// F1 shows the keys of the place and the list goes on.
uint8_t Pick_From_List(int x, int y, int width, int count, int start, HelpPlace place = HelpPlace::List);
