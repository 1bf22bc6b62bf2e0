// Every command of the menu ends with a line that says what it did. Each row
// runs one command as the menu runs it over a file of 1,200 cards, and the
// counts its line gives are worked out from the card file before and after.
// The line stands over the card screen as the command left it (drawn afresh
// for the current card, its new count, no row of the command's own windows):
// on row 24, with no key awaited, and still there when the menu comes back;
// a line too wide for the row is shown in the message box until a key.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "app/edit_loop.h"
#include "app/main_loop.h"
#include "card_screen/card_screen.h"
#include "core/card_store.h"
#include "fields/dialog_settings.h"
#include "operations/closing_line.h"
#include "platform/printer.h"
#include "screen/text_utils.h"
#include "support/decimal_text.h"

namespace {

using Cards = std::vector<CardRecord>;

constexpr int Count = 1200;

size_t CountIf(const Cards& cards, const std::function<bool(const CardRecord&)>& test) {
  return static_cast<size_t>(std::count_if(cards.begin(), cards.end(), test));
}
bool Flagged(const CardRecord& card) { return IsCardFlagged(card); }
bool HoldsSunset(const CardRecord& card) {
  return UpperCaseText(FieldText(2, card)).find("SUNSET") != std::string::npos;
}
std::string N(size_t n) { return GroupedCount(n); }

class ClosingLinesTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    platform::SetPrinterDestination((tempDir / "printer.txt").string());
    console.keepScreens = true;
  }

  // Titles from "Card 1199" down to "Card 0000" (so a sort moves every
  // card); a sunset in every fifth subject; every third card flagged; every
  // seventh card blank; the cards of even numbers made today.
  static Cards Fixture() {
    Cards cards;
    for (int n = 0; n < Count; ++n) {
      char title[16];
      std::snprintf(title, sizeof title, "Card %04d", Count - 1 - n);
      CardSpec spec{.title = title, .subject = n % 5 == 0 ? "Sunset at sea" : "harbour"};
      spec.flagged = n % 3 == 0;
      spec.blank = n % 7 == 6;
      if (n % 2 == 0) spec.stamp = Today();
      cards.push_back(Card(spec));
    }
    return cards;
  }

  // Where the message box at the top of a screen ends (0 when none shows).
  static int BoxBottom(const platform::TextScreen& screen) {
    for (int y = 2; y <= platform::ScreenRows; ++y)
      if (screen.cells[y - 1][4].ch == 200) return y;
    return 0;
  }
  // The lowest row the menu covers: the bottom corners of its drop-down's
  // frame (or of the bar's, for a pick without one).
  static int DropDownBottom(const platform::TextScreen& screen) {
    int bottom = 1;
    for (int y = 2; y <= platform::ScreenRows; ++y) {
      const std::string row = RowOf(screen, y);
      const size_t left = row.find('\xC0');
      if (left != std::string::npos && row.find('\xD9', left) != std::string::npos) bottom = y;
    }
    return bottom;
  }
};

struct Row {
  const char* what;
  uint8_t mainPick, subPick;
  std::vector<std::string_view> keys;  // up to the closing line
  // The closing line, from the cards before and after the command.
  std::function<std::string(const Cards& before, const Cards& after)> closing;
  uint16_t current = 4;  // the current card when the command starts
  bool twoRows = false;  // the line is wider than row 24, so it begins on row 23
};

TEST_F(ClosingLinesTest, EachCommandSaysWhatItDidOverTheCardScreenItLeaves) {
  const std::string kept = "; the previous cards are kept in CARDS.VQD~";
  const Row rows[] = {
      {"Flag Search",
       5,
       1,
       {"Down", "Down", "Enter", "sunset", "Enter", "n", "n", "n", "Space"},
       [](const Cards& before, const Cards& after) {
         EXPECT_EQ(CountIf(after, Flagged), CountIf(before, [](auto& c) { return Flagged(c) || HoldsSunset(c); }));
         return "Flagged " + N(CountIf(before, HoldsSunset)) + " of " + N(before.size()) +
                " cards (Subject holds \"sunset\")";
       }},
      {"Flag Older than a day some cards were made on",
       5,
       2,
       {"12/31/2010", "Enter"},
       [](const Cards& before, const Cards& after) {
         const size_t old = CountIf(before, [](auto& c) { return CardStamp(c) != Today(); });
         EXPECT_EQ(CountIf(after, [](auto& c) { return CardStamp(c) != Today() && !Flagged(c); }), 0u);
         return "Flagged " + N(old) + " of " + N(after.size()) + " cards made on or before 12/31/2010";
       }},
      {"Flag Older than a day before every card",
       5,
       2,
       {"01/01/1990", "Enter"},
       [](const Cards& before, const Cards& after) {
         EXPECT_EQ(after, before);
         return std::string(
             "No card was made on or before 01/01/1990; Flag Older than looks at the day a card "
             "was made, not its Date");
       },
       4,
       true},
      {"Flag Current",
       5,
       4,
       {},
       [](const Cards&, const Cards& after) {
         EXPECT_TRUE(Flagged(after[4]));
         return std::string("Flagged card 4");
       }},
      {"Unflag All",
       5,
       5,
       {"Enter"},
       [](const Cards& before, const Cards& after) {
         EXPECT_EQ(CountIf(after, Flagged), 0u);
         return "Unflagged " + N(CountIf(before, Flagged)) + " cards";
       }},
      {"Toggle Flags",
       5,
       6,
       {"Enter"},
       [](const Cards& before, const Cards& after) {
         EXPECT_EQ(CountIf(after, Flagged), before.size() - CountIf(before, Flagged));
         return "Toggled the flags of " + N(after.size()) + " cards: " + N(CountIf(after, Flagged)) +
                " are flagged now";
       }},
      {"Locate Search finding a card",
       8,
       1,
       {"Down", "Enter", "Card 0018", "Enter"},
       [](const Cards&, const Cards&) {
         EXPECT_EQ(CurrentCardNo, Count - 1 - 18);
         return "Card " + std::to_string(Count - 1 - 18) + " holds \"Card 0018\" in Title";
       }},
      {"Locate Search finding none",
       8,
       1,
       {"Down", "Enter", "zebra", "Enter"},
       [](const Cards&, const Cards&) {
         EXPECT_EQ(CurrentCardNo, 4);
         return std::string("No card holds \"zebra\" in Title");
       }},
      {"Locate Blank",
       8,
       2,
       {},
       [](const Cards&, const Cards&) {
         EXPECT_EQ(CurrentCardNo, 6);
         return std::string("Card 6 is blank");
       }},
      {"Blank Flagged",
       6,
       3,
       {},
       [&](const Cards& before, const Cards& after) {
         EXPECT_EQ(CountIf(after, Flagged), 0u);
         return "Blanked " + N(CountIf(before, Flagged)) + " cards" + kept;
       }},
      {"Blank Current", 6, 5, {}, [&](const Cards&, const Cards&) { return "Blanked card 4" + kept; }},
      {"Delete Flagged",
       7,
       3,
       {"Enter"},
       [&](const Cards& before, const Cards& after) {
         EXPECT_EQ(after.size(), before.size() - CountIf(before, Flagged));
         return "Deleted " + N(before.size() - after.size()) + " cards" + kept;
       }},
      {"Optimize, with the current card past the new end",
       1,
       5,
       {"Enter"},
       [&](const Cards& before, const Cards& after) {
         EXPECT_EQ(after.size(), before.size() - CountIf(before, IsBlankCard));
         EXPECT_EQ(CurrentCardNo, after.size());
         return "Removed " + N(before.size() - after.size()) + " blank cards" + kept;
       },
       Count - 1},
      {"Sort in the order in use",
       3,
       0,
       {"Down", "Enter"},
       [&](const Cards& before, const Cards& after) {
         EXPECT_EQ(Title(after[0]), "Card 0000");
         return "Sorted " + N(before.size()) + " cards" + kept;
       },
       0},
      {"Print All",
       4,
       1,
       {},
       [this](const Cards&, const Cards& after) {
         return "Printed " + N(after.size()) + " cards (" + N(after.size() / 4) + " pages) to " +
                (tempDir / "printer.txt").string();
       }},
      {"Print Flagged",
       4,
       3,
       {},
       [this](const Cards&, const Cards& after) {
         const size_t flagged = CountIf(after, Flagged);
         return "Printed " + N(flagged) + " cards (" + N((flagged + 3) / 4) + " pages) to " +
                (tempDir / "printer.txt").string();
       }},
      {"Import",
       1,
       3,
       {"IN.VQD", "Enter"},
       [&](const Cards& before, const Cards& after) {
         EXPECT_EQ(after.size(), before.size() + 3);
         return "Imported 3 cards" + kept;
       }},
      {"Import of a CSV file",
       1,
       3,
       {"IN.csv", "Enter"},
       [&](const Cards& before, const Cards& after) {
         EXPECT_EQ(after.size(), before.size() + 2);
         return "Imported 2 cards" + kept;
       }},
      {"Export",
       1,
       4,
       {"OUT.VQD", "Enter"},
       [this](const Cards&, const Cards& after) {
         EXPECT_EQ(std::filesystem::file_size(tempDir / "OUT.VQD"), after.size() * CardRecordSize);
         return "Exported " + N(after.size()) + " cards to " + (tempDir / "OUT.VQD").string();
       }},
      {"Export to a CSV file",
       1,
       4,
       {"OUT.csv", "Enter"},
       [this](const Cards&, const Cards& after) {
         return "Exported " + N(after.size()) + " cards to " + (tempDir / "OUT.csv").string();
       }},
  };
  // The temporary directory's name is short enough for the paths to be shown whole.
  ASSERT_LE((tempDir / "printer.txt").string().size(), 40u);
  const Cards fixture = Fixture();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    StartUpUnits();
    AdjustDialogSettings();
    platform::SetPrinterDestination((tempDir / "printer.txt").string());
    for (const char* name : {"printer.txt", "OUT.VQD", "OUT.csv", "CARDS.VQD~"}) std::filesystem::remove(name);
    WriteFileBytes(tempDir / "IN.VQD", CardFileBytes(NumberedCards(3)));
    WriteFileBytes(tempDir / "IN.csv", "Title\r\nA\r\nB\r\n");
    OpenCards("CARDS.VQD", fixture);
    CurrentCardNo = row.current;
    ShowCard(CurrentCardNo);
    console.screens.clear();
    for (auto k : row.keys) console.Type(k);
    RunCommand(row.mainPick, row.subPick);
    EXPECT_EQ(console.KeysLeft(), 0u);
    const Cards after = CardsOnFile("CARDS.VQD");
    const std::string closing = row.closing(fixture, after);
    EXPECT_EQ(closing.size() > platform::ScreenColumns, row.twoRows) << closing;
    const platform::TextScreen shown = platform::Video();
    ShowCard(CurrentCardNo);
    const platform::TextScreen card = platform::Video();

    // On row 24 (and 23 for a long line) in the message colour, over the
    // card screen drawn afresh, and no key waited for.
    const int firstRow = row.twoRows ? ClosingRow - 1 : ClosingRow;
    for (const auto& screen : console.screens) EXPECT_NE(MessageBoxTextOf(screen), closing);
    EXPECT_EQ(ClosingRowTextOf(shown), closing);
    if (!row.twoRows) {
      for (int x = 1; x <= platform::ScreenColumns; ++x) {
        const uint8_t attr = shown.cells[ClosingRow - 1][x - 1].attr;
        EXPECT_EQ(attr, x <= static_cast<int>(closing.size()) ? 112 : 7) << "column " << x;
      }
    }
    for (int y = 1; y <= platform::ScreenRows; ++y) {
      if (y >= firstRow && y <= ClosingRow) continue;
      EXPECT_EQ(RowOf(shown, y), RowOf(card, y)) << "row " << y;
    }
    EXPECT_EQ(RowOf(shown, 25, 14, 29),
              AlignLeft(std::to_string(CurrentCardNo) + " of " + std::to_string(after.size()) + " ", 16, ' '));

    // The menu comes back over the same screen, the line still on row 24,
    // open at the command's own pick.
    MainPick = row.mainPick;
    SubPick = row.subPick;
    EXPECT_THROW(MainLoop(), platform::KeysExhausted);
    const platform::TextScreen menu = console.screens.back();
    for (int y = DropDownBottom(menu) + 1; y <= platform::ScreenRows; ++y)
      EXPECT_EQ(RowOf(menu, y), RowOf(shown, y)) << "row " << y;
    CloseStore();
  }
}

// The key typed right after a closing line acts on the menu: no key is lost
// to the line. The line stands while the menu is open and is gone once the
// next command starts, which ends with its own.
TEST_F(ClosingLinesTest, TheKeyAfterAClosingLineActsOnTheMenu) {
  Cards cards = {Card("harbour"), Card("sunset"), Card("bridge")};
  OpenCards("CARDS.VQD", cards);
  CloseStore();
  // To Flag, Current and run it; at once Down to Unflag All, run it, answer Y.
  console.Type({"Right", "Right", "Right", "Right", "Down", "Down", "Down", "Enter", "Down", "Enter", "Enter"});
  EXPECT_THROW(RunKelvane({"CARDS.VQD"}), platform::KeysExhausted);
  EXPECT_EQ(console.KeysLeft(), 0u);
  EXPECT_EQ(CountIf(CardsOnFile("CARDS.VQD"), Flagged), 0u);
  EXPECT_EQ(ClosingLinesShown(), (std::vector<std::string>{"Flagged card 0", "Unflagged 1 card"}));
  EXPECT_EQ(MessagesShown(), std::vector<std::string>{});
  // Under the question of Unflag All row 24 is blank again.
  const auto asking = std::find_if(console.screens.begin(), console.screens.end(), [](const auto& screen) {
    for (int y = 1; y <= platform::ScreenRows; ++y)
      if (RowOf(screen, y).find("Are You Sure?") != std::string::npos) return true;
    return false;
  });
  ASSERT_NE(asking, console.screens.end());
  EXPECT_EQ(RowOf(*asking, ClosingRow), std::string(80, ' '));
  // The menu waits open at Unflag All, the line under it.
  EXPECT_EQ(ClosingRowText(), "Unflagged 1 card");
  EXPECT_EQ(MainPick, 5);
  EXPECT_EQ(SubPick, 5);
}

// In Edit a closing line stands in the help line's place over the card it
// leaves; the next key acts as always (here typed into the Title), and the
// help line comes back with it. A line too wide for the row begins on the row
// above, and the next key acts just the same.
TEST_F(ClosingLinesTest, InEditALineStandsInTheHelpLinesPlaceUntilTheNextKey) {
  OpenCards("CARDS.VQD", {Card("harbour"), Card(""), Card("bridge")});
  ShowHelpLine();
  const std::string helpLine = RowText(ClosingRow);
  const std::string sought(60, 'Z');
  const std::string notFound = "No card holds \"" + sought + "\" in Title";
  ASSERT_GT(notFound.size(), 80u);
  // Find Blank: card 1; then x into its Title; then a search that finds none.
  console.Type({"A-l", "Down", "Enter", "x", "A-l", "Enter", "Down", "Enter", sought, "Enter", "y", "F10"});
  RunCommand(2, 0);
  EXPECT_EQ(console.KeysLeft(), 0u);
  EXPECT_EQ(CurrentCardNo, 1);
  EXPECT_EQ(Title(CardsOnFile("CARDS.VQD")[1]), "xy") << "the keys after the lines were typed into the card";

  const auto& screens = console.screens;
  const auto standing = std::find_if(screens.begin(), screens.end(),
                                     [](const auto& screen) { return ClosingRowTextOf(screen) == "Card 1 is blank"; });
  ASSERT_NE(standing, screens.end());
  EXPECT_EQ(MessageBoxTextOf(*standing), "");
  EXPECT_EQ(RowOf(*standing, 25, 14, 29), "1 of 3          ");
  ASSERT_NE(standing + 1, screens.end());
  EXPECT_EQ(RowOf(*(standing + 1), ClosingRow), helpLine) << "the help line is back at the next key";
  EXPECT_EQ(RowOf(*(standing + 1), 6, 15, 15), "x");

  const auto twoRows = std::find_if(screens.begin(), screens.end(),
                                    [&](const auto& screen) { return ClosingRowTextOf(screen) == notFound; });
  ASSERT_NE(twoRows, screens.end());
  EXPECT_EQ(MessageBoxTextOf(*twoRows), "");
  ASSERT_NE(twoRows + 1, screens.end());
  EXPECT_EQ(RowOf(*(twoRows + 1), ClosingRow), helpLine);
  EXPECT_EQ(RowOf(*(twoRows + 1), ClosingRow - 1), std::string(80, ' '));
  EXPECT_EQ(RowOf(*(twoRows + 1), 6, 15, 16), "xy");
}

}  // namespace
