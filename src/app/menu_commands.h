// The menu's command table: for each pair (main pick, sub pick) the menu lines
// it stands for and the command it runs.
#pragma once
#include <cstdint>
#include <span>

struct MenuCommand {
  uint8_t Main;
  uint8_t Sub;  // 0 for a main pick without a sub-menu
  const char* MainText;
  const char* SubText;  // empty for a main pick without a sub-menu
  void (*Run)();
};

std::span<const MenuCommand> MenuCommands();
// The command of the pair; a main pick without a sub-menu runs its command
// whatever the sub pick. Null for a pair the table does not hold.
const MenuCommand* FindMenuCommand(uint8_t mainPick, uint8_t subPick);
