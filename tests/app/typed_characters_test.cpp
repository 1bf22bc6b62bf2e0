// Typed characters of every code are characters: in a text field they are
// stored as their code, and at the menu, the questions, the range prompt, the
// pick lists and the file browser they change nothing and confirm nothing;
// none is ever taken for an extended key, an Alt key or a mouse event.
#include <functional>
#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "app/edit_loop.h"
#include "app/main_loop.h"
#include "browser/file_picker.h"
#include "card_screen/card_screen.h"
#include "card_screen/confirmations.h"
#include "core/card_store.h"
#include "fields/dialog_settings.h"
#include "menus/menu_table.h"
#include "menus/pick_list.h"
#include "menus/pull_down_menu.h"
#include "screen/screenio.h"

namespace {

// A headless console that keeps the screen as it stood at every key wait.
class SnapshotConsole : public platform::HeadlessConsole {
 public:
  std::vector<platform::TextScreen> screens;
  platform::Key ReadKey() override {
    if (KeysLeft() > 0) screens.push_back(platform::Video());
    return HeadlessConsole::ReadKey();
  }
};

// The code-page-437 characters 128 to 254 as the keys a terminal gives for them.
std::vector<platform::Key> HighCharacters() {
  std::vector<platform::Key> keys;
  for (int c = 128; c <= 254; ++c) keys.push_back(platform::Key{static_cast<uint8_t>(c), 0, 0});
  return keys;
}

class TypedCharactersTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    platform::InstallConsole(&keys);
  }

  void TypeHighCharacters() {
    for (const auto& k : HighCharacters()) keys.Push(k);
  }

  SnapshotConsole keys;
};

TEST_F(TypedCharactersTest, EveryCharacterAbove127GoesIntoTitleAsItsCode) {
  OpenCards("CARDS.VQD", {});
  // 32 characters a card, so that each Title (40 places) holds its share.
  std::vector<std::string> titles;
  for (int c = 128; c <= 254; ++c) {
    if ((c - 128) % 32 == 0) titles.emplace_back();
    titles.back() += static_cast<char>(c);
  }
  for (size_t i = 0; i < titles.size(); ++i) {
    for (char c : titles[i]) keys.Push(platform::Key{static_cast<uint8_t>(c), 0, 0});
    keys.Type(i + 1 < titles.size() ? "PgUp" : "F10");
  }
  RunCommand(2, 0);
  EXPECT_EQ(keys.KeysLeft(), 0u);
  EXPECT_EQ(keys.bells, 0);
  const auto cards = CardsOnFile("CARDS.VQD");
  ASSERT_EQ(cards.size(), titles.size());
  for (size_t i = 0; i < titles.size(); ++i) {
    EXPECT_EQ(FieldText(1, cards[i]), titles[i]) << "card " << i;
    EXPECT_EQ(FieldText(2, cards[i]), "") << "card " << i;
    EXPECT_FALSE(IsCardFlagged(cards[i])) << "card " << i;
  }
  EXPECT_EQ(CurrentCardNo, titles.size() - 1);
}

// Words of other languages, typed into fields of a card, are saved as their
// code-page-437 bytes.
TEST_F(TypedCharactersTest, AccentedWordsAreSavedByteForByte) {
  OpenCards("CARDS.VQD", {});
  const std::string words[] = {
      "M\x84"
      "dchen",
      "Ni\xa4o", "\x92r",
      "\x80"
      "a va"};
  for (const std::string& w : words) {
    for (char c : w) keys.Push(platform::Key{static_cast<uint8_t>(c), 0, 0});
    keys.Type("Tab");
  }
  keys.Type("F10");
  RunCommand(2, 0);
  EXPECT_EQ(keys.KeysLeft(), 0u);
  const auto cards = CardsOnFile("CARDS.VQD");
  ASSERT_EQ(cards.size(), 1u);
  for (int f = 1; f <= 4; ++f) EXPECT_EQ(FieldText(f, cards[0]), words[f - 1]) << "field " << f;
}

// Search texts typed with letters of other languages find the cards that
// hold them: the line editor of Flag Search and the prompt of Locate Search.
TEST_F(TypedCharactersTest, SearchTextsTakeLettersOfOtherLanguages) {
  const std::vector<CardRecord> cards = {Card("harbour"),
                                         Card("M\x84"
                                              "dchen am Meer"),
                                         Card("Ni\xa4o")};
  OpenCards("CARDS.VQD", cards);
  keys.Type({"Enter",
             "\x84"
             "dchen",
             "Enter", "n", "n", "n", "Space"});
  RunCommand(5, 1);
  EXPECT_EQ(keys.KeysLeft(), 0u);
  const auto flagged = CardsOnFile("CARDS.VQD");
  EXPECT_FALSE(IsCardFlagged(flagged[0]));
  EXPECT_TRUE(IsCardFlagged(flagged[1]));
  EXPECT_FALSE(IsCardFlagged(flagged[2]));

  keys.Type({"Enter", "\xa4o", "Enter"});
  RunCommand(8, 1);
  EXPECT_EQ(keys.KeysLeft(), 0u);
  EXPECT_EQ(CurrentCardNo, 2);
}

struct Place {
  const char* what;
  std::vector<std::string_view> before;  // keys that reach the place
  std::function<void()> run;             // runs it with the keys queued
  std::function<bool()> leftAlone;       // whether it ended as Esc leaves it
};

// At every place the characters 128..254 are typed, then Esc: the place must
// read them all, show the same screen at every one, and end as Esc leaves it.
TEST_F(TypedCharactersTest, NowhereElseDoesACharacterActOrConfirm) {
  std::vector<CardRecord> cards = {Card("sunset"), Card("harbour"), Card("bridge")};
  SetCardFlag(cards[1]);
  const std::string original = CardFileBytes(cards);
  auto fileUnchanged = [&] { return FileBytesAfterFlush("CARDS.VQD") == original; };

  bool answer = true;
  uint16_t from = 7, to = 9;
  bool rangeGiven = true;
  uint8_t mainPick = 0, subPick = 0;
  int picked = -1;
  const Place places[] = {
      {"the menu bar",
       {},
       [&] {
         mainPick = 3;
         subPick = 0;
         Run_Menu(MenuDefinition, mainPick, subPick);
       },
       [&] { return mainPick == 0; }},
      // Its Esc closes the drop-down; a second one on the bar leaves.
      {"an open drop-down",
       {},
       [&] {
         keys.Type("Esc");
         mainPick = 7;
         subPick = 3;
         Run_Menu(MenuDefinition, mainPick, subPick);
       },
       [&] { return mainPick == 0; }},
      {"Are You Sure?", {}, [&] { answer = AreYouSure(); }, [&] { return !answer; }},
      {"Delete Flagged, Are You Sure?", {}, [&] { RunCommand(7, 3); }, fileUnchanged},
      {"the range prompt",
       {},
       [&] { rangeGiven = AskRange("Delete From", "Delete To", from, to); },
       [&] { return !rangeGiven && from == 7 && to == 9; }},
      {"the range prompt's second number",
       {"Enter"},
       [&] { rangeGiven = AskRange("Delete From", "Delete To", from, to); },
       [&] { return !rangeGiven && from == 7 && to == 9; }},
      {"the Locate pop-up's pick list",
       {},
       [&] { picked = Pick_From_List(10, 10, 15, 3, 1); },
       [&] { return picked == 0; }},
      {"Flag Search's questions", {"Enter", "sun", "Enter"}, [&] { RunCommand(5, 1); }, fileUnchanged},
  };
  for (const Place& p : places) {
    SCOPED_TRACE(p.what);
    OpenCards("CARDS.VQD", cards);
    ShowCard(0);
    for (auto k : p.before) keys.Type(k);
    const size_t first = keys.KeysLeft();
    TypeHighCharacters();
    keys.Type("Esc");
    keys.screens.clear();
    p.run();
    EXPECT_EQ(keys.KeysLeft(), 0u) << "the place ended before Esc";
    EXPECT_TRUE(p.leftAlone());
    ASSERT_GT(keys.screens.size(), first + 127);
    for (size_t i = first + 1; i <= first + 127; ++i)
      EXPECT_TRUE(SameScreen(keys.screens[i], keys.screens[first])) << "after character " << 128 + i - first - 1;
    CloseStore();
  }
}

}  // namespace
