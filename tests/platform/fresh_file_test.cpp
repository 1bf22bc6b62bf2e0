// Temporary files made new: never a file that is there already, another name
// when one holds the name, leftovers of killed runs cleared, and the final
// mode before the first byte.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "platform/file_replacement.h"
#include "platform/files.h"

namespace fs = std::filesystem;

namespace {

class FreshFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/kelvane-fresh-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir = pattern;
    oldMask = ::umask(022);
  }
  void TearDown() override {
    ::umask(oldMask);
    fs::remove_all(dir);
  }
  std::string Path(const std::string& name) const { return (dir / name).string(); }
  static void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
  static std::string Read(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static mode_t ModeOf(int fd) {
    struct stat st {};
    ::fstat(fd, &st);
    return st.st_mode & 07777;
  }
  fs::path dir;
  mode_t oldMask = 0;
};

TEST_F(FreshFileTest, ANameThatIsHeldIsPassedOverAndTheFileThereLeftAlone) {
  const std::string temp = Path("$$$$$$$$.$$$");
  Write(temp, "another program's");
  // Held as the program holds a file it writes.
  const int other = ::open(temp.c_str(), O_RDWR);
  ASSERT_EQ(platform::LockFile(other, true), platform::LockResult::Locked);
  std::string path = temp;
  const int fd = platform::CreateFreshFile(path, Path("missing"));
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(
      std::regex_match(path, std::regex(std::regex_replace(temp, std::regex("\\$"), "\\$") + "\\.[A-Za-z0-9]{6}")))
      << path;
  EXPECT_EQ(Read(temp), "another program's");
  struct stat st {};
  EXPECT_EQ(::fstat(fd, &st), 0);
  EXPECT_EQ(st.st_size, 0);
  ::close(fd);
  ::close(other);
}

TEST_F(FreshFileTest, LeftoversOfKilledRunsAreClearedAndTheNameTakenAgain) {
  const std::string temp = Path("$$$$$$$$.$$$");
  Write(temp, "left by a kill");
  Write(temp + ".Ab3xZ9", "left by another kill");
  Write(temp + ".notmine", "no name this program makes");
  fs::create_symlink(Path("victim"), temp + ".Qq1234");
  Write(Path("victim"), "untouched");
  std::string path = temp;
  const int fd = platform::CreateFreshFile(path, Path("missing"));
  ASSERT_GE(fd, 0);
  EXPECT_EQ(path, temp);
  EXPECT_FALSE(fs::exists(temp + ".Ab3xZ9"));
  EXPECT_FALSE(fs::is_symlink(temp + ".Qq1234"));
  EXPECT_TRUE(fs::exists(temp + ".notmine"));
  EXPECT_EQ(Read(Path("victim")), "untouched");
  EXPECT_EQ(fs::file_size(temp), 0u);
  ::close(fd);
}

// Whatever the umask, the file has the mode of the file it stands for before
// anything is written to it; a file of its own takes the umask's.
TEST_F(FreshFileTest, TheFileHasItsFinalModeFromTheStart) {
  Write(Path("CARDS.VQD"), "cards");
  for (mode_t mode : {0600, 0640, 0644, 0660}) {
    SCOPED_TRACE(mode);
    fs::permissions(Path("CARDS.VQD"), fs::perms(mode));
    ::umask(077);
    std::string path = Path("$$$$$$$$.$$$");
    const int fd = platform::CreateFreshFile(path, Path("CARDS.VQD"));
    ASSERT_GE(fd, 0);
    EXPECT_EQ(ModeOf(fd), mode);
    ::close(fd);
    fs::remove(path);
  }
  ::umask(027);
  std::string path = Path("NEW.VQD.kelvane-export");
  const int fd = platform::CreateFreshFile(path, Path("NEW.VQD"));
  ASSERT_GE(fd, 0);
  EXPECT_EQ(ModeOf(fd), 0640u);
  ::close(fd);
}

}  // namespace
