// One step back: every command that replaces the card file keeps the file as
// it was as CARDS.VQD~ (the old file itself under a second name, or a copy
// where no link can be made), in place of the backup before, and says so in
// its closing line; without any backup it asks first. A card file of several
// names keeps them; one reached through a symbolic link has its backup beside
// the file itself.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "card_ops_fixture.h"
#include "child_process.h"
#include "core/card_store.h"
#include "operations/blanking.h"
#include "operations/card_file_replacement.h"
#include "operations/csv_commands.h"
#include "operations/deleting.h"
#include "operations/field_setting.h"
#include "operations/import_export.h"
#include "operations/sorting.h"
#include "platform/console.h"
#include "platform/file_replacement.h"
#include "platform/files.h"
#include "platform/text_screen.h"
#include "writer_lock.h"

namespace fs = std::filesystem;

namespace {

// Text no command would write, so a test that finds it in CARDS.VQD~ afterwards knows the backup
// was left alone.
const std::string EarlierBackup = "the backup of an earlier command";

// Tells whether a name still stands for the same file, which equal bytes cannot show. A name that
// cannot be looked up gives 0; a symbolic link is followed.
ino_t InodeOf(const fs::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// The steps the replacement is to fail, each with its errno.
struct Faults {
  // Null entries are skipped, so one or two steps can be chosen.
  const char* step[2] = {nullptr, nullptr};
  int err = EPERM;
  int times = -1;  // how often a step fails; -1 always
};
// Kept outside the fixture because FailChosenSteps is handed nothing but the step's name.
Faults faults;
// Gives the errno a step is to fail with, or 0 to let it go ahead. Both steps draw on the same
// count: with times at 1 the first match fails and brings it to 0, and later matches pass; -1 is
// never counted down.
int FailChosenSteps(const char* step) {
  for (const char* s : faults.step) {
    if (!s || std::string(step) != s || faults.times == 0) continue;
    if (faults.times > 0) --faults.times;
    return faults.err;
  }
  return 0;
}

// The step at which a child running the command stops as if killed.
const char* stopAt = "";
int StopAtChosenStep(const char* step) {
  if (std::string(step) == stopAt) _exit(0);
  return 0;
}

class BackupTest : public CardOpsTest {
 protected:
  void StartUnits() override { StartEveryOperation(); }
  void SetUp() override {
    CardOpsTest::SetUp();
    faults = Faults{};
    console.keepScreens = true;
  }
  fs::path Backup() const { return tempDir / "CARDS.VQD~"; }
  // The card file and an earlier backup beside it.
  void Prepare(const std::vector<CardRecord>& cards) {
    OpenCards(cards);
    WriteFileBytes(Backup(), EarlierBackup);
    platform::ResetVideo();
    console.screens.clear();
  }
  std::string LastMessage() const {
    const auto shown = MessagesShown();
    return shown.empty() ? std::string() : shown.back();
  }
  // Six cards, out of title order, two flagged, two blank.
  static std::vector<CardRecord> SixCards() {
    return {Card({.title = "fig", .flagged = true}),  Card({.blank = true}), Card({.title = "apple"}),
            Card({.title = "pear", .flagged = true}), Card({.blank = true}), Card({.title = "date"})};
  }
  // Runs Optimize on the card file (closed here) in a child that stops as if
  // killed at the step: true when it stopped there.
  bool OptimizeStoppedAt(const char* step) {
    stopAt = step;
    const pid_t child = StartChild([&] {
      platform::SetReplacementFaultHook(StopAtChosenStep);
      console.ClearKeys();
      console.Type({"Enter", "Space"});
      OpenStore(CardFilePath());
      Optimize_Cards();
      return 1;
    });
    return WaitChild(child) == 0;
  }
  void FailSteps(const char* a, const char* b = nullptr, int err = EPERM, int times = -1) {
    faults.step[0] = a;
    faults.step[1] = b;
    faults.err = err;
    faults.times = times;
    platform::SetReplacementFaultHook(FailChosenSteps);
  }
};

struct CommandCase {
  const char* what;
  std::vector<std::string_view> keys;  // the closing line's key last
  // A plain function pointer; commands that take an argument are wrapped in a lambda without
  // captures.
  void (*command)();
  std::string closingLine;
};

const std::string Kept = "; the previous cards are kept in CARDS.VQD~";

const std::vector<CommandCase>& ReplacingCommands() {
  static const std::vector<CommandCase> cases = {
      {"Optimize", {"Enter", "Space"}, Optimize_Cards, "Removed 2 blank cards" + Kept},
      {"Delete Range", {"1", "Enter", "3", "Enter", "Enter", "Space"}, Delete_Range, "Deleted 3 cards" + Kept},
      {"Delete Flagged", {"Enter", "Space"}, Delete_Flagged, "Deleted 2 cards" + Kept},
      {"Delete Unflagged", {"Enter", "Space"}, Delete_Unflagged, "Deleted 4 cards" + Kept},
      {"Delete Current", {"Enter", "Space"}, [] { Delete_Current(0); }, "Deleted 1 card" + Kept},
      {"Sort", {"Space"}, Sort_Records, "Sorted 6 cards" + Kept},
      {"Import", {"MORE.VQD", "Enter", "Space"}, Import_Cards, "Imported 2 cards" + Kept},
      {"CSV Import", {"MORE.csv", "Enter", "Space"}, Import_Cards, "Imported 1 card" + Kept},
      {"Blank Range past the end", {"4", "Enter", "9", "Enter", "Space"}, Blank_Range, "Blanked cards 4 to 9" + Kept},
      {"Blank Range inside the file",
       {"1", "Enter", "2", "Enter", "Space"},
       Blank_Range,
       "Blanked cards 1 to 2" + Kept},
      {"Blank All", {"Space"}, Blank_All, "Blanked 6 cards" + Kept},
      {"Blank Flagged", {"Space"}, Blank_Flagged, "Blanked 2 cards" + Kept},
      {"Blank Unflagged", {"Space"}, Blank_Unflagged, "Blanked 4 cards" + Kept},
      {"Blank Current", {"Space"}, Blank_Current, "Blanked card 0" + Kept},
      {"Set Field of Flagged",
       {"Enter", "x", "Enter", "y", "Space"},
       Set_Field_Of_Flagged,
       "Set Title of 2 cards to \"x\"" + Kept},
  };
  return cases;
}

TEST_F(BackupTest, EveryReplacingCommandKeepsTheOldFileItselfAsTheBackup) {
  for (const auto& c : ReplacingCommands()) {
    SCOPED_TRACE(c.what);
    Prepare(SixCards());
    // The first two cards of the file itself, one of them blank; both count as imported.
    WriteFileBytes(tempDir / "MORE.VQD", ReadFileBytes(CardFilePath()).substr(0, 2 * CardRecordSize));
    WriteFileBytes(tempDir / "MORE.csv", "Title\r\nA\r\n");
    const std::string before = ReadFileBytes(CardFilePath());
    // Taken before the command, since afterwards this file should be reachable only as the backup.
    const ino_t oldFile = InodeOf(CardFilePath());
    for (auto k : c.keys) console.Type(k);
    c.command();
    // The last key answers the closing line, so a command that showed none would leave it behind.
    EXPECT_EQ(console.KeysLeft(), 0u);
    EXPECT_NE(ReadFileBytes(CardFilePath()), before) << "the command changed nothing";
    EXPECT_TRUE(ReadFileBytes(Backup()) == before) << "the backup is not the old file byte for byte";
    EXPECT_EQ(InodeOf(Backup()), oldFile) << "the backup was copied, not the old file kept";
    // One name only: the card file's name has moved to the new file and no working name still
    // points at the old one.
    EXPECT_EQ(fs::hard_link_count(Backup()), 1u);
    EXPECT_EQ(LastMessage(), c.closingLine);
    EXPECT_FALSE(TempFileExists());
    EXPECT_FALSE(fs::exists(tempDir / BackupTempName));
  }
}

TEST_F(BackupTest, CommandsThatReplaceNothingLeaveTheBackupAlone) {
  const CommandCase cases[] = {
      {"Delete Current answered no", {"n"}, [] { Delete_Current(0); }, ""},
      {"Delete Range removing nothing",
       {"4", "Enter", "2", "Enter", "Enter", "Space"},
       Delete_Range,
       "Cards 4 to 2: the first number is past the last; nothing was deleted"},
      {"Sort of cards in order", {"Space"}, Sort_Records, "The cards were already in this order; nothing was changed"},
      {"Blank Flagged with no card flagged", {"Space"}, Blank_Flagged, "No card is flagged; nothing was blanked"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Prepare(NumberedCards(5));
    for (auto k : c.keys) console.Type(k);
    c.command();
    EXPECT_EQ(console.KeysLeft(), 0u);
    EXPECT_EQ(ReadFileBytes(Backup()), EarlierBackup);
    EXPECT_EQ(LastMessage(), c.closingLine);
  }
}

// An empty card file (one just made) has nothing to keep: the backup beside
// it, of the cards before, is not replaced by an empty one.
TEST_F(BackupTest, ACommandOnAnEmptyCardFileLeavesTheEarlierBackupAlone) {
  // The closing lines go without the Kept ending, as no backup was made.
  const CommandCase cases[] = {
      {"Import", {"MORE.VQD", "Enter", "Space"}, Import_Cards, "Imported 2 cards"},
      {"CSV Import", {"MORE.csv", "Enter", "Space"}, Import_Cards, "Imported 1 card"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Prepare({});
    // Two records of zero bytes are still two whole cards to the import.
    WriteFileBytes(tempDir / "MORE.VQD", std::string(2 * CardRecordSize, '\0'));
    WriteFileBytes(tempDir / "MORE.csv", "Title\r\nA\r\n");
    for (auto k : c.keys) console.Type(k);
    c.command();
    EXPECT_EQ(console.KeysLeft(), 0u);
    EXPECT_GT(CardCount(), 0);
    EXPECT_EQ(ReadFileBytes(Backup()), EarlierBackup);
    EXPECT_EQ(LastMessage(), c.closingLine);
    EXPECT_FALSE(TempFileExists());
  }
}

// The backup open in another program (a second Kelvane looking at the
// previous cards) keeps its name: the command changes nothing and says why.
TEST_F(BackupTest, ABackupOpenInAnotherProgramIsNotTakenAwayFromIt) {
  Prepare(SixCards());
  const std::string before = ReadFileBytes(CardFilePath());
  const int other = ::open(Backup().c_str(), O_RDWR);
  ASSERT_GE(other, 0);
  ASSERT_TRUE(TakeWriterLock(other));
  const ino_t backupFile = InodeOf(Backup());
  console.Type("Enter");
  console.Type("Space");
  Delete_Current(0);
  ::close(other);
  EXPECT_EQ(console.KeysLeft(), 0u);
  EXPECT_EQ(LastMessage(), "CARDS.VQD~ is open in another program; close it first. Nothing was changed");
  EXPECT_EQ(InodeOf(Backup()), backupFile);
  EXPECT_EQ(ReadFileBytes(Backup()), EarlierBackup);
  EXPECT_EQ(ReadFileBytes(CardFilePath()), before);
  EXPECT_FALSE(TempFileExists());
}

// What a file system without links does: the backup is a copy, put on the disk.
TEST_F(BackupTest, ABackupThatCannotBeLinkedIsACopyOnTheDisk) {
  // Static because the observer is a lambda without captures. The path is set below, once the test
  // directory is known.
  static std::string scratch;
  static int scratchSyncs;
  scratch = (tempDir / BackupTempName).string();
  scratchSyncs = 0;
  platform::SetFileSyncObserver([](int fd) { scratchSyncs += platform::SameFile(fd, scratch); });
  // Each of these errors from the link must lead to a copy, not to the question about going on
  // without a backup.
  for (int err : {EPERM, EMLINK, EXDEV}) {
    SCOPED_TRACE(err);
    Prepare(SixCards());
    const std::string before = ReadFileBytes(CardFilePath());
    const int syncs = scratchSyncs;
    // Only the link fails; the copy step is let through.
    FailSteps("linked", nullptr, err);
    Type({"Enter", "Space"});
    Delete_Current(0);
    // Only the bytes are compared: a copy is another file, so its inode says nothing here.
    EXPECT_TRUE(ReadFileBytes(Backup()) == before);
    EXPECT_EQ(scratchSyncs, syncs + 1) << "the copy was not synced before it became the backup";
    EXPECT_EQ(LastMessage(), "Deleted 1 card" + Kept);
    EXPECT_FALSE(fs::exists(tempDir / BackupTempName));
  }
  // Taken away here so that syncs in later tests are not counted.
  platform::SetFileSyncObserver(nullptr);
}

TEST_F(BackupTest, WithoutAnyBackupTheCommandAsksFirst) {
  struct Case {
    const char* answer;
    bool replaced;
  };
  const std::string question =
      "No backup of the previous cards can be kept in CARDS.VQD~: the disk is full. Go on without one? (Y/N)";
  for (const Case c : {Case{"n", false}, Case{"Esc", false}, Case{"y", true}}) {
    SCOPED_TRACE(c.answer);
    Prepare(SixCards());
    const std::string before = ReadFileBytes(CardFilePath());
    // Both ways to a backup must fail before the command asks; the errno of the failure gives the
    // question its "the disk is full".
    FailSteps("linked", "copied", ENOSPC);
    // Keys other than Y, N and Esc are passed over.
    Type({"Enter", "x", c.answer});
    // Only a command that went on has a closing line to answer; n and Esc end it at the question.
    if (c.replaced) Type({"Space"});
    Delete_Current(0);
    EXPECT_EQ(console.KeysLeft(), 0u);
    const auto shown = MessagesShown();
    // Searched for among all messages, since after y the closing line comes last.
    EXPECT_NE(std::find(shown.begin(), shown.end(), question), shown.end());
    EXPECT_EQ(ReadFileBytes(Backup()), EarlierBackup) << "the earlier backup is kept either way";
    EXPECT_EQ(ReadFileBytes(CardFilePath()) == before, !c.replaced);
    if (c.replaced) {
      EXPECT_EQ(LastMessage(), "Deleted 1 card; no backup of the previous cards was kept");
    }
    EXPECT_FALSE(TempFileExists());
    EXPECT_FALSE(fs::exists(tempDir / BackupTempName));
    EXPECT_EQ(CardCount(), c.replaced ? 5 : 6);
  }
}

TEST_F(BackupTest, ACardFileOfTwoNamesKeepsThemAndItsLock) {
  Prepare(SixCards());
  const fs::path other = tempDir / "OTHER.VQD";
  fs::create_hard_link(CardFilePath(), other);
  const std::string before = ReadFileBytes(CardFilePath());
  const ino_t file = InodeOf(CardFilePath());
  Type({"Enter", "Space"});
  Optimize_Cards();
  EXPECT_EQ(LastMessage(), "Removed 2 blank cards" + Kept);
  EXPECT_EQ(InodeOf(CardFilePath()), file) << "the card file is another file now";
  EXPECT_TRUE(fs::equivalent(CardFilePath(), other));
  EXPECT_EQ(Titles(CardsOnFile()), (std::vector<std::string>{"fig", "apple", "pear", "date"}));
  EXPECT_TRUE(ReadFileBytes(Backup()) == before);
  EXPECT_FALSE(fs::equivalent(CardFilePath(), Backup()));
  EXPECT_FALSE(TempFileExists());
  // The store works on the new cards, and still holds the file locked.
  EXPECT_EQ(CardCount(), 4);
  const int fd = ::open(other.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  EXPECT_FALSE(TakeWriterLock(fd)) << "the lock left the card file";
  ::close(fd);
  WriteCard(4, Card({.title = "new"}));
  EXPECT_EQ(Title(CardsOnFile()[4]), "new");
}

TEST_F(BackupTest, ACardFileOfTwoNamesThatCannotBeRewrittenGetsItsOldCardsBack) {
  Prepare(SixCards());
  fs::create_hard_link(CardFilePath(), tempDir / "OTHER.VQD");
  const std::string before = ReadFileBytes(CardFilePath());
  // The count of 1 is used up by the new cards, so writing the old ones back, the same step, goes
  // through.
  FailSteps("rewritten", nullptr, EIO, 1);  // the new cards, not the old ones put back
  Type({"Enter", "Space"});
  Optimize_Cards();
  EXPECT_EQ(LastMessage(), "Cannot write the new cards into CARDS.VQD: Input/output error; the old ones are kept");
  EXPECT_TRUE(ReadFileBytes(CardFilePath()) == before);
  EXPECT_TRUE(fs::equivalent(CardFilePath(), tempDir / "OTHER.VQD"));
  EXPECT_EQ(CardCount(), 6);
  EXPECT_FALSE(TempFileExists());
}

TEST_F(BackupTest, ACardFileOfTwoNamesWithoutABackupIsReplacedAndItsOtherNameKeepsTheOldCards) {
  Prepare(SixCards());
  const fs::path other = tempDir / "OTHER.VQD";
  fs::create_hard_link(CardFilePath(), other);
  const std::string before = ReadFileBytes(CardFilePath());
  // Failing the copy is enough: a file of two names is not backed up by a link, so the question
  // comes at once.
  FailSteps("copied", nullptr, ENOSPC);
  Type({"Enter", "y", "Space"});
  Optimize_Cards();
  EXPECT_EQ(LastMessage(),
            "Removed 2 blank cards; no backup was kept, but the card file's other names keep the previous cards");
  // After y the card file becomes a new file, unlike in the tests above, and OTHER.VQD is left
  // with the old one.
  EXPECT_TRUE(ReadFileBytes(other) == before);
  EXPECT_EQ(CardsOnFile().size(), 4u);
}

// A name left by a run stopped while it made its backup is no second name of
// the card file: the file is replaced as usual, and the name is gone.
TEST_F(BackupTest, ABackupLeftHalfMadeIsNoSecondName) {
  Prepare(SixCards());
  // Brings the link count to 2, as a true second name would; only the name tells them apart.
  fs::create_hard_link(CardFilePath(), tempDir / BackupTempName);
  const ino_t oldFile = InodeOf(CardFilePath());
  Type({"Enter", "Space"});
  Delete_Current(0);
  // A changed inode shows the file was replaced, not rewritten where it is as for two real names.
  EXPECT_NE(InodeOf(CardFilePath()), oldFile);
  EXPECT_EQ(InodeOf(Backup()), oldFile);
  EXPECT_FALSE(fs::exists(tempDir / BackupTempName));
}

// A replacement that fails at its last rename never spends the backup kept
// before: it stays byte for byte, and no later edit of the card file reaches it.
TEST_F(BackupTest, AFailedLastRenameKeepsTheBackupBefore) {
  for (int err : {EIO, EXDEV}) {
    SCOPED_TRACE(err);
    Prepare(SixCards());
    const std::string before = ReadFileBytes(CardFilePath());
    FailSteps("renamed", nullptr, err);
    Type({"Enter", "Space"});
    Delete_Current(0);
    EXPECT_EQ(console.KeysLeft(), 0u);
    EXPECT_EQ(LastMessage(), "Cannot replace the card file: " + platform::FileErrorText(err) + "; the old one is kept");
    EXPECT_EQ(ReadFileBytes(Backup()), EarlierBackup);
    EXPECT_TRUE(ReadFileBytes(CardFilePath()) == before);
    EXPECT_FALSE(TempFileExists());
    WriteCard(0, Card({.title = "edited"}));
    SyncStore();
    EXPECT_EQ(ReadFileBytes(Backup()), EarlierBackup) << "the backup is a name of the card file";
  }
}

// A backup that cannot be replaced (another user's, in a shared directory)
// leaves the previous cards where they were kept, named in the closing line;
// the next open puts them in the backup's place.
TEST_F(BackupTest, ABackupThatCannotBeReplacedLeavesThePreviousCardsWhereTheyAreKept) {
  for (const bool twoNames : {false, true}) {
    SCOPED_TRACE(twoNames ? "a file of two names, rewritten" : "a file of one name, replaced");
    Prepare(SixCards());
    if (twoNames) fs::create_hard_link(CardFilePath(), tempDir / "OTHER.VQD");
    const std::string before = ReadFileBytes(CardFilePath());
    FailSteps("backup renamed", nullptr, EPERM);
    Type({"Enter", "Space"});
    Delete_Current(0);
    const std::string closing =
        std::regex_replace(LastMessage(), std::regex("pending-[A-Za-z0-9]{6}"), "pending-XXXXXX");
    EXPECT_EQ(closing,
              "Deleted 1 card; the previous cards are kept in CARDS.VQD~.pending-XXXXXX, as CARDS.VQD~ "
              "cannot be replaced: Operation not permitted");
    EXPECT_EQ(ReadFileBytes(Backup()), EarlierBackup);
    EXPECT_EQ(CardsOnFile().size(), 5u);
    platform::SetReplacementFaultHook(nullptr);
    OpenStore(CardFilePath());
    EXPECT_EQ(CardCount(), 5) << "the open took the kept cards for a rewrite cut short";
    EXPECT_TRUE(ReadFileBytes(Backup()) == before);
    EXPECT_FALSE(TempFileExists());
    fs::remove(tempDir / "OTHER.VQD");
  }
}

// Stopped at any step of a replacement, then opened again as the next start
// of the program does: the card file holds its old cards with the backup of
// before, or its new cards with the old ones as the backup; a rewrite of a
// file of two names cut short is undone at the open, which says so with both
// counts; nothing kept is left beside the files.
TEST_F(BackupTest, StoppedAtAnyStepTheNextOpenLeavesOldCardsOrNewWithTheirBackup) {
  struct Case {
    const char* step;
    bool twoNames;
    bool newCards;     // the open finds the new cards
    std::string told;  // what the open says
  };
  const Case cases[] = {
      {"linked", false, false, ""},
      {"copied", true, false, ""},
      {"renamed", false, false, ""},
      {"backup renamed", false, true, ""},
      {"rewritten", true, false,
       "CARDS.VQD was cut short while its cards were rewritten: the 6 cards it held before are put back in place of "
       "the 6 cards found in it"},
      // The new cards are whole in the file, but the rewrite was never told done.
      {"backup renamed", true, false,
       "CARDS.VQD was cut short while its cards were rewritten: the 6 cards it held before are put back in place of "
       "the 4 cards found in it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.step) + (c.twoNames ? ", two names" : ""));
    Prepare(SixCards());
    if (c.twoNames) fs::create_hard_link(CardFilePath(), tempDir / "OTHER.VQD");
    CloseStore();
    const std::string before = ReadFileBytes(CardFilePath());
    ASSERT_TRUE(OptimizeStoppedAt(c.step)) << "the command did not stop at the step";
    console.ClearKeys();
    console.screens.clear();
    if (!c.told.empty()) Type({"Space"});
    OpenStore(CardFilePath());
    EXPECT_EQ(console.KeysLeft(), 0u);
    EXPECT_EQ(LastMessage(), c.told);
    EXPECT_EQ(CardCount(), c.newCards ? 4 : 6);
    if (c.newCards) {
      EXPECT_TRUE(ReadFileBytes(Backup()) == before);
    } else {
      EXPECT_TRUE(ReadFileBytes(CardFilePath()) == before);
      EXPECT_EQ(ReadFileBytes(Backup()), EarlierBackup);
    }
    if (c.twoNames) {
      EXPECT_TRUE(fs::equivalent(CardFilePath(), tempDir / "OTHER.VQD"));
      fs::remove(tempDir / "OTHER.VQD");
    }
    // Only the temporary files a killed run leaves are still there, for the
    // next command to clear.
    for (const auto& entry : fs::directory_iterator(tempDir)) {
      const std::string name = entry.path().filename().string();
      EXPECT_EQ(name.find("~."), std::string::npos) << "left beside the card file: " << name;
    }
    Type({"Enter", "Space"});
    Optimize_Cards();
    EXPECT_FALSE(TempFileExists());
    EXPECT_EQ(CardCount(), 4);
  }
}

// Old cards of a rewrite cut short that cannot be put back at the open stay
// where they are kept: no command replaces anything until a later open puts
// them back.
TEST_F(BackupTest, ARewriteCutShortThatCannotBeUndoneStopsEveryReplacement) {
  Prepare(SixCards());
  fs::create_hard_link(CardFilePath(), tempDir / "OTHER.VQD");
  CloseStore();
  const std::string before = ReadFileBytes(CardFilePath());
  ASSERT_TRUE(OptimizeStoppedAt("rewritten"));
  const std::string cut = ReadFileBytes(CardFilePath());
  console.screens.clear();
  FailSteps("rewritten", nullptr, EIO);
  Type({"Space"});
  OpenStore(CardFilePath());
  auto named = [](const std::string& text) {
    return std::regex_replace(text, std::regex("rewriting-[A-Za-z0-9]{6}"), "rewriting-XXXXXX");
  };
  EXPECT_EQ(named(LastMessage()),
            "CARDS.VQD was cut short while its cards were rewritten, and its previous cards cannot be put back from "
            "CARDS.VQD~.rewriting-XXXXXX: Input/output error. Nothing may be replaced until they are");
  platform::SetReplacementFaultHook(nullptr);
  WriteFileBytes(CardFilePath(), cut);  // as the failed restore found it
  Type({"Enter", "Space"});
  Optimize_Cards();
  EXPECT_EQ(named(LastMessage()),
            "CARDS.VQD was cut short while its cards were rewritten; its previous cards are in "
            "CARDS.VQD~.rewriting-XXXXXX. Nothing was changed");
  EXPECT_EQ(ReadFileBytes(Backup()), EarlierBackup);
  Type({"Space"});
  OpenStore(CardFilePath());
  EXPECT_TRUE(ReadFileBytes(CardFilePath()) == before);
  for (const auto& entry : fs::directory_iterator(tempDir))
    EXPECT_EQ(entry.path().filename().string().find("~.rewriting-"), std::string::npos);
}

// Run from the shell, the open that undoes a rewrite cut short says so on
// standard error, and the import then adds its cards to the old ones.
TEST_F(BackupTest, ARewriteCutShortFoundByAnImportFromTheShellIsTold) {
  Prepare(SixCards());
  fs::create_hard_link(CardFilePath(), tempDir / "OTHER.VQD");
  CloseStore();
  ASSERT_TRUE(OptimizeStoppedAt("rewritten"));
  WriteFileBytes(tempDir / "MORE.csv", "Title\r\nkiwi\r\n");
  platform::InstallConsole(nullptr);
  const ShellCsvResult result = ImportCsvFromShell((tempDir / "MORE.csv").string(), CardFilePath());
  platform::InstallConsole(&console);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.notice,
            "CARDS.VQD was cut short while its cards were rewritten: the 6 cards it held before are put back in place "
            "of the 6 cards found in it");
  EXPECT_EQ(Titles(CardsOnFile()), (std::vector<std::string>{"fig", "", "apple", "pear", "", "date", "kiwi"}));
}

TEST_F(BackupTest, ACardFileReachedThroughALinkHasItsBackupBesideTheFileItself) {
  fs::create_directory(tempDir / "real");
  // Prepare is not used: it would put a file at CARDS.VQD~, where this test expects none.
  OpenCards(SixCards());
  // The store is closed while the file moves and is opened again through the link.
  CloseStore();
  fs::rename(CardFilePath(), tempDir / "real" / "PHOTOS.VQD");
  fs::create_symlink(tempDir / "real" / "PHOTOS.VQD", CardFilePath());
  const std::string before = ReadFileBytes(CardFilePath());
  OpenStore(CardFilePath());
  console.screens.clear();
  Type({"Enter", "Space"});
  Delete_Current(0);
  EXPECT_TRUE(fs::is_symlink(CardFilePath()));
  EXPECT_FALSE(fs::exists(Backup()));
  EXPECT_TRUE(ReadFileBytes(tempDir / "real" / "PHOTOS.VQD~") == before);
  const std::string closing = LastMessage();
  EXPECT_EQ(closing.rfind("Deleted 1 card; the previous cards are kept in ", 0), 0u) << closing;
  // The directory in between differs from run to run, so only the start and the last 17
  // characters, the length of "/real/PHOTOS.VQD~", are compared.
  EXPECT_EQ(closing.substr(closing.size() - 17), "/real/PHOTOS.VQD~") << "named by its path";
}

}  // namespace
