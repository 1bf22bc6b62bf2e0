#include "menus/menu_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "headless_test.h"

namespace {

// Lines not supplied stay empty, and lines beyond the table's size are dropped without notice, so
// a test has to keep its list within 60.
MenuDefinitionLines DefinitionOf(const std::vector<std::string>& lines) {
  MenuDefinitionLines d;
  for (size_t i = 0; i < lines.size() && i < d.size(); ++i) d[i] = lines[i];
  return d;
}

// n main picks "\M1".."\Mn", each with one sub pick, then the end marker.
std::vector<std::string> MainPicks(int n) {
  std::vector<std::string> lines;
  for (int i = 1; i <= n; ++i) {
    lines.push_back("\\M" + std::to_string(i));
    lines.push_back("Sub");
  }
  lines.push_back("\\\\");
  return lines;
}

// Two main picks, the first with n sub picks.
std::vector<std::string> SubPicks(int n) {
  std::vector<std::string> lines{"\\First"};
  for (int i = 1; i <= n; ++i) lines.push_back("Sub " + std::to_string(i));
  lines.insert(lines.end(), {"\\Second", "\\\\"});
  return lines;
}

class MenuTableTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    Load_Menu_Table();
  }
};

TEST_F(MenuTableTest, ProgramTableParsesIntoTheCommandPicks) {
  ParsedMenu menu;
  Parse_Menu(MenuDefinition, menu);
  ASSERT_EQ(menu.MainCount, 9);
  struct Expected {
    const char* text;
    int subs;
    int width;
  };
  const Expected expected[] = {{"File", 7, 9},  {"Edit", 0, 0},   {"Sort", 0, 0},   {"Print", 5, 9}, {"Flag", 6, 12},
                               {"Blank", 5, 9}, {"Delete", 5, 9}, {"Locate", 3, 6}, {"Tools", 2, 20}};
  for (int a = 1; a <= 9; ++a) {
    SCOPED_TRACE(a);
    EXPECT_EQ(menu.Main[a].Text, expected[a - 1].text);
    EXPECT_EQ(menu.Main[a].SubCount, expected[a - 1].subs);
    EXPECT_EQ(menu.Main[a].SubWidth, expected[a - 1].width);
  }
  EXPECT_EQ(menu.Main[1].Sub[7], "Quit");
  EXPECT_EQ(menu.Main[5].Sub[3], "Younger than");
  EXPECT_EQ(menu.Main[8].Sub[3], "Next");
  EXPECT_EQ(menu.Main[9].Sub[1], "Set Field of Flagged");
  EXPECT_EQ(menu.Main[9].Sub[2], "Count Values");
  for (int line = 44; line <= MenuLines; ++line) EXPECT_TRUE(MenuDefinition[line - 1].empty());
}

TEST_F(MenuTableTest, EmptyLinesAnywhereAreIgnored) {
  ParsedMenu plain;
  Parse_Menu(MenuDefinition, plain);
  // Empty lines spread through the table's lines fill all 60.
  const int used = static_cast<int>(
      std::count_if(MenuDefinition.begin(), MenuDefinition.end(), [](const std::string& l) { return !l.empty(); }));
  std::vector<std::string> spread;
  for (int i = 0; i < used; ++i) {
    if (i > 0 && i <= MenuLines - used) spread.push_back("");
    spread.push_back(MenuDefinition[i]);
  }
  ASSERT_EQ(spread.size(), 60u);
  ParsedMenu spaced;
  Parse_Menu(DefinitionOf(spread), spaced);
  ASSERT_EQ(spaced.MainCount, plain.MainCount);
  for (int a = 1; a <= plain.MainCount; ++a) {
    EXPECT_EQ(spaced.Main[a].Text, plain.Main[a].Text);
    EXPECT_EQ(spaced.Main[a].SubCount, plain.Main[a].SubCount);
    EXPECT_EQ(spaced.Main[a].SubWidth, plain.Main[a].SubWidth);
    for (int k = 1; k <= plain.Main[a].SubCount; ++k) EXPECT_EQ(spaced.Main[a].Sub[k], plain.Main[a].Sub[k]);
  }
}

TEST_F(MenuTableTest, LimitsThatAreStillAccepted) {
  ParsedMenu menu;
  Parse_Menu(DefinitionOf(MainPicks(9)), menu);
  EXPECT_EQ(menu.MainCount, 9);

  Parse_Menu(DefinitionOf(SubPicks(10)), menu);
  EXPECT_EQ(menu.Main[1].SubCount, 10);
  EXPECT_EQ(menu.Main[1].Sub[10], "Sub 10");

  const std::string sub30(30, 'S');
  // The backslash counts towards the 30 characters of a line but is not part of the text, so 29
  // letters remain for a main pick.
  const std::string main30 = "\\" + std::string(29, 'M');
  Parse_Menu(DefinitionOf({main30, sub30, "\\Two", "\\\\"}), menu);
  EXPECT_EQ(menu.Main[1].Text, std::string(29, 'M'));
  EXPECT_EQ(menu.Main[1].Sub[1], sub30);
  EXPECT_EQ(menu.Main[1].SubWidth, 30);
  EXPECT_EQ(menu.Main[2].SubCount, 0);
}

TEST_F(MenuTableTest, TextAfterTheEndMarkerIsNeverExamined) {
  // After the marker come a lone backslash, 15 sub picks and 12 more main picks. Each of these
  // groups would end the program if it were parsed, so a count of 2 shows that reading stopped at
  // the marker.
  std::vector<std::string> lines{"\\One", "\\Two", "\\\\", "\\"};
  for (int i = 0; i < 15; ++i) lines.push_back("too many");
  for (int i = 0; i < 12; ++i) lines.push_back("\\Main");
  ParsedMenu menu;
  Parse_Menu(DefinitionOf(lines), menu);
  EXPECT_EQ(menu.MainCount, 2);
}

TEST_F(MenuTableTest, InvalidDefinitionsEndTheProgramWithTheirMessage) {
  // Six main picks with nine sub picks each give 6 * 10 = 60 lines. Both counts stay within the
  // limits of 9 and 10, so the missing end marker is the one rule broken.
  std::vector<std::string> noEnd;
  for (int i = 0; i < 6; ++i) {
    noEnd.push_back("\\Main");
    noEnd.insert(noEnd.end(), 9, "Sub");
  }
  const struct {
    const char* what;
    std::vector<std::string> lines;
    const char* message;
  } cases[] = {
      {"line 1 empty", {"", "\\One", "\\Two", "\\\\"}, "Menu definiton must start with a Main (\"\\\") description"},
      {"line 1 a sub pick", {"One", "\\Two", "\\\\"}, "Menu definiton must start with a Main (\"\\\") description"},
      {"lone backslash", {"\\One", "\\", "\\\\"}, "Main menu definition must be at least 1 character"},
      {"ten main picks", MainPicks(10), "Too many main menu picks."},
      {"eleven sub picks", SubPicks(11), "Too many sub-menu picks."},
      {"end marker first", {"\\\\", "\\One", "\\Two", "\\\\"}, "No end of menu indicator found"},
      {"no end marker in 60 lines", noEnd, "No end of menu indicator found"},
      {"one main pick", {"\\Only", "Sub", "\\\\"}, "Must be at least two main menu picks"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ParsedMenu menu;
    std::string text;
    EXPECT_EQ(ExpectProgramEnd([&] { Parse_Menu(DefinitionOf(c.lines), menu); }, &text), 12);
    EXPECT_EQ(text, std::string("\n") + c.message);
  }
}

}  // namespace

namespace {

// The first capital of a pick's text: its hot letter (0 for none).
char HotLetterOf(const std::string& text) {
  for (char c : text)
    if (c >= 'A' && c <= 'Z') return c;
  return 0;
}

// Every pick of the program's menu can be chosen by a letter of its own: no
// two picks of one drop-down share one, and on the bar only File and Flag
// share F, File being the one it reaches.
TEST_F(MenuTableTest, EveryPickHasAHotLetterOfItsOwn) {
  ParsedMenu menu;
  Parse_Menu(MenuDefinition, menu);
  std::map<char, std::string> bar;
  for (int a = 1; a <= menu.MainCount; ++a) {
    const MainEntry& entry = menu.Main[a];
    const char letter = HotLetterOf(entry.Text);
    ASSERT_NE(letter, 0) << entry.Text;
    const auto [it, added] = bar.emplace(letter, entry.Text);
    if (!added) {
      EXPECT_TRUE(it->second == "File" && entry.Text == "Flag") << it->second << " and " << entry.Text;
    }
    std::map<char, std::string> drop;
    for (int k = 1; k <= entry.SubCount; ++k) {
      const char sub = HotLetterOf(entry.Sub[k]);
      ASSERT_NE(sub, 0) << entry.Text << " " << entry.Sub[k];
      const auto [other, fresh] = drop.emplace(sub, entry.Sub[k]);
      EXPECT_TRUE(fresh) << entry.Text << ": " << other->second << " and " << entry.Sub[k] << " share " << sub;
    }
  }
}

}  // namespace
