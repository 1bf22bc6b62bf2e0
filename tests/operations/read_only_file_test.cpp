// A card file that may only be read: every command that would change its
// cards says so in its closing line before it asks anything, and the file
// stays as it was. None may report a change it could not make.
#include <filesystem>
#include <string>
#include <vector>

#include "card_ops_fixture.h"
#include "core/card_store.h"
#include "operations/blanking.h"
#include "operations/deleting.h"
#include "operations/field_setting.h"
#include "operations/flagging.h"
#include "operations/import_export.h"
#include "operations/photo_commands.h"
#include "operations/sorting.h"

namespace {

class ReadOnlyFileTest : public CardOpsTest {
 protected:
  void StartUnits() override { StartEveryOperation(); }
};

TEST_F(ReadOnlyFileTest, EveryChangingCommandSaysSoBeforeAskingAnything) {
  struct Command {
    const char* name;
    void (*run)();
    const char* notDone;
  };
  const Command commands[] = {
      {"Flag Search", Flag_Search, "no card was flagged"},
      {"Flag Older than", Flag_Older_Than, "no card was flagged"},
      {"Flag Younger than", Flag_Younger_Than, "no card was flagged"},
      {"Flag Current", Flag_Current, "card 1 was not flagged"},
      {"Unflag All", Unflag_All, "no flag was changed"},
      {"Toggle Flags", Toggle_Flags, "no flag was changed"},
      {"Blank All", Blank_All, "no card was blanked"},
      {"Blank Range", Blank_Range, "no card was blanked"},
      {"Blank Flagged", Blank_Flagged, "no card was blanked"},
      {"Blank UnFlagged", Blank_Unflagged, "no card was blanked"},
      {"Blank Current", Blank_Current, "no card was blanked"},
      {"Optimize", Optimize_Cards, "no card was removed"},
      {"Delete Range", Delete_Range, "no card was deleted"},
      {"Delete Flagged", Delete_Flagged, "no card was deleted"},
      {"Delete UnFlagged", Delete_Unflagged, "no card was deleted"},
      {"Delete Current", [] { Delete_Current(1); }, "card 1 was not deleted"},
      {"Sort", Sort_Cards, "the cards were not sorted"},
      {"Import", Import_Cards, "nothing was imported"},
      {"Photos", Import_Photos, "no card was made"},
      {"Set Field of Flagged", Set_Field_Of_Flagged, "no card was changed"},
  };
  std::vector<CardRecord> cards = {Card({.title = "b", .flagged = true}), Card({.blank = true}), Card("a")};
  OpenCards(cards);
  CloseStore();
  namespace fs = std::filesystem;
  fs::permissions(CardFilePath(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const std::string before = ReadFileBytes(CardFilePath());
  AsOrdinaryUser(tempDir, [&] {
    OpenStore(CardFilePath());
    ASSERT_TRUE(IsStoreReadOnly());
    currentCard = 1;
    for (const auto& c : commands) {
      SCOPED_TRACE(c.name);
      // No key is scripted: a question would fail the test.
      EXPECT_EQ(ClosingLineOf(c.run), std::string("CARDS.VQD is read only; ") + c.notDone);
      EXPECT_EQ(ReadFileBytes(CardFilePath()), before);
      EXPECT_FALSE(TempFileExists());
    }
    CloseStore();
  });
}

}  // namespace
