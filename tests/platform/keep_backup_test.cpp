// Keeping a backup of a file at once (as Export keeps the file it replaces):
// the backup is the file itself under a second name, and what a run killed
// while it kept one left beside the file is cleared by the next.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/file_replacement.h"

namespace fs = std::filesystem;

namespace {

class KeepBackupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/kelvane-keep-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string Path(const std::string& name) const { return (dir / name).string(); }
  static void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
  static ino_t InodeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
  }
  fs::path dir;
};

TEST_F(KeepBackupTest, WhatAKilledRunLeftBesideTheFileIsClearedByTheNext) {
  struct Case {
    const char* what;
    bool secondName;  // the kept version is a second name of the file, else a copy of other bytes
  };
  for (const Case c : {Case{"stopped before its rename: a second name", true},
                       Case{"a replacement stopped after it took place: the old bytes", false}}) {
    SCOPED_TRACE(c.what);
    for (const auto& entry : fs::directory_iterator(dir)) fs::remove(entry.path());
    const std::string file = Path("REPORT.VQD");
    Write(file, "the cards now");
    Write(Path("REPORT.VQD~"), "an older backup");
    const std::string left = Path("REPORT.VQD~.pending-AbC123");
    if (c.secondName)
      fs::create_hard_link(file, left);
    else
      Write(left, "the cards before");
    ASSERT_EQ(platform::KeepBackup(file, Path("REPORT.VQD~"), Path("REPORT.VQD.backup"), true), 0);
    EXPECT_EQ(InodeOf(Path("REPORT.VQD~")), InodeOf(file)) << "the backup is not the file itself";
    int entries = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
      ++entries;
      const std::string name = entry.path().filename().string();
      EXPECT_TRUE(name == "REPORT.VQD" || name == "REPORT.VQD~") << "left beside the file: " << name;
    }
    EXPECT_EQ(entries, 2);
  }
}

}  // namespace
