// Syncing a file or a directory: every failure counts, except EINVAL from a
// kind of file the system cannot sync at all (a pipe, a device); a directory
// that cannot be opened or synced is a failure.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/files.h"

namespace {

const char* failStep = "";
int failWith = 0;
int FailStep(const char* step) { return std::strcmp(step, failStep) == 0 ? failWith : 0; }

class FileSyncTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/kelvane-sync-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir = pattern;
    file = ::open((dir + "/f").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(file, 0);
    platform::SetReplacementFaultHook(FailStep);
  }
  void TearDown() override {
    platform::SetReplacementFaultHook(nullptr);
    failStep = "";
    ::close(file);
    ::unlink((dir + "/f").c_str());
    ::rmdir(dir.c_str());
  }
  // The result and errno of a sync that fails at the step with err.
  static std::pair<int, int> SyncFailing(const char* step, int err, int (*sync)()) {
    failStep = step;
    failWith = err;
    errno = 0;
    const int rc = sync();
    return {rc, rc < 0 ? errno : 0};
  }
  static inline std::string dir;
  static inline int file = -1;
};

TEST_F(FileSyncTest, OnlyAFileThatCannotBeSyncedAtAllCountsAsSynced) {
  EXPECT_EQ(platform::SyncFile(file), 0);
  for (int err : {EROFS, EIO, ENOSPC, EDQUOT, EINVAL}) {
    SCOPED_TRACE(err);
    EXPECT_EQ(SyncFailing("file synced", err, [] { return platform::SyncFile(file); }), std::make_pair(-1, err))
        << "a regular file";
    EXPECT_EQ(SyncFailing("directory synced", err, [] { return platform::SyncDirectory(dir); }),
              std::make_pair(-1, err))
        << "a directory";
  }
  failStep = "";
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  EXPECT_EQ(platform::SyncFile(fds[1]), 0) << "a pipe, which the system cannot sync";
  ::close(fds[0]);
  ::close(fds[1]);
}

TEST_F(FileSyncTest, ADirectoryThatCannotBeOpenedIsNotSynced) {
  EXPECT_EQ(platform::SyncDirectory(dir), 0);
  EXPECT_EQ(SyncFailing("directory opened", EMFILE, [] { return platform::SyncDirectory(dir); }),
            std::make_pair(-1, EMFILE));
  failStep = "";
  errno = 0;
  EXPECT_EQ(platform::SyncDirectory(dir + "/gone"), -1);
  EXPECT_EQ(errno, ENOENT);
}

}  // namespace
