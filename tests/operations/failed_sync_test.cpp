// A sync that fails is a failure the user is told of, never a success: the
// card file's own sync (a file system gone read-only, an I/O error), the
// temporary file's, and the directory's, which can fail to open (no file
// handle left) or to sync. The command then says what may not be on the
// disk; no closing line says the cards were kept or the command done for a
// step that was not synced, and the backup kept before is not spent on a
// rename not known to be on the disk.
#include <cerrno>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "card_ops_fixture.h"
#include "core/card_store.h"
#include "operations/csv_commands.h"
#include "operations/deleting.h"
#include "operations/flagging.h"
#include "platform/console.h"
#include "platform/file_replacement.h"
#include "platform/files.h"

namespace fs = std::filesystem;

namespace {

const std::string EarlierBackup = "the backup of an earlier command";

// The step to fail, at its n-th time, with an errno.
struct Fault {
  const char* step;
  int nth;
  int err;
};
Fault fault{};
std::map<std::string, int> stepsSeen;
int FailChosenTime(const char* step) {
  const int seen = ++stepsSeen[step];
  return std::string(step) == fault.step && seen == fault.nth ? fault.err : 0;
}

class FailedSyncTest : public CardOpsTest {
 protected:
  void StartUnits() override { StartEveryOperation(); }
  void SetUp() override {
    CardOpsTest::SetUp();
    console.keepScreens = true;
  }
  fs::path Backup() const { return tempDir / "CARDS.VQD~"; }
  void Fail(const Fault& f) {
    fault = f;
    stepsSeen.clear();
    platform::SetReplacementFaultHook(FailChosenTime);
  }
  // Six cards, two of them blank.
  std::vector<CardRecord> SixCards() const {
    return {Card("fig"), Card({.blank = true}), Card("apple"), Card("pear"), Card({.blank = true}), Card("date")};
  }
  // The messages shown, the random part of a kept file's name as XXXXXX.
  std::vector<std::string> Shown() const {
    std::vector<std::string> shown;
    for (const std::string& m : MessagesShown())
      shown.push_back(std::regex_replace(m, std::regex("pending-[A-Za-z0-9]{6}"), "pending-XXXXXX"));
    return shown;
  }
};

TEST_F(FailedSyncTest, OptimizeSaysWhatMayNotBeOnTheDisk) {
  struct Case {
    const char* what;
    Fault fault;
    bool twoNames;
    std::vector<std::string_view> keys;  // after the confirmation
    bool newCards;                       // the card file holds the new cards afterwards
    bool backupOld;                      // the backup holds the old ones (else the earlier one)
    std::string message;
  };
  const Case cases[] = {
      {"the new file's sync, read-only",
       {"file synced", 1, EROFS},
       false,
       {"Space"},
       false,
       false,
       "Cannot write the new card file: Read-only file system; the old one is kept"},
      {"the new file's sync, EINVAL",
       {"file synced", 1, EINVAL},
       false,
       {"Space"},
       false,
       false,
       "Cannot write the new card file: Invalid argument; the old one is kept"},
      {"the directory after the old file is kept",
       {"directory synced", 1, EIO},
       false,
       {"n"},
       false,
       false,
       "No backup of the previous cards can be kept in CARDS.VQD~: Input/output error. Go on without one? (Y/N)"},
      {"no handle to open the directory after the rename",
       {"directory opened", 2, EMFILE},
       false,
       {"Space"},
       true,
       false,
       "The new cards are in CARDS.VQD, but they may not be on the disk: Too many open files; the previous cards are "
       "in CARDS.VQD~.pending-XXXXXX"},
      {"the directory after the rename",
       {"directory synced", 2, EROFS},
       false,
       {"Space"},
       true,
       false,
       "The new cards are in CARDS.VQD, but they may not be on the disk: Read-only file system; the previous cards "
       "are in CARDS.VQD~.pending-XXXXXX"},
      {"the directory after the backup's rename",
       {"directory synced", 3, EIO},
       false,
       {"Space"},
       true,
       true,
       "The new cards are in CARDS.VQD; the previous cards are in CARDS.VQD~, but that may not be on the disk: "
       "Input/output error"},
      // Syncs: the new file, the copy of the old one, then the rewritten file.
      {"a file of two names rewritten",
       {"file synced", 3, EIO},
       true,
       {"Space"},
       false,
       false,
       "Cannot write the new cards into CARDS.VQD: Input/output error; the old ones are kept"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenCards(SixCards());
    if (c.twoNames) fs::create_hard_link(CardFilePath(), tempDir / "OTHER.VQD");
    WriteFileBytes(Backup(), EarlierBackup);
    const std::string before = ReadFileBytes(CardFilePath());
    console.screens.clear();
    Fail(c.fault);
    Type({"Enter"});
    for (auto k : c.keys) console.Type(k);
    Optimize_Cards();
    platform::SetReplacementFaultHook(nullptr);
    EXPECT_EQ(console.KeysLeft(), 0u);
    const auto shown = Shown();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), c.message);
    for (const std::string& m : shown) EXPECT_EQ(m.find("Removed"), std::string::npos) << "told done: " << m;
    EXPECT_EQ(CardsOnFile().size(), c.newCards ? 4u : 6u);
    if (!c.newCards) {
      EXPECT_TRUE(ReadFileBytes(CardFilePath()) == before);
    }
    if (c.backupOld) {
      EXPECT_TRUE(ReadFileBytes(Backup()) == before);
    } else {
      EXPECT_EQ(ReadFileBytes(Backup()), EarlierBackup);
    }
    // What the next open finds: the new cards with the old ones as the backup.
    OpenStore(CardFilePath());
    if (c.newCards) {
      EXPECT_TRUE(ReadFileBytes(Backup()) == before);
    }
    EXPECT_FALSE(TempFileExists());
    CloseStore();
    fs::remove(tempDir / "OTHER.VQD");
  }
}

// A command that changes cards where they are is on the disk before the
// next key, or the program ends with the runtime error: never back at the
// menu as if it were.
TEST_F(FailedSyncTest, UnflagAllOnAFileSystemGoneReadOnlyEndsWithTheRuntimeError) {
  OpenCards({Card({.title = "a", .flagged = true}), Card({.title = "b", .flagged = true})});
  Fail({"file synced", 1, EROFS});
  Type({"y", "x"});
  std::string line;
  const int code = ExpectProgramEnd(
      [] {
        Unflag_All();
        platform::ReadBiosKey();
      },
      &line);
  EXPECT_EQ(code, EROFS);
  EXPECT_EQ(line, "Runtime error 30: Read-only file system while syncing card file " + CardFilePath());
}

TEST_F(FailedSyncTest, ACsvImportFromTheShellWhoseRenameIsNotOnTheDiskEndsWithStatusOne) {
  OpenCards(SixCards());
  CloseStore();
  WriteFileBytes(tempDir / "MORE.csv", "Title\r\nkiwi\r\n");
  Fail({"directory synced", 2, EIO});
  // Run from the shell, the program has no screen.
  platform::InstallConsole(nullptr);
  const ShellCsvResult result = ImportCsvFromShell((tempDir / "MORE.csv").string(), CardFilePath());
  platform::InstallConsole(&console);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(std::regex_replace(result.message, std::regex("pending-[A-Za-z0-9]{6}"), "pending-XXXXXX"),
            "The new cards are in CARDS.VQD, but they may not be on the disk: Input/output error; the previous cards "
            "are in CARDS.VQD~.pending-XXXXXX");
}

}  // namespace
