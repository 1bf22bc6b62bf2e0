// The orders of the file list and the keys that choose them.
#include "browser/file_sort.h"
#include "browser_fixture.h"
#include "screen/screen_services.h"

namespace {

class FileSortTest : public BrowserTest {
 protected:
  // Files must exist before Load reads the directory. Their sizes, dates and extensions differ so
  // that the orders can be told apart, and dosOrder is saved before any test sorts.
  void SetUp() override {
    BrowserTest::SetUp();
    MakeDir("DOCS");
    MakeFile("b.txt", 300, 2021, 5, 1, 10, 0);
    MakeFile("a.vqd", 100, 2023, 1, 1, 10, 0);
    MakeFile("a.txt", 200, 2019, 5, 1, 10, 0);
    MakeFile("Zeta", 50, 2050, 1, 1, 10, 0);
    Load("*.*");
    dosOrder = ShownNames();
  }
  std::string dosOrder;
};

TEST_F(FileSortTest, EachOrderBothWays) {
  struct Case {
    int key;
    std::string ascending;
  };
  // Times: a.txt 2019, b.txt 2021, a.vqd 2023, Zeta 2050; DOCS and ".." are
  // new, made today.
  const Case cases[] = {
      {sortkey::ByName, ".. a.txt a.vqd b.txt DOCS Zeta"},
      {sortkey::ByExt, ".. DOCS Zeta a.txt b.txt a.vqd"},
      {sortkey::BySize, "DOCS .. Zeta a.vqd a.txt b.txt"},
  };
  for (const Case& c : cases) {
    Picker.SortKey = c.key;
    SortFileList();
    Picker.Ascending = true;
    const std::string up = ShownNames();
    // One sort serves both directions: Ascending is applied when the entries are read, so flipping
    // it needs no new sort.
    Picker.Ascending = false;
    const std::string down = ShownNames();
    // EntryAt follows Ascending too, so it is put back before the loop below builds the reversed
    // list from it.
    Picker.Ascending = true;
    if (c.key == sortkey::BySize) {
      // Directories are both 0 bytes: either may come first.
      EXPECT_EQ(up.substr(8), c.ascending.substr(8));
      // Only the four files, 22 characters, are compared, as the two directories tie at the end.
      EXPECT_EQ(down.substr(0, 22), "b.txt a.txt a.vqd Zeta");
    } else {
      EXPECT_EQ(up, c.ascending) << c.key;
      std::string reversed;
      for (int i = Picker.List.Count; i >= 1; --i) reversed += (i < Picker.List.Count ? " " : "") + EntryAt(i).DiskName;
      EXPECT_EQ(down, reversed);
    }
  }
}

// A packed DOS date counts years from 1980 in its top seven bits. 2050 gives 70, which sets the
// highest bit, so a signed comparison would put Zeta first.
TEST_F(FileSortTest, TimeOrderKeepsDatesAfter2043AfterTheEarlierOnes) {
  Picker.SortKey = sortkey::ByTime;
  SortFileList();
  const std::string names = ShownNames();
  EXPECT_EQ(names.substr(0, 17), "a.txt b.txt a.vqd");
  EXPECT_EQ(names.substr(names.size() - 4), "Zeta");
}

TEST_F(FileSortTest, DosOrderGivesBackTheReadingOrder) {
  EXPECT_EQ(dosOrder.substr(0, 2), "..");
  EXPECT_EQ(dosOrder.substr(3, 4), "DOCS");
  Picker.SortKey = sortkey::ByName;
  SortFileList();
  // Without a changed order here, the return to dosOrder below would prove nothing.
  ASSERT_NE(ShownNames(), dosOrder);
  Picker.SortKey = sortkey::DosOrder;
  SortFileList();
  EXPECT_EQ(ShownNames(), dosOrder);
}

TEST_F(FileSortTest, SortKeysSortShowAndLightTheFirstEntry) {
  // Moved off the first entry so that the return to 1 shows.
  Picker.Current = 3;
  EXPECT_TRUE(HandleSortKey(keycode::AltOf('S')));
  EXPECT_EQ(Picker.SortKey, sortkey::BySize);
  EXPECT_EQ(Picker.Current, 1);
  Picker.Current = 4;
  EXPECT_TRUE(HandleSortKey(keycode::AltOf('O')));
  EXPECT_FALSE(Picker.Ascending);
  EXPECT_EQ(Picker.Current, 1);
  EXPECT_EQ(EntryAt(1).DiskName, "b.txt");
  // RowText takes the row first, AttrAt the column. Columns 15 to 26 are 12 cells, so the name is
  // padded with seven spaces.
  EXPECT_EQ(RowText(10, 15, 26), "b.txt       ");
  EXPECT_EQ(AttrAt(15, 10), 0x30);
  EXPECT_FALSE(HandleSortKey(keycode::AltOf('X')));
}

TEST_F(FileSortTest, TheOrderInForceIsNotRedrawn) {
  // A marker on the first entry's cell, which a redraw would overwrite.
  WriteWithAttribute(15, 10, 0x07, "#");
  EXPECT_TRUE(HandleSortKey(keycode::AltOf('D')));
  EXPECT_EQ(CharAt(15, 10), '#');
}

TEST_F(FileSortTest, SortKeysAreIgnoredWhenSortingIsOff) {
  PickerSettings.AllowSorting = false;
  // The keys still count as handled, though they change nothing.
  for (char k : {'N', 'E', 'S', 'T', 'O', 'D'}) EXPECT_TRUE(HandleSortKey(keycode::AltOf(k)));
  EXPECT_EQ(Picker.SortKey, sortkey::DosOrder);
  EXPECT_TRUE(Picker.Ascending);
  EXPECT_EQ(ShownNames(), dosOrder);
}

TEST_F(FileSortTest, StartKeyOrdersTheFreshList) {
  PickerSettings.StartSortKey = sortkey::ByName;
  // Load itself applies the starting order; no sort is called here.
  Load("*.*");
  EXPECT_EQ(ShownNames(), ".. a.txt a.vqd b.txt DOCS Zeta");
}

}  // namespace
