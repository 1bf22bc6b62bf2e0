// What another user of the machine can do to a collection kept where both may
// go (a shared, sticky directory like /tmp, or a directory others may read):
// a link planted there sends no command to a file of that user's choosing, a
// lock that reading allows never keeps the owner out, and the backup of a card
// file others may not read is never readable by them, not even for a moment.
// The other user is a child process switched to an unused user id.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "another_user.h"
#include "card_ops_fixture.h"
#include "core/card_store.h"
#include "operations/card_file_replacement.h"
#include "operations/csv_commands.h"
#include "operations/deleting.h"
#include "operations/import_export.h"
#include "platform/console.h"
#include "platform/file_replacement.h"
#include "writer_lock.h"

namespace fs = std::filesystem;

namespace {

const std::string NotFollowed = " is a link owned by another user in a shared directory, and is not followed";

class AnotherUserTest : public CardOpsTest {
 protected:
  void StartUnits() override { StartEveryOperation(); }
  void SetUp() override {
    CardOpsTest::SetUp();
    if (const std::string why = AnotherUserMissing(); !why.empty()) GTEST_SKIP() << why;
    // The test's directory lets others in and read, as a home directory often
    // does; the shared directory in it is like /tmp.
    fs::permissions(tempDir, fs::perms(0755));
    shared = tempDir / "shared";
    fs::create_directory(shared);
    fs::permissions(shared, fs::perms(01777));
    fs::current_path(shared);
    console.keepScreens = true;
  }

  // A file of this user's outside the shared directory: what a planted link
  // would have a command write (or read).
  fs::path Victim() const { return tempDir / "settings.conf"; }
  static constexpr const char* VictimBytes = "Title\r\nmine alone\r\n";

  // The other user makes a link to target under name in the shared directory.
  void Plant(const std::string& name, const fs::path& target) {
    ASSERT_EQ(RunAsAnotherUser([&] { return ::symlink(target.c_str(), (shared / name).c_str()) == 0 ? 0 : 1; }), 0);
  }

  // A command from the shell, which runs with no screen.
  ShellCsvResult FromShell(const std::function<ShellCsvResult()>& command) {
    platform::InstallConsole(nullptr);
    const ShellCsvResult result = command();
    platform::InstallConsole(&console);
    return result;
  }

  fs::path shared;
};

TEST_F(AnotherUserTest, ALinkPlantedInASharedDirectoryIsNeverFollowed) {
  struct Case {
    const char* what;
    const char* planted;                    // the name the other user's link takes
    std::vector<std::string_view> keys;     // for a command of the menu,
    std::function<void()> menu;             // which shows its message in a box,
    std::function<ShellCsvResult()> shell;  // or a command from the shell
    const char* prefix;                     // what the message says before naming the link
    const char* suffix = "";
  };
  const std::vector<Case> cases = {
      {"opening a card file", "THEIRS.VQD", {"Enter"}, [] { OpenStore("THEIRS.VQD"); }, {}, "Cannot open THEIRS.VQD: "},
      {"making a card file",
       "THEIRS.VQD",
       {"Enter"},
       [] { CreateStore("THEIRS.VQD"); },
       {},
       "Cannot create THEIRS.VQD: "},
      {"File Export", "OUT.VQD", {"OUT.VQD", "Enter", "Enter"}, Export_Cards, {}, "Cannot export to OUT.VQD: "},
      {"File Export of CSV", "OUT.csv", {"OUT.csv", "Enter", "Enter"}, Export_Cards, {}, "Cannot export to OUT.csv: "},
      {"File Import", "IN.csv", {"IN.csv", "Enter", "Enter"}, Import_Cards, {}, "Cannot import IN.csv: "},
      {"--export-csv -o",
       "OUT.csv",
       {},
       {},
       [] { return ExportCsvFromShell("CARDS.VQD", "OUT.csv"); },
       "Cannot export to OUT.csv: "},
      {"--import-csv into a card file",
       "THEIRS.VQD",
       {},
       {},
       [] { return ImportCsvFromShell("rows.csv", "THEIRS.VQD"); },
       "Cannot open THEIRS.VQD: "},
      {"--import-csv from a CSV file",
       "IN.csv",
       {},
       {},
       [] { return ImportCsvFromShell("IN.csv", "CARDS.VQD"); },
       "Cannot read IN.csv: "},
      // The card file's name taken over after it was opened (its owner
      // removed it meanwhile): the replacement is not put where the link leads.
      {"Delete once the card file's name is a link",
       "CARDS.VQD",
       {"Enter", "Enter"},
       [] { Delete_Current(0); },
       {},
       "",
       "; nothing was changed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenCards((shared / "CARDS.VQD").string(), NumberedCards(3));
    WriteFileBytes(shared / "rows.csv", "Title\r\nnew\r\n");
    WriteFileBytes(Victim(), VictimBytes);
    if (std::string(c.planted) == "CARDS.VQD") fs::remove(shared / "CARDS.VQD");
    Plant(c.planted, Victim());
    console.screens.clear();
    std::string message;
    if (c.shell) {
      message = FromShell(c.shell).message;
    } else {
      for (const auto key : c.keys) Type({key});
      c.menu();
      EXPECT_EQ(console.KeysLeft(), 0u);
      console.ClearKeys();
      if (!MessagesShown().empty()) message = MessagesShown().back();
      if (IsStoreOpen()) {
        EXPECT_EQ(CardCount(), 3) << "the cards changed";
      }
    }
    EXPECT_EQ(message, c.prefix + (shared / c.planted).string() + NotFollowed + c.suffix);
    EXPECT_EQ(ReadFileBytes(Victim()), VictimBytes) << "written through the link";
    EXPECT_TRUE(fs::is_symlink(shared / c.planted)) << "the link was replaced";
    EXPECT_FALSE(fs::exists(Victim().string() + "~"));
    CloseStore();
    for (const auto& entry : fs::directory_iterator(shared)) fs::remove(entry.path());
  }
}

TEST_F(AnotherUserTest, OnesOwnLinkInASharedDirectoryIsFollowedAndStaysALink) {
  OpenCards((shared / "CARDS.VQD").string(), NumberedCards(3));
  WriteFileBytes(Victim(), VictimBytes);
  fs::create_symlink(Victim(), shared / "OUT.VQD");
  Type({"OUT.VQD", "Enter", "y", "Space"});  // the name, Y to replace the file, a key for the closing line
  Export_Cards();
  EXPECT_EQ(console.KeysLeft(), 0u) << MessagesShown().back();
  EXPECT_EQ(ReadFileBytes(Victim()).size(), 3 * CardRecordSize) << "the file the link leads to holds the export";
  EXPECT_TRUE(fs::is_symlink(shared / "OUT.VQD"));
}

// A user who may only read the card file takes every lock reading allows on
// it, and holds it: the owner still opens the file for writing and keeps the
// cards written. Where the store's own lock could be taken, a second writer
// is still turned away.
TEST_F(AnotherUserTest, ALockTakenThroughAReadOnlyDescriptorDoesNotStopTheOwner) {
  struct Case {
    const char* what;
    int flockKind;     // LOCK_SH or LOCK_EX for a flock,
    int fcntlCommand;  // else the fcntl command of a read lock
    bool storeLocks;   // the owner's store still holds the writer's lock
  };
  const Case cases[] = {
      {"a shared flock", LOCK_SH, 0, true},
      {"an exclusive flock", LOCK_EX, 0, true},
      {"a read lock of the open file", 0, F_OFD_SETLK, false},
      {"a read lock of the process", 0, F_SETLK, false},
  };
  const auto takeLock = [](const Case& c, int fd) {
    if (c.flockKind) return ::flock(fd, c.flockKind | LOCK_NB);
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    return ::fcntl(fd, c.fcntlCommand, &lock);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = (shared / "CARDS.VQD").string();
    WriteFileBytes(path, CardFileBytes(NumberedCards(2)));
    fs::permissions(path, fs::perms(0644));
    int held[2], done[2];
    ASSERT_EQ(pipe(held), 0);
    ASSERT_EQ(pipe(done), 0);
    const pid_t reader = StartAsAnotherUser([&] {
      close(held[0]);
      close(done[1]);
      if (::open(path.c_str(), O_RDWR) >= 0) return 2;  // it may not write the file
      const int fd = ::open(path.c_str(), O_RDONLY);
      if (fd < 0 || takeLock(c, fd) != 0) return 3;
      if (TakeWriterLock(fd)) return 4;  // the writer's lock needs the right to write
      if (write(held[1], "h", 1) != 1) return 5;
      char k;
      return read(done[0], &k, 1) < 0 ? 6 : 0;
    });
    close(held[1]);
    close(done[0]);
    char k;
    ASSERT_EQ(read(held[0], &k, 1), 1);
    close(held[0]);

    OpenStore(path);
    EXPECT_TRUE(IsStoreOpen());
    EXPECT_FALSE(StoreLockedByOther()) << StoreOpenProblem();
    EXPECT_FALSE(IsStoreReadOnly());
    WriteCard(2, Card("the owner's"));
    FlushStore();
    if (c.storeLocks) {
      const int second = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
      EXPECT_FALSE(TakeWriterLock(second)) << "a second writer was let in";
      ::close(second);
    }
    CloseStore();
    EXPECT_EQ(Titles(CardsOnFile(path)), (std::vector<std::string>{"Card 0", "Card 1", "the owner's"}));
    EXPECT_EQ(write(done[1], "d", 1), 1);
    close(done[1]);
    EXPECT_EQ(WaitChild(reader), 0);
  }
}

// Another user watches the directory of a card file only its owner may read
// and opens every file that appears there, the instant it appears, while the
// owner deletes card after card. The card file has two names, so each backup
// is a copy made under a name of its own: none of them ever opens for that user.
TEST_F(AnotherUserTest, ABackupCopyIsNeverReadableByAnotherUserWhileItIsMade) {
  const fs::path dir = tempDir / "private";
  fs::create_directory(dir);
  fs::permissions(dir, fs::perms(0755));
  const std::string path = (dir / "CARDS.VQD").string();
  WriteFileBytes(path, CardFileBytes(NumberedCards(40)));
  fs::permissions(path, fs::perms(0600));
  fs::create_hard_link(path, dir / "OTHER.VQD");
  OpenStore(path);
  ASSERT_TRUE(IsStoreOpen());

  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t reader = StartAsAnotherUser([&] {
    WatchUntilStopped(ready[1]);
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch < 0 || inotify_add_watch(watch, dir.c_str(), IN_CREATE | IN_MOVED_TO) < 0) return 2;
    if (write(ready[1], "r", 1) != 1) return 3;
    const std::string names[] = {BackupTempName, "CARDS.VQD~", ReplacementTempName};
    int opened = 0;
    alignas(inotify_event) char events[4096];
    while (!StopAsked() && getppid() != 1) {
      // Every name that appears, as it appears, and the backup's names between.
      const ssize_t n = read(watch, events, sizeof events);
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(events + at);
        if (event->len > 0) {
          const int fd = ::open((dir / event->name).c_str(), O_RDONLY);
          if (fd >= 0) ++opened;
        }
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
      for (const std::string& name : names) {
        const int fd = ::open((dir / name).c_str(), O_RDONLY);
        if (fd >= 0) ++opened;
      }
    }
    return std::min(opened, 100);
  });
  close(ready[1]);
  char k;
  ASSERT_EQ(read(ready[0], &k, 1), 1);
  close(ready[0]);
  for (int round = 0; round < 20; ++round) {
    Type({"Enter", "Enter"});
    Delete_Current(0);
    ASSERT_EQ(console.KeysLeft(), 0u) << "round " << round << ": " << ScreenText();
  }
  SignalChild(reader, SIGTERM);
  EXPECT_EQ(WaitChild(reader), 0) << "the other user opened a copy of the cards";
  EXPECT_EQ(CardCount(), 20);
  EXPECT_EQ(fs::status(dir / "CARDS.VQD~").permissions(), fs::perms(0600));
}

}  // namespace
