// Power cuts on a file system that loses what was not synced. A child gets an
// ext4 file system of its own (an image on a loop device, in a private mount
// namespace), runs a command there, and cuts the power at a moment spread
// over the command: the file system's own shutdown without flushing its
// journal, which drops every write not yet on the device, as a power cut
// does. It then mounts the file system again and opens the card file, as the
// next start of the program would. The card file must hold exactly its old
// cards or exactly the new ones; when it holds the new ones the backup holds
// the old ones, and otherwise the backup of before; and a command that said
// it was done must have its new cards there. Needs root, a loop device and
// mkfs.ext4; skipped with the reason otherwise.
#include <fcntl.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "card_ops_fixture.h"
#include "child_process.h"
#include "core/card_store.h"
#include "fields/dialog_settings.h"
#include "operations/deleting.h"
#include "operations/import_export.h"
#include "platform/clock.h"
#include "platform/program_end.h"

namespace fs = std::filesystem;

namespace {

// The shutdown of an ext4 file system, from its kernel interface: stop at
// once, without writing what the journal holds.
constexpr unsigned long Ext4Shutdown = 0x8004587D;  // _IOR('X', 125, __u32)
constexpr uint32_t ShutdownWithoutLogFlush = 2;

constexpr int OldCards = 20000;  // 9.5 MB
constexpr int ImportCards = 5000;
constexpr int Cuts = 10;

// Runs a program with its output thrown away: its exit code.
int RunProgram(const std::vector<std::string>& args) {
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  return WaitChild(pid);
}

struct CutCase {
  const char* name;
  std::vector<std::string_view> keys;
  std::function<void()> command;
  bool twoNames;
  uint32_t newCount;  // cards the command leaves
};

class PowerCutTest : public CardOpsTest {
 protected:
  void StartUnits() override { StartEveryOperation(); }
  void SetUp() override {
    CardOpsTest::SetUp();
    console.keepScreens = true;
    if (geteuid() != 0) GTEST_SKIP() << "mounting a file system of its own needs root";
    if (access("/dev/loop-control", F_OK) != 0) GTEST_SKIP() << "no loop devices here";
    image = tempDir / "disk.img";
    WriteFileBytes(image, "");
    fs::resize_file(image, 48u << 20);
    if (RunProgram({"mkfs.ext4", "-q", "-F", image.string()}) != 0)
      GTEST_SKIP() << "mkfs.ext4 cannot make the file system";
    mountPoint = tempDir / "disk";
    fs::create_directory(mountPoint);
  }

  fs::path Disk(const std::string& name) const { return mountPoint / name; }

  // In a child of its own mount namespace: prepares the files, runs the
  // command (cut after delayMs, or never for -1), mounts again, opens the
  // card file and reports what it found, as "told|card|backup|names|last
  // message", card and backup each "old", "new", "earlier" or "other", names
  // whether a second name still reaches the card file. runMs gets how long
  // the command ran.
  std::string RunWithCut(const CutCase& c, const std::string& oldBytes, const std::string& importBytes, int64_t delayMs,
                         int64_t* runMs) {
    int timing[2];
    if (pipe(timing) != 0) return "no pipe";
    const ChildReport report = RunChildWithReport([&]() -> std::string {
      close(timing[0]);
      if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return "no mount namespace";
      const std::vector<std::string> mountIt = {"mount", "-o", "loop", image.string(), mountPoint.string()};
      if (RunProgram(mountIt) != 0) return "cannot mount";
      for (const auto& entry : fs::directory_iterator(mountPoint))
        if (entry.path().filename() != "lost+found") fs::remove_all(entry.path());
      WriteFileBytes(Disk("CARDS.VQD"), oldBytes);
      if (c.twoNames) fs::create_hard_link(Disk("CARDS.VQD"), Disk("OTHER.VQD"));
      WriteFileBytes(Disk("CARDS.VQD~"), "the backup of an earlier command");
      WriteFileBytes(Disk("IMPORT.VQD"), importBytes);
      const int disk = open(mountPoint.c_str(), O_RDONLY | O_DIRECTORY);
      if (disk < 0 || syncfs(disk) != 0) return "cannot sync the file system";

      // The command, in a process of its own, says what it showed last.
      int said[2];
      if (pipe(said) != 0) return "no pipe";
      const int64_t start = platform::MonotonicMs();
      const pid_t command = StartChild([&] {
        close(said[0]);
        std::string last;
        try {
          StartOperationUnits();
          AdjustDialogSettings();
          console.ClearKeys();
          console.screens.clear();
          for (auto k : c.keys) console.Type(k);
          // No to going on without a backup, should the cut come just then.
          console.Type({"n", "Space", "Space", "Space"});
          OpenStore(Disk("CARDS.VQD").string());
          c.command();
          const auto shown = MessagesShown();
          last = shown.empty() ? "" : shown.back();
          CloseStore();
        } catch (const platform::ProgramEnd& end) {
          last = end.consoleText;
        } catch (const std::exception& e) {
          const auto shown = MessagesShown();
          last = std::string(e.what()) + " after: " + (shown.empty() ? "" : shown.back());
        }
        return write(said[1], last.data(), last.size()) >= 0 ? 0 : 1;
      });
      close(said[1]);
      if (delayMs >= 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        const uint32_t how = ShutdownWithoutLogFlush;
        if (ioctl(disk, Ext4Shutdown, &how) != 0) return "the file system cannot be shut down";
      }
      std::string last;
      char buffer[512];
      for (ssize_t got; (got = read(said[0], buffer, sizeof buffer)) > 0;)
        last.append(buffer, static_cast<size_t>(got));
      WaitChild(command);
      const int64_t took = platform::MonotonicMs() - start;
      if (write(timing[1], &took, sizeof took) != sizeof took) return "no timing";
      close(disk);
      if (umount(mountPoint.c_str()) != 0) return "cannot unmount";
      if (RunProgram(mountIt) != 0) return "cannot mount again";

      // The next start of the program.
      StartOperationUnits();
      console.ClearKeys();
      console.Type({"Space", "Space"});
      OpenStore(Disk("CARDS.VQD").string());
      CloseStore();
      const std::string card = ReadFileBytes(Disk("CARDS.VQD"));
      const std::string backup = ReadFileBytes(Disk("CARDS.VQD~"));
      const bool namesKept = !c.twoNames || fs::equivalent(Disk("CARDS.VQD"), Disk("OTHER.VQD"));
      umount(mountPoint.c_str());
      auto kind = [&](const std::string& bytes) -> std::string {
        if (bytes == oldBytes) return "old";
        if (bytes == "the backup of an earlier command") return "earlier";
        if (bytes.size() == size_t{c.newCount} * CardRecordSize) return "new";
        return "other (" + std::to_string(bytes.size()) + " bytes)";
      };
      const bool told = last.find("; the previous cards are kept in CARDS.VQD~") != std::string::npos;
      return std::string(told ? "told" : "not told") + "|" + kind(card) + "|" + kind(backup) + "|" +
             (namesKept ? "names kept" : "names lost") + "|" + last;
    });
    close(timing[1]);
    int64_t took = 0;
    if (read(timing[0], &took, sizeof took) == sizeof took && runMs) *runMs = took;
    close(timing[0]);
    return report.code == 0 ? report.text : "the child failed: " + report.text;
  }

  fs::path image, mountPoint;
};

TEST_F(PowerCutTest, WhatACommandSaysIsDoneOutlastsAPowerCut) {
  std::vector<CardRecord> cards;
  for (int i = 0; i < OldCards + ImportCards; ++i)
    cards.push_back(Card({.title = "Card " + std::to_string(i), .flagged = i % 3 == 0, .blank = i % 5 == 2}));
  const std::string oldBytes = CardFileBytes(std::vector<CardRecord>(cards.begin(), cards.begin() + OldCards));
  const std::string importBytes = CardFileBytes(std::vector<CardRecord>(cards.begin() + OldCards, cards.end()));
  const std::string importName = Disk("IMPORT.VQD").string();
  const CutCase cases[] = {
      {"Optimize", {"Enter"}, Optimize_Cards, false, OldCards - OldCards / 5},
      {"Import", {importName, "Enter"}, Import_Cards, false, OldCards + ImportCards},
      {"Optimize of a file of two names", {"Enter"}, Optimize_Cards, true, OldCards - OldCards / 5},
  };
  for (const CutCase& c : cases) {
    SCOPED_TRACE(c.name);
    int64_t runMs = 0;
    const std::string whole = RunWithCut(c, oldBytes, importBytes, -1, &runMs);
    ASSERT_EQ(whole.rfind("told|new|old|names kept|", 0), 0u) << whole;
    int told = 0, cutBefore = 0;
    for (int k = 0; k < Cuts; ++k) {
      const std::string seen =
          RunWithCut(c, oldBytes, importBytes, std::max<int64_t>(runMs, 4) * 13 * k / (10 * (Cuts - 1)), nullptr);
      SCOPED_TRACE("cut " + std::to_string(k) + ": " + seen);
      const bool saidDone = seen.rfind("told|", 0) == 0;
      const std::string files = seen.substr(seen.find('|') + 1);
      if (saidDone) {
        ++told;
        EXPECT_EQ(files.rfind("new|old|names kept|", 0), 0u) << "said done, and the new cards or their backup are gone";
      } else {
        ++cutBefore;
        EXPECT_TRUE(files.rfind("old|earlier|names kept|", 0) == 0 || files.rfind("new|old|names kept|", 0) == 0)
            << "neither the old cards with the backup before, nor the new ones with the old ones as backup";
      }
    }
    std::cout << "[ cuts     ] " << c.name << ": " << Cuts << " cuts over " << runMs << " ms; told done " << told
              << ", cut before " << cutBefore << "\n";
  }
}

}  // namespace
