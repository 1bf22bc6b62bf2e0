// Keys typed faster than the screen is drawn: the whole program run over the
// same keys twice, once with every key arriving only when the program waits
// for it (the screen presented before each), once with all of them typed
// ahead at once. Both must act on every key, in order, and end on the same
// screen, cell for cell, with the same card file, byte for byte; and whenever
// the screen is presented, what the card file holds is on the disk.
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "card_screen/card_screen.h"
#include "core/card_store.h"
#include "fields/dialog_settings.h"
#include "platform/console.h"
#include "platform/files.h"

namespace {

// The card file's bytes as last synced; empty until it is.
std::string watchedPath;
std::string syncedBytes;
int syncs = 0;

void RecordSync(int fd) {
  if (!platform::SameFile(fd, watchedPath)) return;
  ++syncs;
  syncedBytes = ReadFileBytes(watchedPath);
}

// Checks at every present that the card file as written is the card file as
// synced (or, before any sync, as it was at the start).
class PresentCheckingConsole : public platform::HeadlessConsole {
 public:
  std::string startBytes;
  int unsyncedPresents = 0;
  void Present() override {
    HeadlessConsole::Present();
    const std::string now = ReadFileBytes(watchedPath);
    if (now != (syncs == 0 ? startBytes : syncedBytes)) ++unsyncedPresents;
  }
};

struct Outcome {
  platform::TextScreen screen;
  std::string file;
  uint16_t card = 0;
  size_t keysLeft = 0;
  int presents = 0;
  int syncs = 0;
  int unsyncedPresents = 0;
};

class TypedAheadTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    platform::SetFileSyncObserver(RecordSync);
  }
  void TearDown() override {
    platform::SetFileSyncObserver(nullptr);
    AppTest::TearDown();
  }

  // The program from its title over the keys, on a fresh card file of the
  // cards, until it waits for a key it was not given.
  Outcome Run(const std::vector<CardRecord>& cards, const std::vector<std::string_view>& keys, bool typeAhead) {
    CloseStore();
    StartUpUnits();
    AdjustDialogSettings();
    watchedPath = (tempDir / "BURST.VQD").string();
    WriteFileBytes(watchedPath, CardFileBytes(cards));
    // The browser lists the files with their times: the same in both runs.
    for (const char* name : {"BURST.VQD", "HARBOUR.VQD", "PEOPLE.VQD", "TREES.VQD"}) {
      if (!std::filesystem::exists(name)) WriteFileBytes(name, CardFileBytes(cards));
      std::filesystem::last_write_time(name, std::filesystem::file_time_type{} + std::chrono::hours(480000));
    }
    syncs = 0;
    syncedBytes.clear();
    PresentCheckingConsole keyboard;
    keyboard.startBytes = ReadFileBytes(watchedPath);
    keyboard.typeAhead = typeAhead;
    for (std::string_view k : keys) keyboard.Type(k);
    platform::InstallConsole(&keyboard);
    EXPECT_THROW(RunKelvane({"BURST.VQD"}), platform::KeysExhausted);
    Outcome out;
    out.screen = Snapshot();
    out.card = CurrentCardNo;
    out.keysLeft = keyboard.KeysLeft();
    out.presents = keyboard.presents;
    out.syncs = syncs;
    out.unsyncedPresents = keyboard.unsyncedPresents;
    out.file = FileBytesAfterFlush(watchedPath);
    CloseStore();
    platform::InstallConsole(&console);
    return out;
  }
};

bool SameScreen(const platform::TextScreen& a, const platform::TextScreen& b) {
  for (int y = 0; y < platform::ScreenRows; ++y)
    for (int x = 0; x < platform::ScreenColumns; ++x)
      if (!(a.cells[y][x] == b.cells[y][x])) return false;
  return a.cursor == b.cursor;
}

// Where two screens first differ, for the failure message.
std::string FirstDifference(const platform::TextScreen& a, const platform::TextScreen& b) {
  for (int y = 0; y < platform::ScreenRows; ++y)
    for (int x = 0; x < platform::ScreenColumns; ++x)
      if (!(a.cells[y][x] == b.cells[y][x]))
        return "row " + std::to_string(y + 1) + ": \"" + RowOf(a, y + 1) + "\" against \"" + RowOf(b, y + 1) + "\"";
  return "the cursor";
}

std::vector<std::string_view> Repeated(std::string_view key, int n) { return std::vector<std::string_view>(n, key); }

std::vector<std::string_view> Joined(std::initializer_list<std::vector<std::string_view>> parts) {
  std::vector<std::string_view> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

TEST_F(TypedAheadTest, ABurstOfKeysEndsOnTheScreenAndFileOfTheSameKeysOneAtATime) {
  std::vector<CardRecord> cards;
  for (int i = 0; i < 30; ++i)
    cards.push_back(Card(CardSpec{.title = "Photo " + std::to_string(i),
                                  .subject = i % 3 ? "harbour" : "",
                                  .value = i * 12.5,
                                  .date = static_cast<JulianDay>(30000 + i * 97),
                                  .flagged = i % 4 == 0}));
  const std::vector<std::string_view> edit = {"Right", "Enter"};
  struct Case {
    const char* what;
    std::vector<std::string_view> keys;
  };
  const Case cases[] = {
      {"PgUp past the last card and on", Joined({edit, Repeated("PgUp", 34)})},
      {"PgUp, then PgDn below card 0", Joined({edit, Repeated("PgUp", 5), Repeated("PgDn", 8)})},
      {"typing between pages", Joined({edit,
                                       {"PgUp", "Sunset", "PgUp", "PgUp", "Tab", "Boats", "Tab", "A-d", "PgDn", "PgDn",
                                        "PgDn", "Home", "X", "PgUp"}})},
      {"a number and a date typed, one refused and corrected",
       Joined({edit, {"Tab",  "Tab",   "Tab",       "Tab",       "Tab",       "A-d",       "1.2.3",
                      "PgUp", "Space", "Backspace", "Backspace", "Backspace", "Backspace", "Backspace",
                      "75",   "PgUp",  "Down",      "Down",      "12251999",  "PgUp",      "PgDn"}})},
      {"Jump and F3 among pages", Joined({edit,
                                          {"PgUp", "A-j", "25", "Enter", "PgUp", "PgUp", "F3", "3", "Enter", "Tab",
                                           "PgDn", "A-j", "Esc", "PgUp"}})},
      {"Alt-F and Alt-B among pages",
       Joined(
           {edit, {"A-f", "PgUp", "A-b", "PgUp", "A-f", "A-f", "PgUp", "A-b", "A-r", "PgUp", "A-c", "A-m", "PgUp"}})},
      {"F1 among pages", Joined({edit, {"PgUp", "F1", "x", "PgUp", "F1", "PgUp", "PgUp", "F1"}})},
      {"Alt-E answered, Alt-U, Ins",
       Joined({edit, {"PgUp", "A-e", "y", "Ross", "A-u", "Ins", "Tab", "Over", "PgUp", "A-e", "n", "PgUp"}})},
      {"pages, back to the menu and its arrows",
       Joined({edit, Repeated("PgUp", 6), {"F10"}, {"Right", "Down", "Down", "Right", "Right", "Down", "Left"}})},
      {"the file browser's list", {"Enter", "Down", "Down", "Up", "End", "Up", "Home", "Down"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome slow = Run(cards, c.keys, false);
    const Outcome burst = Run(cards, c.keys, true);
    EXPECT_EQ(slow.keysLeft, 0u);
    EXPECT_EQ(burst.keysLeft, 0u);
    EXPECT_TRUE(SameScreen(burst.screen, slow.screen)) << FirstDifference(burst.screen, slow.screen);
    EXPECT_EQ(burst.file, slow.file);
    EXPECT_EQ(burst.card, slow.card);
    EXPECT_EQ(slow.unsyncedPresents, 0);
    EXPECT_EQ(burst.unsyncedPresents, 0) << "the screen showed before the card file was on the disk";
    EXPECT_LE(burst.syncs, slow.syncs);
  }
}

// Typed ahead, the screen is not drawn between the keys, and cards paged
// over unchanged cost no sync.
TEST_F(TypedAheadTest, PagingAsFastAsKeysComeNeitherPresentsNorSyncsForEveryCard) {
  const auto keys = Joined({{"Right", "Enter"}, Repeated("PgUp", 200)});
  const Outcome burst = Run(NumberedCards(300), keys, true);
  EXPECT_EQ(burst.keysLeft, 0u);
  EXPECT_EQ(RowOf(burst.screen, 25, 14, 29), "200 of 300      ");
  EXPECT_EQ(RowOf(burst.screen, 6, 15, 23), "Card 200\xFA");
  EXPECT_LT(burst.presents, 40) << "the screen was presented for every key";
  EXPECT_EQ(burst.syncs, 0) << "nothing was written, yet the card file was synced";

  const Outcome slow = Run(NumberedCards(300), keys, false);
  EXPECT_GE(slow.presents, 200);
  EXPECT_TRUE(SameScreen(burst.screen, slow.screen)) << FirstDifference(burst.screen, slow.screen);
}

}  // namespace
