// The pull-down menu bar.
#pragma once
#include <cstdint>

#include "menus/menu_table.h"

using MenuKeyHookProc = void (*)(int& key, uint8_t mainPick, uint8_t subPick);

struct MenuSettingsRecord {
  int Column = 1, Row = 1, FrameStyle = 1, Gap = 2;
  uint8_t MarkLeft = 16, MarkRight = 17;
  bool AllowEsc = true, RestoreScreen = true, EscLeavesAll = true;
  // A hook may change the key through its reference, but gets the picks as copies; null until one
  // is set.
  MenuKeyHookProc KeyHook = nullptr;
  uint8_t TextFg = 14, TextBg = 1, HotFg = 11, BarHiBg = 4, HiFg = 14, SubHiBg = 4, FrameFg = 3;
};
// Shared by the whole program, so a value changed for one menu stays until it is set back.
extern MenuSettingsRecord MenuSettings;

void MenuStartUp();
void Run_Menu(const MenuDefinitionLines& definition, uint8_t& mainPick, uint8_t& subPick);
