// The menu definition: the program's own table of 60 short lines, the parser
// that turns a definition into the menu's working form, and the fatal report
// of an invalid definition.
#include "menus/menu_table.h"

#include <algorithm>

#include "platform/program_end.h"

MenuDefinitionLines MenuDefinition;

namespace {

constexpr size_t MaxLineLength = 30;
constexpr int MaxMainPicks = 10;
constexpr int MaxSubPicks = 10;
constexpr int MenuErrorExitCode = 12;

// The program's menu: "\Name" starts a main pick, the lines under it are its
// sub picks, "\\" ends the menu. The pairs (main, sub) are the command codes.
constexpr const char* MenuTable[] = {
    "\\File",
    "Another",
    "Directory",
    "Import",
    "Export",
    "Optimize",
    "Photos",
    "Quit",
    "\\Edit",
    "\\Sort",
    "\\Print",
    "All",
    "Range",
    "Flagged",
    "UnFlagged",
    "Current",
    "\\Flag",
    "Search",
    "Older than",
    "Younger than",
    "Current",
    "Unflag All",
    "Toggle Flags",
    "\\Blank",
    "All",
    "Range",
    "Flagged",
    "UnFlagged",
    "Current",
    "\\Delete",
    "Blank",
    "Range",
    "Flagged",
    "UnFlagged",
    "Current",
    "\\Locate",
    "Search",
    "Blank",
    "Next",
    "\\Tools",
    "Set Field of Flagged",
    "Count Values",
    "\\\\",
};
static_assert(std::size(MenuTable) == 43);

const char* MenuErrorMessage(int code) {
  switch (code) {
    case 1: return "Menu definiton must start with a Main (\"\\\") description";
    case 2: return "Main menu definition must be at least 1 character";
    case 3: return "Too many main menu picks.";
    case 4: return "Too many sub-menu picks.";
    case 5: return "No end of menu indicator found";
    case 6: return "Must be at least two main menu picks";
    case 7: return "Main menu will not fit in 80 characters";
    case 8: return "No memory to save screen";
    default: return "Invalid menu definition";
  }
}

}  // namespace

void Load_Menu_Table() {
  MenuDefinition.fill(std::string());
  for (size_t i = 0; i < std::size(MenuTable); ++i) MenuDefinition[i] = MenuTable[i];
}

void Menu_Error(int code) {
  // An empty line, then the message on a line of its own, once the terminal is back.
  platform::EndProgram(MenuErrorExitCode, std::string("\n") + MenuErrorMessage(code));
}

void Parse_Menu(const MenuDefinitionLines& definition, ParsedMenu& menu) {
  menu = ParsedMenu{};
  if (definition[0].empty() || definition[0][0] != '\\') Menu_Error(1);

  int mainIndex = 0;
  for (const std::string& whole : definition) {
    if (whole.empty()) continue;
    const std::string line = whole.substr(0, MaxLineLength);
    if (line[0] == '\\') {
      if (line.size() < 2) Menu_Error(2);
      const bool endMarker = line == "\\\\";
      if (endMarker) menu.MainCount = static_cast<uint8_t>(mainIndex);
      // The end marker takes a main slot of its own, so at most 9 picks fit.
      if (++mainIndex > MaxMainPicks) Menu_Error(3);
      MainEntry& entry = menu.Main[mainIndex];
      entry.Text = line.substr(1);
      entry.SubCount = 0;
      entry.SubWidth = 0;
      if (endMarker) break;
    } else {
      MainEntry& entry = menu.Main[mainIndex];
      if (++entry.SubCount > MaxSubPicks) Menu_Error(4);
      entry.Sub[entry.SubCount] = line;
      entry.SubWidth = std::max<uint8_t>(entry.SubWidth, static_cast<uint8_t>(line.size()));
    }
  }
  if (menu.MainCount == 0) Menu_Error(5);
  if (menu.MainCount == 1) Menu_Error(6);
}
