// The card screen: what ShowCard draws for a card, and the help line.
#include "card_screen/card_screen.h"

#include "core/card_store.h"
#include "core/core_fixture.h"
#include "support/dates.h"

#include <filesystem>
#include <vector>

namespace {

class CardScreenTest : public CoreTest {};

struct StatusCase {
  const char* what;
  CardRecord card;
  const char* blankMark;  // columns 30..34
  const char* flagMark;   // columns 40..49
};

TEST_F(CardScreenTest, EmptyFileShowsABlankCardStampedTodayAndStaysEmpty) {
  CreateStore("EMPTY.VQD");
  ShowCard(0);
  EXPECT_EQ(RowText(1, 1, 20), "Record Number 0     ");
  EXPECT_EQ(RowText(6, 1, 13), "Title        ");
  EXPECT_EQ(RowText(11, 1, 13), "Value       $");
  EXPECT_EQ(RowText(16, 1, 13), "Printing     ");
  EXPECT_EQ(RowText(25, 1, 13), "EMPTY        ");
  EXPECT_EQ(RowText(25, 14, 29), "0 of 0          ");
  EXPECT_EQ(RowText(25, 30, 34), "Blank");
  EXPECT_EQ(RowText(25, 40, 49), "          ");
  EXPECT_EQ(RowText(25, 53, 62), "12/22/2026");
  EXPECT_EQ(AttrAt(30, 25), 7);
  EXPECT_EQ(FileBytesAfterFlush("EMPTY.VQD"), "");
}

TEST_F(CardScreenTest, MarkersFollowTheCard) {
  CardRecord cent = Card("");
  PutFieldReal(6, 0.01, cent);
  CardRecord flagged = Card("");
  SetCardFlag(flagged);
  CardRecord dated = Card("");
  PutFieldWord(8, 32865, dated);
  const StatusCase cases[] = {
      {"a Value of 0.01 alone", cent, "     ", "          "},
      {"a set flag alone", flagged, "Blank", "Flagged   "},
      {"a Date alone", dated, "     ", "          "},
      {"a Title", Card("Sunset"), "     ", "          "},
  };
  for (const StatusCase& c : cases) {
    OpenCards("MARKS.VQD", {Card("first"), c.card});
    ShowCard(1);
    EXPECT_EQ(RowText(25, 30, 34), c.blankMark) << c.what;
    EXPECT_EQ(RowText(25, 40, 49), c.flagMark) << c.what;
    EXPECT_EQ(RowText(25, 14, 29), "1 of 2          ") << c.what;
    CloseStore();
  }
}

TEST_F(CardScreenTest, ShowsTheCardsValuesAndStamp) {
  CardRecord card = Card("Harbour at dawn", DateTextToDay("12/25/1989", 2));
  PutFieldText(2, "Boats", card);
  PutFieldWord(8, DateTextToDay("07/04/1976", 2), card);
  OpenCards("SEA.VQD", {card});
  ShowCard(0);
  EXPECT_EQ(RowText(6, 15, 29), "Harbour at dawn");
  EXPECT_EQ(RowText(7, 15, 19), "Boats");
  EXPECT_EQ(RowText(13, 15, 24), "07/04/1976");
  EXPECT_EQ(RowText(25, 53, 62), "12/25/1989");
  EXPECT_EQ(RowText(25, 14, 29), "0 of 1          ");
}

TEST_F(CardScreenTest, ACardPastTheEndShowsEmptyAndAddsNothing) {
  OpenCards("TWO.VQD", {Card("one"), Card("two")});
  ShowCard(7);
  EXPECT_EQ(RowText(1, 1, 15), "Record Number 7");
  EXPECT_EQ(RowText(6, 15, 17).find("one"), std::string::npos);
  EXPECT_EQ(RowText(25, 14, 29), "7 of 2          ");
  EXPECT_EQ(RowText(25, 53, 62), "12/22/2026");
  EXPECT_EQ(CardsOnFile("TWO.VQD").size(), 2u);
}

TEST_F(CardScreenTest, FileNameIsCutToTwelveCharactersWithoutDirectoryOrExtension) {
  CreateStore("PHOTOGRAPHS_OF_1989.VQD");
  ShowCard(0);
  EXPECT_EQ(RowText(25, 1, 14), "PHOTOGRAPHS_ 0");
}

// A backup is named with its extension and "~", so that it is not taken for
// the card file, and the right end of the status line says what kind of file
// is open, from the first screen on.
TEST_F(CardScreenTest, ABackupOrAReadOnlyFileSaysSoOnTheStatusLine) {
  const struct {
    const char* name;
    bool readOnly;
    const char* shown;  // columns 1..12
    const char* mark;   // columns 63..80
  } cases[] = {
      {"photos.VQD", false, "photos      ", "                  "},
      {"photos.VQD~", false, "photos.VQD~ ", "          (backup)"},
      {"photos.VQD", true, "photos      ", "         read only"},
      {"photos.VQD~", true, "photos.VQD~ ", " backup, read only"},
      {"a_long_name.VQD~", false, "a_long_name.", "          (backup)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.readOnly ? ", read only" : ""));
    WriteFileBytes(c.name, CardFileBytes(std::vector<CardRecord>{Card("one")}));
    using std::filesystem::perms;
    const perms read = perms::owner_read | perms::group_read | perms::others_read;
    std::filesystem::permissions(c.name, c.readOnly ? read : read | perms::owner_write | perms::others_write);
    AsOrdinaryUser(tempDir, [&] {
      OpenStore(c.name);
      ASSERT_EQ(IsStoreReadOnly(), c.readOnly);
      ShowCard(0);
      EXPECT_EQ(RowText(25, 1, 12), c.shown);
      EXPECT_EQ(RowText(25, 63, 80), c.mark);
      CloseStore();
    });
    std::filesystem::remove(c.name);
  }
}

// A name on disk is UTF-8: shown as the browser lists it, a character to a
// cell, and cut to twelve of them (not bytes).
TEST_F(CardScreenTest, AFileNameOfOtherLettersShowsItsCharactersAsTheBrowserDoes) {
  const struct {
    const char* name;
    const char* shown;
  } cases[] = {
      {"r\xc3\xb6ll2.VQD", "r\x94ll2       "},
      {"\xc3\x84rger \xc3\xa0 Ni\xc3\xb1os.VQD", "\x8erger \x85 Ni\xa4o"},
      {"raw\xff.VQD", "raw?        "},
  };
  for (const auto& c : cases) {
    CreateStore(c.name);
    ShowCard(0);
    EXPECT_EQ(RowText(25, 1, 12), c.shown) << c.name;
    CloseStore();
  }
}

TEST_F(CardScreenTest, AShorterPositionLeavesNoDigitsOfTheLongerOne) {
  CreateStore("POS.VQD");
  ShowPosition(12345);
  EXPECT_EQ(RowText(25, 14, 29), "12345 of 0      ");
  ShowPosition(5);
  EXPECT_EQ(RowText(25, 14, 29), "5 of 0          ");
}

}  // namespace
