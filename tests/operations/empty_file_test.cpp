// On an empty card file every card command returns at once: it asks nothing
// (no key is scripted, so any dialog would fail the test), adds no card,
// prints nothing and leaves no temporary file. Its closing line says there
// was no card to act on.
#include "card_ops_fixture.h"
#include "core/card_store.h"
#include "operations/blanking.h"
#include "operations/deleting.h"
#include "operations/flagging.h"
#include "operations/locating.h"
#include "operations/printing.h"

namespace {

class EmptyFileTest : public CardOpsTest {
 protected:
  // The table below draws on flagging, locating, blanking, deleting and printing, so every
  // operation is started.
  void StartUnits() override { StartEveryOperation(); }
};

TEST_F(EmptyFileTest, EveryCommandAsksNothingAndChangesNothing) {
  struct Command {
    const char* name;
    void (*run)();
    const char* closing;
  };
  const char* const newCard = "Card 0 is the place of a new card; there is nothing to ";
  const Command commands[] = {
      {"Flag Search", Flag_Search, "There are no cards to search"},
      {"Flag Older than", Flag_Older_Than, "There are no cards to flag"},
      {"Flag Younger than", Flag_Younger_Than, "There are no cards to flag"},
      {"Flag Current", Flag_Current, "flag"},
      {"Unflag All", Unflag_All, "There are no cards to unflag"},
      {"Toggle Flags", Toggle_Flags, "There are no cards to toggle"},
      {"Locate Search", [] { EXPECT_EQ(Locate_Search(), 0); }, "There are no cards to search"},
      {"Locate Next", [] { EXPECT_EQ(Locate_Next(), 0); },
       "Nothing was located yet: Next goes on from Locate Search or Blank"},
      {"Locate Blank", [] { EXPECT_EQ(Locate_Blank(), 0); }, "There are no cards to search"},
      {"Blank All", Blank_All, "There are no cards to blank"},
      {"Blank Range", Blank_Range, "There are no cards to blank"},
      {"Blank Flagged", Blank_Flagged, "There are no cards to blank"},
      {"Blank UnFlagged", Blank_Unflagged, "There are no cards to blank"},
      {"Blank Current", Blank_Current, "blank"},
      {"Optimize", Optimize_Cards, "There are no cards to delete"},
      {"Delete Range", Delete_Range, "There are no cards to delete"},
      {"Delete Flagged", Delete_Flagged, "There are no cards to delete"},
      {"Delete UnFlagged", Delete_Unflagged, "There are no cards to delete"},
      {"Delete Current", [] { Delete_Current(0); }, "delete"},
      {"Print All", Print_All, "There are no cards to print"},
      {"Print Range", Print_Range, "There are no cards to print"},
      {"Print Flagged", Print_Flagged, "There are no cards to print"},
      {"Print UnFlagged", Print_Unflagged, "There are no cards to print"},
      {"Print Current", Print_Current, "print"},
  };
  OpenCards({});
  currentCard = 0;
  for (const auto& c : commands) {
    SCOPED_TRACE(c.name);
    std::string closing;
    EXPECT_NO_THROW(closing = ClosingLineOf(c.run));
    const std::string expected = c.closing;
    EXPECT_EQ(closing, expected.find(' ') == std::string::npos ? newCard + expected : expected);
    EXPECT_EQ(CardCount(), 0);
    EXPECT_EQ(ReadFileBytes(CardFilePath()), "");
    EXPECT_FALSE(TempFileExists());
    EXPECT_FALSE(std::filesystem::exists(PrinterFile()));
  }
}

}  // namespace
