#include "app/menu_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/edit_loop.h"
#include "menus/menu_table.h"

namespace {

std::string PairName(int m, int s) { return "(" + std::to_string(m) + ", " + std::to_string(s) + ")"; }

// Where the command table and a parsed menu disagree: a line of the menu with
// no command of its texts at its pair, or a command at a pair without a line.
std::vector<std::string> Disagreements(std::span<const MenuCommand> commands, const ParsedMenu& menu) {
  std::vector<std::string> found;
  auto at = [&](int m, int s) {
    return std::count_if(commands.begin(), commands.end(),
                         [&](const MenuCommand& c) { return c.Main == m && c.Sub == s; });
  };
  auto expect = [&](int m, int s, const std::string& mainText, const std::string& subText) {
    const auto n = at(m, s);
    if (n != 1) {
      found.push_back(PairName(m, s) + " " + mainText + " " + subText + ": " + std::to_string(n) + " commands");
      return;
    }
    const MenuCommand& c = *std::find_if(commands.begin(), commands.end(),
                                         [&](const MenuCommand& c) { return c.Main == m && c.Sub == s; });
    if (c.MainText != mainText || c.SubText != subText)
      found.push_back(PairName(m, s) + " is " + mainText + " " + subText + " on the menu but " + c.MainText + " " +
                      c.SubText + " in the table");
  };
  for (int m = 1; m <= menu.MainCount; ++m) {
    const MainEntry& entry = menu.Main[m];
    if (entry.SubCount == 0) expect(m, 0, entry.Text, "");
    for (int s = 1; s <= entry.SubCount; ++s) expect(m, s, entry.Text, entry.Sub[s]);
  }
  for (const MenuCommand& c : commands) {
    const bool hasLine =
        c.Main >= 1 && c.Main <= menu.MainCount &&
        (menu.Main[c.Main].SubCount == 0 ? c.Sub == 0 : c.Sub >= 1 && c.Sub <= menu.Main[c.Main].SubCount);
    if (!hasLine) found.push_back(PairName(c.Main, c.Sub) + " " + c.MainText + " " + c.SubText + " has no menu line");
  }
  return found;
}

ParsedMenu ProgramMenu() {
  Load_Menu_Table();
  ParsedMenu menu;
  Parse_Menu(MenuDefinition, menu);
  return menu;
}

TEST(MenuCommandsTest, EveryLineOfTheMenuRunsTheCommandOfItsText) {
  EXPECT_EQ(Disagreements(MenuCommands(), ProgramMenu()), std::vector<std::string>{});
}

// The check itself must see a menu that no longer matches the table.
TEST(MenuCommandsTest, AMovedAddedOrRemovedMenuLineIsFoundOut) {
  const auto lineOf = [](const std::string& text) {
    return static_cast<size_t>(std::find(MenuDefinition.begin(), MenuDefinition.end(), text) - MenuDefinition.begin());
  };
  struct Case {
    const char* what;
    void (*change)(MenuDefinitionLines&, size_t print, size_t locate);
  } cases[] = {
      {"Print's Range and Flagged swapped",
       [](MenuDefinitionLines& d, size_t p, size_t) { std::swap(d[p + 2], d[p + 3]); }},
      {"a line added under Print",
       [](MenuDefinitionLines& d, size_t p, size_t) {
         std::rotate(d.begin() + static_cast<long>(p) + 1, d.end() - 1, d.end());
         d[p + 1] = "Labels";
       }},
      {"Locate's Next removed",
       [](MenuDefinitionLines& d, size_t, size_t l) {
         std::rotate(d.begin() + static_cast<long>(l) + 3, d.begin() + static_cast<long>(l) + 4, d.end());
       }},
      {"a main pick renamed", [](MenuDefinitionLines& d, size_t p, size_t) { d[p] = "\\Printer"; }},
  };
  for (const Case& c : cases) {
    Load_Menu_Table();
    MenuDefinitionLines changed = MenuDefinition;
    c.change(changed, lineOf("\\Print"), lineOf("\\Locate"));
    ParsedMenu menu;
    Parse_Menu(changed, menu);
    EXPECT_FALSE(Disagreements(MenuCommands(), menu).empty()) << c.what;
  }
}

TEST(MenuCommandsTest, AMainPickWithoutASubMenuRunsItsCommandWhateverTheSubPick) {
  for (uint8_t sub : {0, 1, 7}) {
    const MenuCommand* edit = FindMenuCommand(2, sub);
    ASSERT_NE(edit, nullptr) << int{sub};
    EXPECT_EQ(edit->Run, EditCards) << int{sub};
  }
  EXPECT_EQ(FindMenuCommand(4, 0), nullptr);  // Print has a sub-menu
  EXPECT_EQ(FindMenuCommand(4, 6), nullptr);
  EXPECT_EQ(FindMenuCommand(10, 1), nullptr);
}

}  // namespace
