// A full disk loses nothing. A child process gets a small file system of its
// own (a tmpfs in a private mount namespace; where mounting is not allowed, a
// file size limit with SIGXFSZ ignored) and runs every bulk command that
// grows or replaces the card file there. Each must stop with a one-line
// message or the runtime error line, and leave the card file as it was, whole,
// with no temporary file taking the space.
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "card_ops_fixture.h"
#include "core/card_store.h"
#include "fields/dialog_settings.h"
#include "operations/blanking.h"
#include "operations/card_file_replacement.h"
#include "operations/deleting.h"
#include "operations/import_export.h"
#include "operations/sorting.h"
#include "platform/console.h"
#include "platform/program_end.h"
#include "platform/text_screen.h"

namespace fs = std::filesystem;

namespace {

constexpr int OldCards = 4000;     // 1.9 MB
constexpr int ImportCards = 1000;  // 0.5 MB
constexpr const char* SmallSize = "size=3m";

// A headless console that keeps every row shown while it waits for a key.
class RecordingConsole : public platform::HeadlessConsole {
 public:
  std::vector<std::string> rowsAtKeys;
  platform::Key ReadKey() override {
    for (int y = 1; y <= platform::ScreenRows; ++y) {
      std::string row;
      for (int x = 1; x <= platform::ScreenColumns; ++x) row += static_cast<char>(platform::CellAt(x, y).ch);
      rowsAtKeys.push_back(row);
    }
    return HeadlessConsole::ReadKey();
  }
};

struct DiskCase {
  const char* name;
  std::vector<std::string_view> keys;
  std::function<void()> command;
};

class FullDiskTest : public CardOpsTest {
 protected:
  void StartUnits() override { StartEveryOperation(); }
  // Makes dir the current directory and a small file system for this process
  // only. Returns how: "tmpfs", or "file size limit" (then applied by
  // LimitFiles around each command only, so that the old files can be made).
  static std::string MakeSmallDisk(const fs::path& dir) {
    fs::create_directories(dir);
    if (unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
        mount("tmpfs", dir.c_str(), "tmpfs", 0, SmallSize) == 0) {
      fs::current_path(dir);
      return "tmpfs";
    }
    fs::current_path(dir);
    signal(SIGXFSZ, SIG_IGN);
    fileLimit = true;
    return "file size limit";
  }

  // Under the file size limit no file may grow past a third of the old card file.
  void LimitFiles(bool on, size_t oldSize) {
    if (!fileLimit) return;
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = on ? static_cast<rlim_t>(oldSize / 3) : limit.rlim_max;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  static inline bool fileLimit = false;

  // Runs one case on the small disk; empty when every promise held.
  std::string RunCase(const DiskCase& c, const std::string& oldBytes, const std::string& importBytes,
                      RecordingConsole& keys) {
    const fs::path dir = fs::current_path();
    WriteFileBytes(dir / "CARDS.VQD", oldBytes);
    WriteFileBytes(dir / "IMPORT.VQD", importBytes);
    WriteFileBytes(dir / "EXPORT.VQD", "old export");
    StartOperationUnits();
    AdjustDialogSettings();
    keys.ClearKeys();
    keys.rowsAtKeys.clear();
    for (auto k : c.keys) keys.Type(k);
    keys.Type({"Space", "Space", "Space"});  // for the messages
    std::string ended;
    LimitFiles(true, oldBytes.size());
    try {
      OpenStore((dir / "CARDS.VQD").string());
      c.command();
      CloseStore();
    } catch (const platform::ProgramEnd& end) {
      ended = end.consoleText;
    } catch (const platform::KeysExhausted&) {
      ended = "-";
    }
    LimitFiles(false, oldBytes.size());
    if (ended == "-") return "it waited for more keys than a message needs";
    std::ostringstream fault;
    if (!ended.empty()) {
      if (ended.rfind("Runtime error ", 0) != 0 || ended.find('\n') != std::string::npos)
        fault << "it ended with \"" << ended << "\"; ";
    } else {
      bool told = false;
      for (const auto& row : keys.rowsAtKeys)
        told = told || row.find("disk is full") != std::string::npos ||
               row.find("No space left") != std::string::npos || row.find("File too large") != std::string::npos;
      if (!told) fault << "no message said the disk is full; ";
    }
    if (ReadFileBytes(dir / "CARDS.VQD") != oldBytes) fault << "the card file changed; ";
    if (ReadFileBytes(dir / "EXPORT.VQD") != "old export") fault << "the export target changed; ";
    for (const auto& entry : fs::directory_iterator(dir)) {
      const std::string name = entry.path().filename().string();
      if (name != "CARDS.VQD" && name != "IMPORT.VQD" && name != "EXPORT.VQD") fault << name << " was left; ";
      fs::remove(entry.path());
    }
    return fault.str();
  }
};

TEST_F(FullDiskTest, EveryCommandThatNeedsRoomKeepsTheOldCardFile) {
  std::vector<CardRecord> cards;
  for (int i = 0; i < OldCards; ++i)
    cards.push_back(
        Card({.title = "Card " + std::to_string((i * 7919) % OldCards), .flagged = i % 2 == 0, .blank = i % 11 == 3}));
  const std::string oldBytes = CardFileBytes(cards);
  const std::string importBytes = oldBytes.substr(0, size_t{ImportCards} * CardRecordSize);

  const DiskCase cases[] = {
      {"Optimize", {"Enter"}, Optimize_Cards},
      {"Delete Range", {"10", "Enter", "20", "Enter", "Enter"}, Delete_Range},
      {"Delete Flagged", {"Enter"}, Delete_Flagged},
      {"Delete Unflagged", {"Enter"}, Delete_Unflagged},
      {"Delete Current", {"Enter"}, [] { Delete_Current(7); }},
      {"Sort", {}, Sort_Records},
      {"Import", {"IMPORT.VQD", "Enter"}, Import_Cards},
      {"Export", {"EXPORT.VQD", "Enter", "y"}, Export_Cards},
      {"Blank Range past the end", {"4000", "Enter", "9000", "Enter"}, Blank_Range},
  };

  const fs::path small = tempDir / "small";
  const ChildReport report = RunChildWithReport([&] {
    std::string out;
    try {
      RecordingConsole keys;
      platform::InstallConsole(&keys);
      out = "disk: " + MakeSmallDisk(small) + "\n";
      for (const auto& c : cases) out += std::string(c.name) + ": " + RunCase(c, oldBytes, importBytes, keys) + "\n";
      fs::current_path(tempDir);
      umount(small.c_str());
    } catch (const std::exception& e) {
      out += std::string("the child failed: ") + e.what() + "\n";
    }
    return out;
  });
  const std::string& lines = report.text;
  ASSERT_EQ(report.code, 0) << lines;

  std::istringstream in(lines);
  std::string line;
  ASSERT_TRUE(std::getline(in, line));
  std::cout << "[ full disk] " << line << "\n";
  int checked = 0;
  while (std::getline(in, line)) {
    ++checked;
    const auto colon = line.find(": ");
    EXPECT_EQ(line.substr(colon + 2), "") << line.substr(0, colon);
  }
  EXPECT_EQ(checked, static_cast<int>(std::size(cases))) << lines;
}

}  // namespace
