// The Alt keys of the edit loop are one table: the help line of row 24, the
// F1 help and the dispatch all follow it. F1 on the menu and in the edit loop
// shows the keys of the place and puts the screen back as it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "app/edit_loop.h"
#include "app/main_loop.h"
#include "core/card_store.h"
#include "fields/card_value_prompt.h"
#include "fields/dialog_settings.h"
#include "operations/sort_order_choice.h"
#include "operations/value_counts.h"
#include "platform/console.h"
#include "screen/help_texts.h"
#include "screen/key_codes.h"
#include "watching_console.h"

namespace {

class EditKeysTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    platform::InstallConsole(&watching);
  }

  // Runs the Edit command from card 0 over the keys, which must end it.
  void Edit(std::initializer_list<std::string_view> keys) {
    CurrentCardNo = 0;
    watching.Type(keys);
    EditCards();
    EXPECT_EQ(watching.KeysLeft(), 0u);
  }

  // The text of a screen the program waited on.
  static std::string TextOf(const platform::TextScreen& s) {
    std::string text;
    for (const auto& row : s.cells) {
      for (const platform::Cell& c : row) text += static_cast<char>(c.ch);
      text += '\n';
    }
    return text;
  }

  WatchingConsole watching;
};

// The help line, written as the user sees it: bracketed letters are light
// green (attribute 10), the rest light grey (7).
TEST_F(EditKeysTest, HelpLineShowsTheCardKeysInLightGreen) {
  const std::string marked =
      "[B]lank [U]ndo [R]estore [J]ump [F]lag [L]ocate [P]rint [S]ort [X]it [C]opy [M]ake now [V]iew [F10]-Menu ";
  std::string text;
  std::vector<uint8_t> attrs;
  uint8_t attr = 7;
  for (char c : marked) {
    if (c == '[') {
      attr = 10;
    } else if (c == ']') {
      attr = 7;
    } else {
      text += c;
      attrs.push_back(attr);
    }
  }
  ASSERT_EQ(text.size(), 79u);
  ShowHelpLine();
  EXPECT_EQ(RowText(24, 1, 79), text);
  for (int x = 1; x <= 79; ++x) EXPECT_EQ(AttrAt(x, 24), attrs[x - 1]) << "column " << x;
  EXPECT_EQ(RowText(24, 80, 80), " ");
}

TEST_F(EditKeysTest, EveryCommandOfTheTableHasItsOwnKeyAndIsNamedInTheHelp) {
  const HelpPage page = EditHelpPage();
  std::string help;
  for (const HelpColumn& column : page.Columns)
    for (const HelpLine& line : column) help += line.Keys + " " + line.Text + "\n";
  std::set<int> keys;
  for (const EditCommand& command : EditCommands()) {
    const int key = keycode::AltOf(command.Letter);
    EXPECT_TRUE(keys.insert(key).second) << "Alt-" << command.Letter << " twice";
    EXPECT_EQ(FindEditCommand(key), &command);
    EXPECT_NE(help.find(std::string("Alt-") + command.Letter), std::string::npos) << command.Letter;
    EXPECT_NE(help.find(command.Word), std::string::npos) << command.Word;
    if (command.OtherKey != 0) {
      EXPECT_TRUE(keys.insert(command.OtherKey).second) << command.OtherKeyName << " twice";
      EXPECT_EQ(FindEditCommand(command.OtherKey), &command);
      EXPECT_NE(help.find(command.OtherKeyName), std::string::npos);
    }
    // The help line shows the word the F1 help names, its first letter lit.
    if (command.HelpLineTail) {
      const std::string shown = std::string(1, command.Letter) + command.HelpLineTail;
      EXPECT_NE(HelpLineText().find(std::string(1, '\x81') + command.Letter + '\x82' + command.HelpLineTail),
                std::string::npos)
          << shown;
    }
  }
  for (const char* letter : {"Z", "A"}) EXPECT_NE(help.find(std::string("Alt-") + letter), std::string::npos);
}

// Edit's, the menu's, the sort fields' and every other place's.
TEST_F(EditKeysTest, EveryHelpPageFitsAboveTheHelpAndStatusLines) {
  std::vector<HelpPage> pages = {EditHelpPage(), MenuHelpPage(), SortFieldsHelpPage(), ValueCountsHelpPage()};
  for (int field = 1; field <= CardFieldCount; ++field) pages.push_back(CardValueHelpPage(field));
  for (const PlaceHelp& row : PlaceHelps()) pages.push_back(HelpOf(row.Place));
  for (const HelpPage& page : pages) {
    const HelpBox box = HelpBoxOf(page);
    EXPECT_GE(box.x1, 1) << page.Title;
    EXPECT_LE(box.x2, 80) << page.Title;
    EXPECT_GE(box.y1, 1) << page.Title;
    EXPECT_LE(box.y2, 22) << page.Title;
    int width = 0;
    for (const HelpColumn& column : page.Columns) {
      size_t keys = 0, text = 0;
      for (const HelpLine& line : column) {
        keys = std::max(keys, line.Keys.size());
        text = std::max(text, line.Text.size());
      }
      width += static_cast<int>(keys + 2 + text);
      EXPECT_LE(static_cast<int>(column.size()), box.y2 - box.y1 - 1 - (page.Note.empty() ? 0 : 2)) << page.Title;
    }
    width += 3 * (static_cast<int>(page.Columns.size()) - 1);
    EXPECT_LE(width, box.x2 - box.x1 - 3) << page.Title;
  }
}

// Alt keys the table does not hold (and the field engine does not use) do
// nothing to the card: the pass goes on and only what was typed is kept.
TEST_F(EditKeysTest, AltKeysOutsideTheTableDoNothing) {
  OpenCards("K.VQD", {Card("kept")});
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if (FindEditCommand(keycode::AltOf(letter)) || letter == 'D' || letter == 'E') continue;
    Edit({std::string("A-") + static_cast<char>(letter - 'A' + 'a'), "!", "F10"});
    EXPECT_EQ(FieldText(1, CardsOnFile("K.VQD")[0]), "kept!") << "Alt-" << letter;
    WriteCard(0, Card("kept"));
  }
}

// The keys that act on the card leave the pass running; F10 then ends it.
TEST_F(EditKeysTest, KeysThatActOnTheCardKeepThePassGoing) {
  setenv("KELVANE_PRINTER", (tempDir / "printed.txt").c_str(), 1);
  StartUpUnits();
  AdjustDialogSettings();
  unsetenv("KELVANE_PRINTER");
  OpenCards("G.VQD", {Card("one"), Card("two")});
  for (const EditCommand& command : EditCommands()) {
    if (!command.OnCard) continue;
    CurrentCardNo = 1;
    watching.Push(platform::AltKey(command.Letter));
    if (command.Letter == 'P') watching.Type({"Space"});  // the closing line of the print
    // Alt-V on a card without a photograph says so until a key.
    if (command.Letter == 'V') watching.Type({"Home"});
    watching.Type({"F10"});
    uint16_t n = CurrentCardNo;
    EXPECT_EQ(BrowseAndEdit(n), keycode::F10) << "Alt-" << command.Letter;
    EXPECT_EQ(watching.KeysLeft(), 0u) << "Alt-" << command.Letter;
  }
}

TEST_F(EditKeysTest, F1InTheEditLoopShowsItsKeysAndPutsTheScreenBack) {
  OpenCards("H.VQD", {Card("Sun")});
  Edit({"set", "F1", "x", "F10"});
  // The screens waited on: s, e, t, F1, the key that closes the help, F10.
  ASSERT_EQ(watching.seen.size(), 6u);
  const platform::TextScreen& before = watching.seen[3];
  const platform::TextScreen& help = watching.seen[4];
  const platform::TextScreen& after = watching.seen[5];
  EXPECT_TRUE(SameScreen(before, after)) << TextOf(before) << TextOf(after);
  const std::string shown = TextOf(help);
  for (const char* text : {"Keys in Edit", "Tab, Enter", "PgUp", "PgDn", "Esc", "F10", "Alt-Z", "Zap", "Alt-A",
                           "Abandon", "Alt-J, F3", "press any key"})
    EXPECT_NE(shown.find(text), std::string::npos) << text << "\n" << shown;
  // The help line and the status line stay in view under the help.
  EXPECT_EQ(TextOf(help).substr(23 * 81, 5), "Blank");
  EXPECT_EQ(watching.bells, 0) << "F1 reached the field engine";
  // The key that closed the help is not typed.
  EXPECT_EQ(FieldText(1, CardsOnFile("H.VQD")[0]), "Sunset");
}

TEST_F(EditKeysTest, F1OnTheMenuShowsItsKeysAndPutsTheScreenBack) {
  OpenCards("M.VQD", {Card("one")});
  CloseStore();
  // The menu at File, Another; F1; a key; the menu again at Flag.
  watching.Type({"F1", "Enter", "Right", "Right", "Right", "Right"});
  EXPECT_THROW(RunKelvane({"M.VQD"}), platform::KeysExhausted);
  ASSERT_GE(watching.seen.size(), 3u);
  const platform::TextScreen& before = watching.seen[0];
  const platform::TextScreen& help = watching.seen[1];
  const platform::TextScreen& after = watching.seen[2];
  EXPECT_TRUE(SameScreen(before, after)) << TextOf(before) << TextOf(after);
  const std::string shown = TextOf(help);
  for (const char* text : {"Keys of the menu", "Left, Right", "Esc", "leave Kelvane", "press any key"})
    EXPECT_NE(shown.find(text), std::string::npos) << text << "\n" << shown;
  // The Enter that closed the help chose nothing: the menu went on to Flag.
  EXPECT_NE(TextOf(watching.seen.back()).find("Unflag All"), std::string::npos) << TextOf(watching.seen.back());
}

// The text of a file of the source tree, from the line that starts with
// "from" to the next line that starts with "to".
std::string SectionOf(const char* file, const std::string& from, const std::string& to) {
  const std::string text = ReadFileBytes(std::string(KELVANE_SOURCE_DIR) + "/" + file);
  const size_t start = text.find("\n" + from);
  if (start == std::string::npos) return {};
  const size_t end = text.find("\n" + to, start + 1 + from.size());
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> KeysOf(const std::string& label) {
  std::vector<std::string> keys;
  size_t at = 0;
  for (size_t comma; (comma = label.find(", ", at)) != std::string::npos; at = comma + 2)
    keys.push_back(label.substr(at, comma - at));
  keys.push_back(label.substr(at));
  return keys;
}

// The manual page's KEYS section as its key lines read: roff's font changes
// and escapes taken out, ".B" and ".I" dropped.
std::vector<std::string> ManualKeyLines() {
  std::string text = SectionOf("docs/kelvane.1", ".SH KEYS", ".SH ");
  for (const char* font : {"\\fR", "\\fP", "\\fB", "\\fI"})
    for (size_t at; (at = text.find(font)) != std::string::npos;) text.erase(at, 3);
  for (size_t at; (at = text.find("\\-")) != std::string::npos;) text.erase(at, 1);
  std::vector<std::string> lines;
  for (std::string line : LinesOf(text)) {
    if (line.rfind(".B ", 0) == 0 || line.rfind(".I ", 0) == 0) line.erase(0, 3);
    lines.push_back(line);
  }
  return lines;
}

// Every line of a help page, its text joined with the lines that go on from it.
std::vector<HelpLine> JoinedLines(const HelpColumn& column) {
  std::vector<HelpLine> joined;
  for (const HelpLine& line : column) {
    if (line.Keys.empty() && !joined.empty())
      joined.back().Text += " " + line.Text;
    else
      joined.push_back(line);
  }
  return joined;
}

TEST(KeysInTheDocuments, TheReadmeAndTheManualPageSayWhatTheHelpSays) {
  const std::vector<std::string> readme = LinesOf(SectionOf("README.md", "## Keys", "## "));
  const std::vector<std::string> manual = ManualKeyLines();
  ASSERT_FALSE(readme.empty());
  ASSERT_FALSE(manual.empty());
  auto readmeHas = [&](const std::string& keys, const std::string& text) {
    for (const std::string& row : readme)
      if (row.find("| " + keys + " | ") != std::string::npos && row.find(text) != std::string::npos) return true;
    return false;
  };
  auto manualNames = [&](const std::string& key) {
    for (const std::string& line : manual)
      for (const std::string& k : KeysOf(line))
        if (k == key) return true;
    return false;
  };
  const std::vector<HelpColumn> columns = {MenuHelpPage().Columns[0], EditHelpPage().Columns[0]};
  for (const HelpColumn& column : columns)
    for (const HelpLine& line : JoinedLines(column)) {
      EXPECT_TRUE(readmeHas(line.Keys, line.Text)) << "README: " << line.Keys << " " << line.Text;
      for (const std::string& key : KeysOf(line.Keys)) EXPECT_TRUE(manualNames(key)) << "manual page: " << key;
    }
  for (const EditCommand& command : EditCommands()) {
    std::string keys = std::string("Alt-") + command.Letter;
    if (command.OtherKeyName) keys += std::string(", ") + command.OtherKeyName;
    EXPECT_TRUE(readmeHas(keys, std::string(command.Word) + ": " + command.Help)) << "README: " << keys;
    bool named = false;
    for (size_t i = 0; i + 1 < manual.size(); ++i)
      named = named || (manual[i] == keys && manual[i + 1].rfind(std::string(command.Word) + ":", 0) == 0);
    EXPECT_TRUE(named) << "manual page: " << keys << " " << command.Word;
  }
}

// The table of the places' help holds each place once, in the order of its
// names, under a title of its own; its page names F1 last.
TEST(PlaceHelpTexts, EachPlaceHasOneRowWithATitleOfItsOwn) {
  std::set<std::string> titles;
  const auto rows = PlaceHelps();
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(static_cast<size_t>(rows[i].Place), i) << rows[i].Title;
    EXPECT_TRUE(titles.insert(rows[i].Title).second) << rows[i].Title << " twice";
    const HelpPage& page = HelpOf(rows[i].Place);
    EXPECT_EQ(page.Title, rows[i].Title);
    ASSERT_EQ(page.Columns.size(), 1u) << rows[i].Title;
    const HelpColumn& keys = page.Columns[0];
    EXPECT_EQ(keys.size(), rows[i].Keys.size() + (rows[i].TextBox ? 7u : 1u)) << rows[i].Title;
    EXPECT_EQ(keys.back().Keys, "F1") << rows[i].Title;
  }
}

// Each place's keys stand in the README's table and the manual page's list
// under the place's title, in the same words.
TEST(KeysInTheDocuments, TheReadmeAndTheManualPageSayWhatEachPlacesHelpSays) {
  const std::vector<std::string> readme = LinesOf(SectionOf("README.md", "## Keys", "## "));
  const std::vector<std::string> manual = ManualKeyLines();
  for (const PlaceHelp& row : PlaceHelps()) {
    std::string readmeRow, manualEntry;
    for (const std::string& line : readme)
      if (line.rfind("| " + row.Title + " | ", 0) == 0) readmeRow = line;
    for (size_t i = 0; i + 1 < manual.size(); ++i)
      if (manual[i] == "\"" + row.Title + "\"")
        for (size_t j = i + 1; j < manual.size() && manual[j].rfind(".TP", 0) != 0; ++j) manualEntry += manual[j] + " ";
    EXPECT_FALSE(readmeRow.empty()) << "README: no row for " << row.Title;
    EXPECT_FALSE(manualEntry.empty()) << "manual page: no entry for " << row.Title;
    std::vector<std::string> said;
    for (const HelpLine& line : row.Keys) said.push_back(line.Keys + ": " + line.Text);
    if (!row.Note.empty()) said.push_back(row.Note);
    for (const std::string& text : said) {
      EXPECT_NE(readmeRow.find(text), std::string::npos) << "README, " << row.Title << ": " << text;
      EXPECT_NE(manualEntry.find(text), std::string::npos) << "manual page, " << row.Title << ": " << text;
    }
  }
}

}  // namespace
