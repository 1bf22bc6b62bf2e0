// Messages that carry a file name or the system's reason show the reason
// whole: a long name is shortened in the middle, and a message too long for
// one line of its box goes on in the next.
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "card_ops_fixture.h"
#include "core/card_store.h"
#include "operations/deleting.h"
#include "platform/file_replacement.h"
#include "platform/text_screen.h"

namespace fs = std::filesystem;

namespace {

// A card file name far longer than a line, and how messages show it.
const std::string LongName =
    "photographs of the harbour at dawn, the mill, the dunes in fog and the tower "
    "from the bridge, taken in the summer and autumn of 1989.VQD";
// Both shown forms are 40 characters: 19 from the start, three dots and 18 from the end. The
// backup's extra ~ takes one place of the tail, which therefore begins a letter later.
const std::string Shown = "photographs of the ...autumn of 1989.VQD";
const std::string ShownBackup = "photographs of the ...utumn of 1989.VQD~";

// The hook reads both at each step it is asked about: failStep lists the steps to fail, failWith
// is the errno value they get. Cases change them without installing the hook again.
int failWith = 0;
const char* failStep = "";

class LongMessagesTest : public CardOpsTest {
 protected:
  void StartUnits() override { StartEveryOperation(); }
  void SetUp() override {
    CardOpsTest::SetUp();
    console.keepScreens = true;
    platform::SetReplacementFaultHook([](const char* step) {
      // The commas make a name match whole: "linked" is found in ",linked,copied,", while an empty
      // list matches no step.
      return std::string(failStep).find("," + std::string(step) + ",") != std::string::npos ? failWith : 0;
    });
  }
  std::string LongPath() const { return (tempDir / LongName).string(); }
  // The store is closed before the rename and opened again after it, so that it knows the file by
  // its long name.
  void OpenLong(const std::vector<CardRecord>& cards) {
    OpenCards(cards);
    CloseStore();
    fs::rename(CardFilePath(), LongPath());
    OpenStore(LongPath());
  }
};

TEST_F(LongMessagesTest, EveryMessageWithALongNameOrReasonIsShownWhole) {
  struct Case {
    const char* what;
    std::function<void()> setUp;  // before the keys are typed
    std::vector<std::string_view> keys;
    std::function<void()> command;
    const char* steps;  // the replacement's steps that fail, as ",linked,copied," ("" none)
    int err;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"a name that is no file",
       [&] { mkfifo(LongPath().c_str(), 0644); },
       {"Space"},
       [&] { OpenStore(LongPath()); },
       "",
       0,
       "Cannot open " + Shown + ": it is not a file"},
      {"a file of more records than are shown",
       [&] {
         WriteFileBytes(LongPath(), "");
         fs::resize_file(LongPath(), uint64_t{MaxCardCount + 10} * CardRecordSize);
       },
       {"Space"},
       [&] { OpenStore(LongPath()); },
       "",
       0,
       Shown + " holds 65,545 records; only the first 65,535 can be shown, and it will not be rebuilt"},
      {"the closing line",
       [&] { OpenLong(NumberedCards(3)); },
       {"Enter", "Space"},
       [] { Delete_Current(0); },
       "",
       0,
       "Deleted 1 card; the previous cards are kept in " + ShownBackup},
      {"the question without a backup",
       [&] { OpenLong(NumberedCards(3)); },
       {"Enter", "n"},
       [] { Delete_Current(0); },
       ",linked,copied,",
       ENOSPC,
       "No backup of the previous cards can be kept in " + ShownBackup +
           ": the disk is full. Go on without one? (Y/N)"},
      {"a card file of two names that cannot be rewritten",
       [&] {
         OpenLong(NumberedCards(3));
         fs::create_hard_link(LongPath(), tempDir / "OTHER.VQD");
       },
       {"Enter", "Space"},
       [] { Delete_Current(0); },
       ",rewritten,",
       EROFS,
       "Cannot write the new cards into " + Shown + ": Read-only file system; its previous cards are kept in " +
           ShownBackup + ".rewriting-XXXXXX and are put back when it is next opened"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CloseStore();
    std::error_code ec;
    fs::remove(LongPath(), ec);
    fs::remove(LongPath() + "~", ec);
    fs::remove(tempDir / "OTHER.VQD", ec);
    failStep = "";
    c.setUp();
    platform::ResetVideo();
    console.screens.clear();
    failStep = c.steps;
    failWith = c.err;
    for (auto k : c.keys) console.Type(k);
    c.command();
    EXPECT_EQ(console.KeysLeft(), 0u);
    const auto shown = MessagesShown();
    EXPECT_FALSE(shown.empty());
    // The random part of a kept copy's name as XXXXXX.
    const std::string last =
        std::regex_replace(shown.empty() ? "" : shown.back(), std::regex("(\\.rewriting-)[A-Za-z0-9]{6}"), "$1XXXXXX");
    EXPECT_EQ(last, c.message);
  }
}

}  // namespace
