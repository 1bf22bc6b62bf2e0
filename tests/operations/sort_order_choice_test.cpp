// Sorting by fields chosen in the window of the labels: the order that the
// keys make, the places shown beside the labels, the help, and Esc.
#include <algorithm>
#include <string>
#include <vector>

#include "operations/sort_order_choice.h"
#include "screen/help_window.h"
#include "sort_choice_fixture.h"

namespace {

using TitleList = std::vector<std::string>;

TEST_F(SortChoiceTest, TheKeysOfTheWindowGiveTheOrderTheCardsAreSortedIn) {
  const TitleList byDateTitle = {"City", "-", "Alps", "Beach", "Harbour"};
  const TitleList byDateSubject = {"City", "-", "Alps", "Harbour", "Beach"};
  const TitleList bySubject = {"Harbour", "-", "City", "Beach", "Alps"};
  const TitleList byTitle = {"Alps", "-", "Beach", "City", "Harbour"};
  const struct Case {
    const char* what;
    std::initializer_list<std::string_view> keys;
    std::vector<int> taken;  // the fields first in the order; the others follow by number
    TitleList titles;
    const char* said;
  } cases[] = {
      {"Date, then Title",
       {"d", "d", "d", "Enter", "t", "Enter", "F10", "n"},
       {8, 1},
       byDateTitle,
       " in the order Date, Title"},
      {"Date, then Subject",
       {"d", "d", "d", "Enter", "s", "Enter", "F10", "n"},
       {8, 2},
       byDateSubject,
       " in the order Date, Subject"},
      {"Subject taken, then taken out again with Enter",
       {"d", "d", "d", "Enter", "s", "Enter", "Enter", "F10", "n"},
       {8},
       byDateTitle,
       " in the order Date"},
      {"Backspace takes out the field taken last",
       {"d", "d", "d", "Enter", "s", "Enter", "BS", "F10", "n"},
       {8},
       byDateTitle,
       " in the order Date"},
      {"the first taken taken out: the second moves up",
       {"Down", "Enter", "d", "d", "d", "Enter", "Up", "Up", "Up", "Up", "Up", "Up", "Enter", "F10", "n"},
       {8},
       byDateTitle,
       " in the order Date"},
      {"Enter on the Sort line", {"s", "Enter", "End", "Enter", "n"}, {2}, bySubject, " in the order Subject"},
      {"Up from the first field reaches the Sort line",
       {"Down", "Enter", "Home", "Up", "Enter", "n"},
       {2},
       bySubject,
       " in the order Subject"},
      {"a capital letter and the mouse",
       {"S", "M-LButton", "M-Down", "M-Up", "F10", "n"},
       {2},
       bySubject,
       " in the order Subject"},
      {"nothing taken: the usual order", {"F10", "n"}, {}, byTitle, " in the usual order"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SortingStartUp();
    OpenCards(Fixture());
    SortByChosenFields(c.keys);
    EXPECT_EQ(console.KeysLeft(), 0u);
    EXPECT_EQ(TitlesOnFile(), c.titles);
    std::vector<int> order(c.taken);
    for (int f = 1; f <= CardFieldCount; ++f)
      if (std::find(c.taken.begin(), c.taken.end(), f) == c.taken.end()) order.push_back(f);
    EXPECT_EQ(std::vector<int>(SortOrder, SortOrder + 11), order);
    EXPECT_NE(LastMessage().find(c.said), std::string::npos) << LastMessage();
  }
}

// The window numbers each field taken beside its label and says what the
// Sort line will do; F1 shows its keys and cancels nothing; Esc sorts
// nothing and leaves the screen as it was.
TEST_F(SortChoiceTest, TheWindowShowsThePlacesItsHelpCancelsNothingAndEscSortsNothing) {
  OpenCards(Fixture());
  const std::string before = ReadFileBytes(CardFilePath());
  Type({"Enter"});
  EXPECT_THROW(Sort_Cards(), platform::KeysExhausted);
  EXPECT_EQ(RowText(4, 29, 51), " Sort by which fields? ");
  EXPECT_EQ(RowText(17, 24, 46), "Sort in the usual order");
  console.ClearKeys();

  Type({"Enter", "d", "d", "d", "Enter", "s", "Enter"});
  EXPECT_THROW(Sort_Cards(), platform::KeysExhausted);
  EXPECT_EQ(RowText(5, 21, 29), "   Title ");
  EXPECT_EQ(RowText(6, 21, 30), " 2 Subject");
  EXPECT_EQ(RowText(12, 21, 28), " 1 Date ");
  EXPECT_EQ(RowText(17, 24, 54), "Sort by these, the others after");
  // The highlight spans the line, on Subject alone.
  EXPECT_EQ(AttrAt(20, 6), 112);
  EXPECT_EQ(AttrAt(60, 6), 112);
  EXPECT_NE(AttrAt(20, 12), 112);
  console.ClearKeys();

  const platform::TextScreen screenBefore = Snapshot();
  console.screens.clear();
  console.keepScreens = true;
  Type({"Enter", "d", "d", "d", "Enter", "F1", "x", "Esc"});
  Sort_Cards();
  EXPECT_EQ(console.KeysLeft(), 0u);
  bool helped = false;
  for (const auto& screen : console.screens)
    for (int y = 1; y <= platform::ScreenRows; ++y)
      helped = helped || RowOf(screen, y).find("Keys of the sort fields") != std::string::npos;
  EXPECT_TRUE(helped);
  // After the help the window was as before it, Date still taken.
  ASSERT_GE(console.screens.size(), 2u);
  EXPECT_EQ(RowOf(console.screens.back(), 12, 21, 28), " 1 Date ");
  EXPECT_EQ(ReadFileBytes(CardFilePath()), before);
  EXPECT_EQ(SortOrder[0], 1);
  EXPECT_TRUE(SameCells(Snapshot(), screenBefore));
}

TEST_F(SortChoiceTest, TheHelpFitsAboveTheHelpAndStatusLinesAndShowsTheWayToSortByDateThenTitle) {
  const HelpPage page = SortFieldsHelpPage();
  const HelpBox box = HelpBoxOf(page);
  size_t lines = 0;
  for (const HelpColumn& column : page.Columns) lines = std::max(lines, column.size());
  EXPECT_LE(box.y2, 22);
  EXPECT_EQ(box.y2 - box.y1 + 1, static_cast<int>(lines) + 4) << "a line of the help is cut off";
  EXPECT_LE(box.x2 - box.x1 + 1, 80);
  // The keys the note gives do sort by Date, then Title.
  EXPECT_NE(page.Note.find("d d d Enter t Enter F10"), std::string::npos) << page.Note;
  OpenCards(Fixture());
  SortByChosenFields({"d", "d", "d", "Enter", "t", "Enter", "F10", "n"});
  EXPECT_EQ(TitlesOnFile(), (TitleList{"City", "-", "Alps", "Beach", "Harbour"}));
}

}  // namespace
