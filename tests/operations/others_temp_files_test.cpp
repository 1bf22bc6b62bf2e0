// Another user of a shared directory (sticky and world-writable, as /tmp):
// temporary files and kept versions that user planted under the names a
// replacement uses are never opened, trusted or in the way, and no copy of
// the backup can be read by that user while it is made. Each test acts as
// two users made up for it, in child processes, and needs root for that.
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "card_ops_fixture.h"
#include "child_process.h"
#include "core/card_store.h"
#include "operations/card_file_replacement.h"
#include "operations/deleting.h"
#include "platform/file_replacement.h"

namespace fs = std::filesystem;

namespace {

constexpr uid_t Owner = 61001;  // whose card file it is
constexpr uid_t Other = 61002;  // another user of the directory

int readBytes = 0, filesMade = 0;

bool BecomeUser(uid_t uid) { return setgroups(0, nullptr) == 0 && setgid(uid) == 0 && setuid(uid) == 0; }

class OthersTempFilesTest : public CardOpsTest {
 protected:
  void StartUnits() override { StartEveryOperation(); }
  void SetUp() override {
    CardOpsTest::SetUp();
    if (geteuid() != 0) GTEST_SKIP() << "acting as two other users needs root";
    console.keepScreens = true;
    fs::permissions(tempDir, fs::perms(0755));
    fs::create_directory(Shared());
    fs::permissions(Shared(), fs::perms(01777));
  }
  fs::path Shared() const { return tempDir / "shared"; }
  std::string Cards() const { return (Shared() / "CARDS.VQD").string(); }
  static uid_t OwnerOf(const fs::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_uid : static_cast<uid_t>(-1);
  }
};

TEST_F(OthersTempFilesTest, FilesPlantedUnderTheReplacementsNamesAreNeverOpenedTrustedOrInTheWay) {
  const std::vector<std::string> planted = {ReplacementTempName, BackupTempName, "CARDS.VQD~.pending-AAAAAA",
                                            "CARDS.VQD~.rewriting-AAAAAA"};
  for (const mode_t mode : {mode_t{0666}, mode_t{0444}}) {
    SCOPED_TRACE(mode == 0666 ? "writable, kept open" : "read-only");
    for (const auto& entry : fs::directory_iterator(Shared())) fs::remove(entry.path());
    const auto cards = NumberedCards(4);
    WriteFileBytes(Cards(), CardFileBytes(cards));
    ASSERT_EQ(::chown(Cards().c_str(), Owner, Owner), 0);
    fs::permissions(Cards(), fs::perms(0600));
    const std::string before = ReadFileBytes(Cards());

    // The other user plants the names and keeps them open, then reads what
    // its descriptors reach once the owner's command is done.
    int ready[2], done[2], report[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    ASSERT_EQ(::pipe(report), 0);
    const pid_t other = StartChild([&] {
      if (!BecomeUser(Other)) return 3;
      std::vector<int> fds;
      for (const std::string& name : planted) {
        const int fd = ::open((Shared() / name).c_str(), O_RDWR | O_CREAT | O_EXCL, mode);
        if (fd < 0 || ::write(fd, "planted", 7) != 7) return 4;
        fds.push_back(fd);
      }
      char go = 0;
      if (::write(ready[1], "r", 1) != 1 || ::read(done[0], &go, 1) != 1) return 5;
      std::string seen;
      for (int fd : fds) {
        char buffer[CardRecordSize] = {};
        const ssize_t got = ::pread(fd, buffer, sizeof buffer, 0);
        seen += got > 0 ? std::string(buffer, static_cast<size_t>(got)) : "(nothing)";
        seen += "|";
      }
      return ::write(report[1], seen.data(), seen.size()) == static_cast<ssize_t>(seen.size()) ? 0 : 6;
    });
    char ok = 0;
    ASSERT_EQ(::read(ready[0], &ok, 1), 1) << "nothing was planted";

    // The owner deletes a card.
    const ChildReport owner = RunChildWithReport([&]() -> std::string {
      if (!BecomeUser(Owner)) return "not the owner";
      console.ClearKeys();
      console.screens.clear();
      console.Type({"Enter", "Space"});
      OpenStore(Cards());
      Delete_Current(0);
      const auto shown = MessagesShown();
      return shown.empty() ? "no message" : shown.back();
    });
    EXPECT_EQ(::write(done[1], "d", 1), 1);
    EXPECT_EQ(WaitChild(other), 0);
    char buffer[4096];
    const ssize_t got = ::read(report[0], buffer, sizeof buffer);
    const std::string seen = got > 0 ? std::string(buffer, static_cast<size_t>(got)) : "";
    for (int fd : {ready[0], ready[1], done[0], done[1], report[0], report[1]}) ::close(fd);

    EXPECT_EQ(owner.text, "Deleted 1 card; the previous cards are kept in CARDS.VQD~");
    EXPECT_EQ(seen, "planted|planted|planted|planted|") << "the other user's files reached the cards";
    EXPECT_EQ(Titles(CardsOnFile(Cards())), (std::vector<std::string>{"Card 1", "Card 2", "Card 3"}));
    EXPECT_EQ(OwnerOf(Cards()), Owner);
    EXPECT_EQ(fs::status(Cards()).permissions(), fs::perms(0600));
    EXPECT_TRUE(ReadFileBytes(Shared() / "CARDS.VQD~") == before) << "a planted version was taken for the backup";
    for (const std::string& name : planted) {
      EXPECT_EQ(OwnerOf(Shared() / name), Other) << name;
      EXPECT_EQ(ReadFileBytes(Shared() / name), "planted") << name;
    }
  }
}

// The other user's end of a pipe pair: asked at each moment a replacement
// has just made a file, that user tries to open every temporary file of the
// directory and answers with how many bytes of cards were read.
int toReader = -1, fromReader = -1;
int AskTheOtherUserAtEachNewFile(const char* step) {
  if (std::string(step) == "linked") return EPERM;  // the backup is a copy
  if (std::string(step) != "created") return 0;
  char answer[16] = {};
  if (::write(toReader, "?", 1) != 1 || ::read(fromReader, answer, sizeof answer - 1) <= 0) return EIO;
  readBytes += std::atoi(answer);
  ++filesMade;
  return 0;
}

// The backup of a 0600 card file is a copy (no links here), made under a
// temporary name: another user who opens each file of the directory the
// moment it is made, and reads it once it is written, never reads a byte of
// it, nor of the new card file.
TEST_F(OthersTempFilesTest, AnotherUserNeverReadsACopyOfTheBackupWhileItIsMade) {
  fs::permissions(Shared(), fs::perms(0755));
  OpenCards(Cards(), NumberedCards(20));
  fs::permissions(Cards(), fs::perms(0600));

  int ask[2], answer[2];
  ASSERT_EQ(::pipe(ask), 0);
  ASSERT_EQ(::pipe(answer), 0);
  const pid_t reader = StartChild([&] {
    ::close(ask[1]);
    ::close(answer[0]);
    if (!BecomeUser(Other)) return 3;
    std::vector<int> held;
    char question = 0;
    while (::read(ask[0], &question, 1) == 1) {
      for (const auto& entry : fs::directory_iterator(Shared()))
        if (entry.path().filename().string().rfind("$$$$$$$$", 0) == 0) {
          const int fd = ::open(entry.path().c_str(), O_RDONLY | O_NONBLOCK);
          if (fd >= 0) held.push_back(fd);
        }
      // What the files opened so far hold by now.
      int bytes = 0;
      for (int fd : held) {
        char card[CardRecordSize];
        const ssize_t n = ::pread(fd, card, sizeof card, 0);
        if (n > 0) bytes += static_cast<int>(n);
      }
      const std::string text = std::to_string(bytes);
      if (::write(answer[1], text.c_str(), text.size() + 1) <= 0) return 4;
    }
    return 0;
  });
  ::close(ask[0]);
  ::close(answer[1]);
  toReader = ask[1];
  fromReader = answer[0];
  readBytes = filesMade = 0;
  platform::SetReplacementFaultHook(AskTheOtherUserAtEachNewFile);

  for (int i = 0; i < 3; ++i) {
    Type({"Enter", "Space"});
    Delete_Current(0);
    EXPECT_EQ(MessagesShown().back(), "Deleted 1 card; the previous cards are kept in CARDS.VQD~");
  }
  platform::SetReplacementFaultHook(nullptr);
  ::close(ask[1]);
  EXPECT_EQ(WaitChild(reader), 0);
  ::close(answer[0]);
  EXPECT_EQ(filesMade, 6) << "a temporary file and a copy of the backup for each command";
  EXPECT_EQ(readBytes, 0) << "bytes of the cards read by the other user";
  EXPECT_EQ(CardCount(), 17);
  EXPECT_EQ(fs::status(Shared() / "CARDS.VQD~").permissions(), fs::perms(0600));
}

}  // namespace
