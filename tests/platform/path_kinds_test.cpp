// What a path reaches and how big it is, as the commands above ask it, and a
// path's normal form by its text alone.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/directory.h"
#include "platform/files.h"

namespace {

using platform::EntryKind;

class PathKinds : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/kv-path-kinds-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override { ASSERT_EQ(std::system(("rm -rf '" + dir + "'").c_str()), 0); }

  std::string Made(const std::string& name, const std::string& bytes) const {
    const std::string path = dir + "/" + name;
    FILE* f = fopen(path.c_str(), "wb");
    EXPECT_NE(f, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
    return path;
  }

  std::string dir;
};

TEST_F(PathKinds, KindAndSizeFollowLinksAndCountOnlyRegularFiles) {
  const std::string five = Made("five", "12345");
  const std::string empty = Made("empty", "");
  ASSERT_EQ(mkdir((dir + "/sub").c_str(), 0700), 0);
  ASSERT_EQ(symlink(five.c_str(), (dir + "/to-five").c_str()), 0);
  ASSERT_EQ(symlink((dir + "/sub").c_str(), (dir + "/to-sub").c_str()), 0);
  ASSERT_EQ(symlink((dir + "/gone").c_str(), (dir + "/dangling").c_str()), 0);
  ASSERT_EQ(mkfifo((dir + "/pipe").c_str(), 0600), 0);

  const struct {
    std::string path;
    EntryKind kind;
    int64_t size;
  } cases[] = {
      {five, EntryKind::File, 5},
      {empty, EntryKind::File, 0},
      {dir + "/to-five", EntryKind::File, 5},
      {dir + "/sub", EntryKind::Directory, -1},
      {dir + "/to-sub", EntryKind::Directory, -1},
      {dir + "/dangling", EntryKind::Missing, -1},
      {dir + "/gone", EntryKind::Missing, -1},
      {dir + "/five/under-a-file", EntryKind::Missing, -1},
      {dir + "/pipe", EntryKind::Other, -1},
      {"/dev/null", EntryKind::Other, -1},
      {"", EntryKind::Missing, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(platform::KindOfEntry(c.path), c.kind);
    EXPECT_EQ(platform::FileSizeAt(c.path), c.size);
  }
}

TEST(LexicallyNormalPath, TakesOutDotsAndDoubledSlashesByTheTextAlone) {
  const struct {
    const char* path;
    const char* normal;
  } cases[] = {
      {"/a/b/../c", "/a/c"}, {"/a/./b", "/a/b"}, {"//a//b", "/a/b"},     {"/a/b/", "/a/b/"},         {"/a/..", "/"},
      {"/a/.", "/a/"},       {"/..", "/"},       {"/a/b/../../..", "/"}, {"/no/such/../x", "/no/x"},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::LexicallyNormalPath(c.path), c.normal) << c.path;
}

}  // namespace
