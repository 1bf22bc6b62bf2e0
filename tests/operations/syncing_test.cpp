// Commands that change cards where they are: what they wrote is on the disk
// (the card file synced, holding exactly the command's result) before the
// program waits for the next key, and a key wait with nothing new written
// puts nothing on the disk.
#include <unistd.h>

#include <string>
#include <vector>

#include "card_ops_fixture.h"
#include "core/card_store.h"
#include "operations/blanking.h"
#include "operations/flagging.h"
#include "platform/console.h"
#include "platform/files.h"

namespace {

// What the card file held each time it was synced.
std::string watchedPath;
std::vector<std::string> syncedContents;

void RecordCardFileSync(int fd) {
  if (!platform::SameFile(fd, watchedPath)) return;
  const int64_t size = platform::FileSizeOf(fd);
  std::string bytes(static_cast<size_t>(size), '\0');
  if (platform::ReadAt(fd, bytes.data(), bytes.size(), 0) != size) bytes = "(unreadable)";
  syncedContents.push_back(bytes);
}

class SyncingTest : public CardOpsTest {
 protected:
  void StartUnits() override { StartEveryOperation(); }
  void SetUp() override {
    CardOpsTest::SetUp();
    watchedPath = CardFilePath();
    syncedContents.clear();
    platform::SetFileSyncObserver(RecordCardFileSync);
  }
  void TearDown() override {
    platform::SetFileSyncObserver(nullptr);
    CardOpsTest::TearDown();
  }
  // The key wait of whatever comes next (the menu, the card screen).
  void NextKeyWait() {
    Type({"x"});
    platform::ReadBiosKey();
  }
  // Runs a command over these cards with its keys and its closing line's, up
  // to the next key wait;
  // gives the card file's bytes from before the command.
  std::string RunOver(const std::vector<CardRecord>& cards, const std::vector<std::string_view>& keys,
                      void (*command)()) {
    OpenCards(cards);
    const std::string before = ReadFileBytes(CardFilePath());
    syncedContents.clear();
    for (auto k : keys) console.Type(k);
    console.Type("Space");  // the closing line
    command();
    EXPECT_EQ(console.KeysLeft(), 0u);
    NextKeyWait();
    return before;
  }
};

TEST_F(SyncingTest, InPlaceCommandsAreOnTheDiskBeforeTheNextKey) {
  struct Case {
    const char* what;
    std::vector<std::string_view> keys;
    void (*command)();
  };
  const Case cases[] = {
      {"Flag Search", {"Down", "Enter", "Card", "Enter", "n", "n", "n", "Space"}, Flag_Search},
      {"Flag Search asking at each match",
       {"Down", "Enter", "Card 1", "Enter", "n", "y", "n", "Space", "y", "n", "y"},
       Flag_Search},
      {"Flag Older than", {"12/22/2026", "Enter"}, Flag_Older_Than},
      {"Flag Current", {}, Flag_Current},
      {"Unflag All", {"Enter"}, Unflag_All},
      {"Toggle Flags", {"Enter"}, Toggle_Flags},
  };
  auto cards = NumberedCards(12);
  for (int n : {2, 7, 10}) SetCardFlag(cards[n]);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string before = RunOver(cards, c.keys, c.command);
    const std::string after = ReadFileBytes(CardFilePath());
    EXPECT_NE(after, before) << "the command changed nothing";
    ASSERT_FALSE(syncedContents.empty()) << "the card file was not synced before the next key";
    EXPECT_EQ(syncedContents.back(), after) << "the last sync did not hold the command's last change";

    const size_t syncs = syncedContents.size();
    NextKeyWait();
    EXPECT_EQ(syncedContents.size(), syncs) << "a key wait with nothing written synced the card file";
  }
}

// A command whose result is the file as it is writes nothing, so the next key
// wait has nothing to put on the disk.
TEST_F(SyncingTest, ACommandThatChangesNoCardSyncsNothing) {
  struct Case {
    const char* what;
    std::vector<std::string_view> keys;
    void (*command)();
  };
  const Case cases[] = {
      {"Unflag All with no card flagged", {"Enter"}, Unflag_All},
      {"Flag Search matching only flagged cards",
       {"Down", "Enter", "Card 7", "Enter", "n", "n", "n", "Space"},
       Flag_Search},
      {"Flag Older than with every old card flagged", {"12/31/2010", "Enter"}, Flag_Older_Than},
      {"Blank Range over cards blanked today", {"3", "Enter", "5", "Enter"}, Blank_Range},
  };
  auto cards = NumberedCards(12);
  for (int n : {3, 4, 5}) BlankCard(cards[n]);
  for (auto& card : cards)
    if (CardStamp(card) <= DateTextToDay("12/31/2010", 2)) SetCardFlag(card);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto these = cards;
    if (std::string_view(c.what).starts_with("Unflag"))
      for (auto& card : these) ClearCardFlag(card);
    const std::string before = RunOver(these, c.keys, c.command);
    EXPECT_TRUE(ReadFileBytes(CardFilePath()) == before) << "the card file changed";
    EXPECT_TRUE(syncedContents.empty()) << "the card file was synced though no card changed";
  }
}

}  // namespace
