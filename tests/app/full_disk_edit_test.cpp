// A card typed in Edit on a full disk: the card file is never left with part
// of a card, the program does not end, and the card stays on the screen with
// everything typed into it, to be tried again or left with Alt-A.
//
// Each test runs in a child with a tmpfs of its own, filled to the last byte.
// The card file of 8 cards (3,816 bytes) leaves 280 bytes of its last page
// free, so that a card appended is written in part before the disk is found
// full: the torn tail a full disk leaves.
#include <csignal>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "app/edit_loop.h"
#include "core/card_store.h"
#include "fields/dialog_settings.h"
#include "small_disk.h"

namespace {

constexpr int OldCards = 8;
const std::string NotSaved = " could not be saved: the disk is full; R to retry, Esc to go back to the card";

// A headless console that makes room on the disk once the program asks
// whether to try again, as a user who deletes a file elsewhere would.
// With hangUp, the terminal closes (SIGHUP) once the scripted keys are used up.
class RoomMakingConsole : public platform::HeadlessConsole {
 public:
  SmallDisk* disk = nullptr;
  bool roomAtMessage = false;
  bool hangUp = false;
  platform::Key ReadKey() override {
    if (roomAtMessage && MessageBoxTextOf(platform::Video()).find("could not be saved") != std::string::npos)
      disk->MakeRoom();
    if (hangUp && KeysLeft() == 0) {
      hangUp = false;
      platform::RaisePendingSignal(SIGHUP);
      return platform::Key{};
    }
    return HeadlessConsole::ReadKey();
  }
};

class FullDiskEditTest : public AppTest {
 protected:
  // Runs body in a child on a full small disk holding CARDS.VQD, open as
  // the card file; the test is skipped where no such disk can be made.
  void OnFullDisk(const std::function<void(SmallDisk&, RoomMakingConsole&)>& body) {
    const ChildReport report = RunChildWithReport([&]() -> std::string {
      SmallDisk disk(tempDir / "small", "256k");
      if (!disk.Problem().empty()) return "skip: " + disk.Problem();
      RoomMakingConsole keys;
      keys.disk = &disk;
      keys.keepScreens = true;
      platform::InstallConsole(&keys);
      StartUpUnits();
      AdjustDialogSettings();
      oldBytes = CardFileBytes(NumberedCards(OldCards));
      WriteFileBytes("CARDS.VQD", oldBytes);
      disk.Fill();
      OpenStore("CARDS.VQD");
      try {
        body(disk, keys);
      } catch (const platform::ProgramEnd& end) {
        ADD_FAILURE() << "the program ended: " << end.consoleText;
      }
      return ::testing::Test::HasFailure() ? "failed" : "";
    });
    if (report.text.rfind("skip: ", 0) == 0) GTEST_SKIP() << report.text.substr(6);
    EXPECT_EQ(report.code, 0);
    EXPECT_EQ(report.text, "");
  }

  // The boxes shown at the key waits, each once.
  static std::vector<std::string> Boxes(const RoomMakingConsole& keys) {
    std::vector<std::string> shown;
    for (const auto& screen : keys.screens) {
      const std::string text = MessageBoxTextOf(screen);
      if (!text.empty() && (shown.empty() || shown.back() != text)) shown.push_back(text);
    }
    return shown;
  }

  std::string oldBytes;  // the card file as each test starts
};

// The titles of the old cards, with the changes given (an empty title: none more).
std::vector<std::string> OldTitlesWith(int changed, const std::string& title) {
  std::vector<std::string> titles;
  for (int i = 0; i < OldCards; ++i) titles.push_back("Card " + std::to_string(i));
  if (changed >= OldCards)
    titles.push_back(title);
  else if (changed >= 0)
    titles[changed] = title;
  return titles;
}

struct DiskEditCase {
  const char* what;
  uint16_t start;
  std::vector<std::string_view> keys;
  bool roomAtMessage;               // room is made while the message shows
  const char* notSaved;             // the card the message names; null: no message
  const char* typedShown;           // the Title shown back on the card after Esc; null: not back
  std::vector<std::string> titles;  // of the cards on file afterwards
};

TEST_F(FullDiskEditTest, ACardThatCannotBeWrittenStaysOnTheScreenAndNeverHalfOnFile) {
  const DiskEditCase cases[] = {
      {"a new card, Esc back to it, then Alt-A",
       7,
       {"PgUp", "Sunset", "PgUp", "Esc", "A-a"},
       false,
       "Card 8",
       "Sunset",
       OldTitlesWith(-1, "")},
      {"R while the disk is still full, then Esc",
       7,
       {"PgUp", "Sunset", "PgUp", "r", "Esc", "A-a"},
       false,
       "Card 8",
       "Sunset",
       OldTitlesWith(-1, "")},
      {"R once there is room writes it",
       7,
       {"PgUp", "Sunset", "PgUp", "r", "A-a"},
       true,
       "Card 8",
       nullptr,
       OldTitlesWith(8, "Sunset")},
      {"Alt-X does not quit without it",
       7,
       {"PgUp", "Sunset", "A-x", "Esc", "A-a"},
       false,
       "Card 8",
       "Sunset",
       OldTitlesWith(-1, "")},
      {"the blank cards of a gap go with it",
       0,
       {"A-j", "20", "Enter", "Far", "PgDn", "Esc", "A-a"},
       false,
       "Card 20",
       "Far",
       OldTitlesWith(-1, "")},
      {"a card on file is written over in its own room",
       3,
       {"More", "PgUp", "A-a"},
       false,
       nullptr,
       nullptr,
       OldTitlesWith(3, "Card 3More")},
  };
  for (const DiskEditCase& c : cases) {
    SCOPED_TRACE(c.what);
    OnFullDisk([&](SmallDisk&, RoomMakingConsole& keys) {
      keys.roomAtMessage = c.roomAtMessage;
      for (std::string_view key : c.keys) keys.Type(key);
      CurrentCardNo = c.start;
      EditCards();
      EXPECT_EQ(keys.KeysLeft(), 0u);
      const std::vector<std::string> boxes = Boxes(keys);
      if (c.notSaved) {
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.front(), c.notSaved + NotSaved);
      } else {
        EXPECT_EQ(boxes, std::vector<std::string>{});
      }
      if (c.typedShown) {
        // Alt-A is read on the card as it was typed, and the file is as it was.
        const platform::TextScreen& back = keys.screens.back();
        EXPECT_EQ(RowOf(back, 6, 15, 14 + static_cast<int>(std::strlen(c.typedShown))), c.typedShown);
        EXPECT_EQ(MessageBoxTextOf(back), "");
        EXPECT_EQ(ReadFileBytes("CARDS.VQD"), oldBytes);
      }
      EXPECT_EQ(ReadFileBytes("CARDS.VQD").size() % CardRecordSize, 0u) << "a partial card was left";
      EXPECT_EQ(Titles(CardsOnFile("CARDS.VQD")), c.titles);
    });
  }
}

// The terminal closing while a card is typed writes it first; when that
// cannot be done, the last line says so and the file is as it was.
TEST_F(FullDiskEditTest, TheTerminalClosingOnAFullDiskSaysTheCardWasNotSaved) {
  OnFullDisk([&](SmallDisk&, RoomMakingConsole& keys) {
    keys.hangUp = true;
    keys.Type({"PgUp", "Sunset"});
    CurrentCardNo = 7;
    std::string told;
    EXPECT_EQ(ExpectProgramEnd([] { EditCards(); }, &told), 128 + SIGHUP);
    EXPECT_EQ(told, "kelvane: card 8 of CARDS.VQD could not be saved: the disk is full. The card file is as it was.");
    EXPECT_EQ(ReadFileBytes("CARDS.VQD"), oldBytes);
  });
}

}  // namespace
