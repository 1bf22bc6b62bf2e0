// The menu definition: 60 lines of at most 30 characters; "\Name" starts a
// main pick, other lines are its sub picks, "\\" ends the menu.
#pragma once
#include <array>
#include <cstdint>
#include <string>

constexpr int MenuLines = 60;
using MenuDefinitionLines = std::array<std::string, MenuLines>;
extern MenuDefinitionLines MenuDefinition;

struct MainEntry {
  std::string Text;
  std::string Sub[11];  // 1..10
  uint8_t SubCount = 0;
  uint8_t SubWidth = 0;  // greatest sub-text length
  uint8_t LastSub = 1;
};
struct ParsedMenu {
  uint8_t MainCount = 0;
  uint8_t BarWidth = 0;
  MainEntry Main[11];  // 1..10
};

void Load_Menu_Table();
[[noreturn]] void Menu_Error(int code);
// Parses and validates; a fault ends the program through Menu_Error.
void Parse_Menu(const MenuDefinitionLines& definition, ParsedMenu& menu);
