// A paste is text, never keys: in a field it goes in where the cursor is and
// stays in that field, in a prompt it goes into the prompt's text, and
// wherever no text is typed (the menu, a question, a list) it is ignored.
#include <functional>
#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "app/main_loop.h"
#include "card_screen/card_screen.h"
#include "card_screen/confirmations.h"
#include "core/card_store.h"
#include "menus/menu_table.h"
#include "menus/pick_list.h"
#include "menus/pull_down_menu.h"

namespace {

class PastedTextTest : public AppTest {
 protected:
  // A card with every text field after the Description filled, so that a
  // paste that spilled over would show.
  static CardRecord FullCard(const std::string& title) {
    CardRecord card = Card(CardSpec{.title = title, .subject = "Boats", .description = "old words"});
    PutFieldText(4, "second line kept", card);
    PutFieldText(5, "C-7", card);
    PutFieldText(7, "Harbours", card);
    return card;
  }
};

// The paste of a spreadsheet's row: the tab and the line break become blanks
// in the field it lands in, and every other field keeps what it held.
TEST_F(PastedTextTest, APasteStaysInTheFieldItLandsIn) {
  OpenCards("CARDS.VQD", {FullCard("Harbour")});
  // The Title's cursor stands after its text; the Description is emptied first.
  console.Paste(" at dawn");
  console.Type({"Tab", "Tab", "A-d"});
  console.Paste("Nice light\tat dusk\nfrom the pier");
  console.Type({"F10"});
  RunCommand(2, 0);
  EXPECT_EQ(console.KeysLeft(), 0u);
  const auto cards = CardsOnFile("CARDS.VQD");
  ASSERT_EQ(cards.size(), 1u);
  EXPECT_EQ(FieldText(1, cards[0]), "Harbour at dawn");
  EXPECT_EQ(FieldText(2, cards[0]), "Boats");
  EXPECT_EQ(FieldText(3, cards[0]), "Nice light at dusk from the pier");
  EXPECT_EQ(FieldText(4, cards[0]), "second line kept");
  EXPECT_EQ(FieldText(5, cards[0]), "C-7");
  EXPECT_EQ(FieldText(7, cards[0]), "Harbours");
}

// What a field cannot take is left out with the bell: the characters past its
// size and those its mask refuses. A Value pasted goes in as typed, its point
// included, and the line break a copied cell ends with adds nothing.
TEST_F(PastedTextTest, APasteIsCutToItsFieldWithTheBell) {
  const struct {
    const char* what;
    int field;
    std::string pasted;
    std::string stored;
    int bells;
  } cases[] = {
      {"a long Title", 1, std::string(50, 'x'), std::string(40, 'x'), 1},
      {"a Cat/Neg # after its text", 5, "NEG-2024-000123-B", "C-7NEG-2024-00", 1},
      {"a Value copied from a cell", 6, "45.5\r\n", "45.50", 0},
      {"a Value with three decimals", 6, "12.345", "12.34", 1},
      {"a Value with letters", 6, "$80", "0.80", 1},
      {"a date with its slashes", 8, "12/25/1989", "12/25/1989", 1},
  };
  const CardRecord original = FullCard("");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OpenCards("CARDS.VQD", {original});
    platform::InstallConsole(&console);  // the bell of the case before is not counted against this one
    console.bells = 0;
    for (int tab = 1; tab < c.field; ++tab) console.Type("Tab");
    console.Paste(c.pasted);
    console.Type("F10");
    RunCommand(2, 0);
    EXPECT_EQ(console.KeysLeft(), 0u);
    const auto cards = CardsOnFile("CARDS.VQD");
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(FieldText(c.field, cards[0]), c.stored);
    for (int f = 1; f <= CardFieldCount; ++f) {
      if (f == c.field) continue;
      EXPECT_EQ(FieldText(f, cards[0]), FieldText(f, original)) << "field " << f;
    }
    EXPECT_EQ(console.bells, c.bells);
    CloseStore();
  }
}

// A prompt takes a paste into its text, as its own keys would type it: the
// jump prompt's number, Locate's search text (in capitals), Flag Search's text.
TEST_F(PastedTextTest, APromptTakesAPasteIntoItsText) {
  const std::vector<CardRecord> cards = {Card("sunset"), Card("old mill"), Card("harbour at dawn"), Card("bridge")};
  OpenCards("CARDS.VQD", cards);

  console.Type("A-j");
  console.Paste("3");
  console.Type({"Enter", "F10"});
  RunCommand(2, 0);
  EXPECT_EQ(console.KeysLeft(), 0u);
  EXPECT_EQ(CurrentCardNo, 3);

  CurrentCardNo = 0;
  console.Type("Enter");
  console.Paste("harbour\n");
  console.Type("Enter");
  RunCommand(8, 1);
  EXPECT_EQ(console.KeysLeft(), 0u);
  EXPECT_EQ(CurrentCardNo, 2);

  console.Type("Enter");
  console.Paste("mill");
  console.Type({"Enter", "n", "n", "n", "Space"});
  RunCommand(5, 1);
  EXPECT_EQ(console.KeysLeft(), 0u);
  const auto flagged = CardsOnFile("CARDS.VQD");
  for (size_t i = 0; i < flagged.size(); ++i) EXPECT_EQ(IsCardFlagged(flagged[i]), i == 1) << "card " << i;
}

// Where nothing is typed, a paste changes nothing and answers nothing, though
// its text holds the letters, the Y and the Enter that would: the place shows
// the same screen and then ends as Esc leaves it.
TEST_F(PastedTextTest, WhereNoTextIsTypedAPasteIsIgnored) {
  const std::vector<CardRecord> cards = {Card("sunset"), Card("harbour")};
  const std::string original = CardFileBytes(cards);
  auto fileUnchanged = [&] { return FileBytesAfterFlush("CARDS.VQD") == original; };
  bool answer = true;
  uint8_t mainPick = 0, subPick = 0;
  int picked = -1;
  const struct {
    const char* what;
    std::vector<std::string_view> before;  // keys that reach the place
    std::function<void()> run;
    std::function<bool()> leftAlone;
  } places[] = {
      {"the menu bar",
       {},
       [&] { mainPick = 3, subPick = 0, Run_Menu(MenuDefinition, mainPick, subPick); },
       [&] { return mainPick == 0; }},
      // Its own Esc closes the drop-down before the paste; the bar's leaves after it.
      {"an open drop-down",
       {"Esc"},
       [&] { mainPick = 1, subPick = 1, Run_Menu(MenuDefinition, mainPick, subPick); },
       [&] { return mainPick == 0; }},
      {"Are You Sure?", {}, [&] { answer = AreYouSure(); }, [&] { return !answer; }},
      {"the Locate pop-up's pick list",
       {},
       [&] { picked = Pick_From_List(10, 10, 15, 3, 1); },
       [&] { return picked == 0; }},
      {"Flag Search's questions", {"Enter", "sun", "Enter"}, [&] { RunCommand(5, 1); }, fileUnchanged},
      {"the file browser's list",
       {},
       [&] { RunCommand(1, 1); },
       [&] { return StoreFileName().ends_with("CARDS.VQD"); }},
  };
  for (const auto& p : places) {
    SCOPED_TRACE(p.what);
    OpenCards("CARDS.VQD", cards);
    ShowCard(0);
    for (auto k : p.before) console.Type(k);
    const size_t before = console.KeysLeft();
    console.Paste("yQ\nq\r");
    console.Type("Esc");
    console.keepScreens = true;
    console.screens.clear();
    p.run();
    console.keepScreens = false;
    EXPECT_EQ(console.KeysLeft(), 0u) << "the place ended before Esc";
    EXPECT_TRUE(p.leftAlone());
    ASSERT_GE(console.screens.size(), before + 2);
    EXPECT_TRUE(SameScreen(console.screens[before + 1], console.screens[before])) << "the paste changed the screen";
    CloseStore();
  }
}

}  // namespace
