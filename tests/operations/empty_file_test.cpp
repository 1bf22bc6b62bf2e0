// On an empty card file every card command returns at once: it asks nothing
// (no key is scripted, so any dialog would fail the test), adds no card,
// prints nothing and leaves no temporary file.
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
  };
  // A command that returns a value or takes a parameter is wrapped in a lambda without captures,
  // which converts to the plain function pointer in run.
  const Command commands[] = {
      {"Flag Search", Flag_Search},
      {"Flag Older than", Flag_Older_Than},
      {"Flag Younger than", Flag_Younger_Than},
      {"Flag Current", Flag_Current},
      {"Unflag All", Unflag_All},
      {"Toggle Flags", Toggle_Flags},
      {"Locate Search", [] { EXPECT_EQ(Locate_Search(), 0); }},
      {"Locate Next", [] { EXPECT_EQ(Locate_Next(), 0); }},
      {"Locate Blank", [] { EXPECT_EQ(Locate_Blank(), 0); }},
      {"Blank All", Blank_All},
      {"Blank Range", Blank_Range},
      {"Blank Flagged", Blank_Flagged},
      {"Blank UnFlagged", Blank_Unflagged},
      {"Blank Current", Blank_Current},
      {"Optimize", Optimize_Cards},
      {"Delete Range", Delete_Range},
      {"Delete Flagged", Delete_Flagged},
      {"Delete UnFlagged", Delete_Unflagged},
      {"Delete Current", [] { Delete_Current(0); }},
      {"Print All", Print_All},
      {"Print Range", Print_Range},
      {"Print Flagged", Print_Flagged},
      {"Print UnFlagged", Print_Unflagged},
      {"Print Current", Print_Current},
  };
  // The file is opened once for the whole table, so each command meets what the one before it
  // left. When several entries fail, look at the first traced name.
  OpenCards({});
  // With no cards, number 0 is already the place past the last card, so the Current commands have
  // no card to work on.
  currentCard = 0;
  for (const auto& c : commands) {
    SCOPED_TRACE(c.name);
    // A command that waits for a key throws; the check catches that, so the rest of the table
    // still runs.
    EXPECT_NO_THROW(c.run());
    EXPECT_EQ(CardCount(), 0);
    EXPECT_EQ(ReadFileBytes(CardFilePath()), "");
    EXPECT_FALSE(TempFileExists());
    EXPECT_FALSE(std::filesystem::exists(PrinterFile()));
  }
}

}  // namespace
