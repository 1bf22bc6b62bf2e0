// One writer at a time, between real processes: while this program has a card
// file open, a second program on the same file is turned away, also after the
// file was replaced by deleting, optimizing, sorting or importing and after it
// was opened again; and no other process can take the file at any moment
// while it is being replaced.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "card_ops_fixture.h"
#include "core/card_store.h"
#include "fields/dialog_settings.h"
#include "operations/card_file_replacement.h"
#include "operations/deleting.h"
#include "operations/import_export.h"
#include "operations/sorting.h"
#include "platform/program_end.h"
#include "writer_lock.h"

namespace {

struct SecondProgram {
  int code = -1;
  std::string consoleText;
};

class SingleWriterTest : public CardOpsTest {
 protected:
  // Sorting among them: without its start-up the sort has no order and moves nothing.
  void StartUnits() override { StartEveryOperation(); }
  // Runs a whole second program on the card file in a child process, the way
  // `kelvane CARDS.VQD` starts, and returns how it ended.
  SecondProgram RunSecondProgram() {
    const std::string report = RunChildWithReport([&]() -> std::string {
                                 try {
                                   StartUpUnits();
                                   AdjustDialogSettings();
                                   console.ClearKeys();
                                   console.Type({"Space"});  // the message
                                   RunKelvane({"CARDS.VQD"});
                                 } catch (const platform::ProgramEnd& end) {
                                   return std::to_string(end.code) + ":" + end.consoleText;
                                 } catch (...) {
                                   return "keys";
                                 }
                                 return "no end";
                               }).text;
    SecondProgram result;
    const auto colon = report.find(':');
    if (colon == std::string::npos) {
      result.consoleText = report;
      return result;
    }
    result.code = std::stoi(report.substr(0, colon));
    result.consoleText = report.substr(colon + 1);
    return result;
  }
};

TEST_F(SingleWriterTest, ASecondProgramIsTurnedAwayAfterEveryReplacementAndReopening) {
  std::vector<CardRecord> cards;
  for (int i = 0; i < 40; ++i) cards.push_back(Card({.title = "Card " + std::to_string(i), .flagged = i % 3 == 0}));
  cards[5] = Card({.blank = true});
  OpenCards(cards);
  WriteFileBytes(tempDir / "MORE.VQD", ReadFileBytes(CardFilePath()).substr(0, 3 * CardRecordSize));

  struct Step {
    const char* what;
    std::function<void()> run;
  };
  const Step steps[] = {
      {"opened", [] {}},
      // Each ends with its closing line, which waits for a key.
      {"Delete Flagged",
       [this] {
         Type({"Enter", "Space"});
         Delete_Flagged();
       }},
      {"Optimize",
       [this] {
         Type({"Enter", "Space"});
         Optimize_Cards();
       }},
      {"Sort",
       [this] {
         Type({"Space"});
         Sort_Records();
       }},
      {"Import",
       [this] {
         Type({"MORE.VQD", "Enter", "Space"});
         Import_Cards();
       }},
      {"opened again", [this] { OpenStore(CardFilePath()); }},
  };
  uint16_t count = CardCount();
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.run();
    ASSERT_TRUE(IsStoreOpen());
    EXPECT_EQ(console.KeysLeft(), 0u);
    EXPECT_NE(CardCount(), 0);
    const SecondProgram second = RunSecondProgram();
    EXPECT_NE(second.code, 0) << second.consoleText;
    EXPECT_NE(second.consoleText.find("CARDS.VQD is in use by another program"), std::string::npos)
        << second.consoleText;
    EXPECT_EQ(second.consoleText.find('\n'), std::string::npos) << "one line";
    count = CardCount();
  }
  // Once the file is closed the second program may have it.
  CloseStore();
  EXPECT_GT(count, 0);
  const SecondProgram second = RunSecondProgram();
  EXPECT_EQ(second.consoleText.find("in use"), std::string::npos) << second.consoleText;
}

// Another process tries to lock the card file again and again while this one
// replaces it many times: the lock must never be free, neither on the old file
// before the rename nor on the new one after it.
TEST_F(SingleWriterTest, TheLockNeverLeavesTheFileWhileItIsReplaced) {
  OpenCards(NumberedCards(200));
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  // The parent ends the watch with SIGTERM; the count is the exit code.
  const pid_t watcher = StartChild([&] {
    close(ready[0]);
    // A program of its own: not the card file this one had open when it forked
    // (with its lock, which would then also hold the backup the file becomes).
    WatchUntilStopped(ready[1]);
    int taken = 0;
    bool told = false;
    while (!StopAsked()) {
      // As the store opens a card file: locked, and still the file of that name.
      const int fd = open(CardFilePath().c_str(), O_RDWR | O_CLOEXEC);
      if (fd >= 0) {
        struct stat opened {
        }, named{};
        if (TakeWriterLock(fd) && fstat(fd, &opened) == 0 && stat(CardFilePath().c_str(), &named) == 0 &&
            opened.st_ino == named.st_ino && opened.st_dev == named.st_dev)
          ++taken;
        close(fd);
      }
      if (!told) {
        told = true;
        if (write(ready[1], "r", 1) != 1) return 99;
      }
      if (getppid() == 1) return 0;
    }
    return std::min(taken, 100);
  });
  ASSERT_GT(watcher, 0);
  close(ready[1]);
  char c;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  close(ready[0]);
  for (int round = 0; round < 60; ++round) {
    try {
      if (round % 2 == 0) {
        Type({"Enter", "Space"});
        Delete_Current(0);
      } else {
        // Only a sort that moves cards replaces the file and says so.
        Type({"Space"});
        Sort_Records();
        console.ClearKeys();
      }
    } catch (const platform::KeysExhausted&) {
      ADD_FAILURE() << "round " << round << " stopped at a message:\n" << ScreenText();
      break;
    }
  }
  SignalChild(watcher, SIGTERM);
  EXPECT_EQ(WaitChild(watcher), 0) << "another process took the card file while it was replaced";
  EXPECT_EQ(CardCount(), 170);
}

// Exporting onto a card file that another program has open would take the
// file from under it: the export is refused and the file left as it is.
TEST_F(SingleWriterTest, ExportOntoACardFileInUseByAnotherProgramIsRefused) {
  OpenCards(NumberedCards(3));
  WriteFileBytes(tempDir / "THEIRS.VQD", std::string(2 * CardRecordSize, 'x'));
  int held[2], done[2];
  ASSERT_EQ(pipe(held), 0);
  ASSERT_EQ(pipe(done), 0);
  const pid_t other = StartChild([&] {
    close(held[0]);
    close(done[1]);
    const int fd = open((tempDir / "THEIRS.VQD").c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0 || !TakeWriterLock(fd) || write(held[1], "h", 1) != 1) return 2;
    char c;
    return read(done[0], &c, 1) < 0 ? 2 : 0;
  });
  close(held[1]);
  close(done[0]);
  char c;
  ASSERT_EQ(read(held[0], &c, 1), 1);
  Type({"THEIRS.VQD", "Enter", "Space"});
  Export_Cards();
  EXPECT_EQ(console.KeysLeft(), 0u) << "no message was shown";
  EXPECT_TRUE(ReadFileBytes(tempDir / "THEIRS.VQD") == std::string(2 * CardRecordSize, 'x'))
      << "the other program's card file was replaced";
  EXPECT_EQ(write(done[1], "d", 1), 1);
  close(held[0]);
  close(done[1]);
  WaitChild(other);
}

// Two programs on two card files in one directory share the name of the
// temporary file. One that begins a replacement while the other is building
// its own must neither take the other's temporary file nor let its own be put
// in the place of the other's card file.
TEST_F(SingleWriterTest, TwoProgramsReplacingCardFilesInOneDirectoryKeepTheirOwnCards) {
  const auto mine = NumberedCards(10);
  OpenCards(mine);
  std::vector<CardRecord> theirs;
  for (int i = 0; i < 6; ++i) theirs.push_back(Card({.title = "theirs " + std::to_string(i)}));
  const std::string theirBytes = CardFileBytes(theirs);
  WriteFileBytes(tempDir / "THEIRS.VQD", theirBytes);

  CardFileReplacement r;
  ASSERT_TRUE(BeginCardFileReplacement(r));
  for (int i = 0; i < 5; ++i) AppendReplacementCard(r, mine[static_cast<size_t>(i)]);

  // The other program begins its own replacement now and keeps it open.
  int toParent[2], toChild[2];
  ASSERT_EQ(pipe(toParent), 0);
  ASSERT_EQ(pipe(toChild), 0);
  const pid_t other = StartChild([&] {
    close(toParent[0]);
    close(toChild[1]);
    char began = 'n';
    try {
      StartUpUnits();
      console.ClearKeys();
      console.Type({"Space"});  // a message, if it is turned away
      OpenStore((tempDir / "THEIRS.VQD").string());
      CardFileReplacement theirsR;
      if (BeginCardFileReplacement(theirsR)) {
        began = 'y';
        AppendReplacementCard(theirsR, theirs[0]);
        AppendReplacementCard(theirsR, theirs[1]);
        FlushStore();
      }
      if (write(toParent[1], &began, 1) != 1) return 2;
      char go;
      if (read(toChild[0], &go, 1) != 1) return 2;
      if (began == 'y') CommitCardFileReplacement(theirsR);
      CloseStore();
    } catch (...) {
      return 3;
    }
    return 0;
  });
  close(toParent[1]);
  close(toChild[0]);
  char began = '?';
  EXPECT_EQ(read(toParent[0], &began, 1), 1) << "the other program stopped";
  const bool committed = CommitCardFileReplacement(r);
  EXPECT_EQ(write(toChild[1], "g", 1), 1);
  close(toParent[0]);
  close(toChild[1]);
  EXPECT_EQ(WaitChild(other), 0);

  // Each card file holds its own cards: the old ones or exactly the new ones.
  const auto now = CardsOnFile();
  if (committed)
    EXPECT_EQ(Titles(now), Titles(std::vector<CardRecord>(mine.begin(), mine.begin() + 5)));
  else
    EXPECT_EQ(Titles(now), Titles(mine));
  const std::string theirsNow = ReadFileBytes(tempDir / "THEIRS.VQD");
  EXPECT_TRUE(theirsNow == theirBytes || theirsNow == theirBytes.substr(0, 2 * CardRecordSize))
      << "their card file holds " << theirsNow.size() / CardRecordSize << " cards of someone else";
  EXPECT_FALSE(TempFileExists());
  std::cout << "[ shared   ] mine " << (committed ? "replaced" : "kept") << ", theirs "
            << (began == 'y' ? "began" : "was turned away") << "\n";
}

}  // namespace
