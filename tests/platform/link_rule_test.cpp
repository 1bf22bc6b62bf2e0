// The rule for following symbolic links: in a sticky directory that everyone
// may write, only a link of the follower's own or of the directory's owner is
// followed; elsewhere every link is, and a link to nothing never is.
#include "platform/link_rule.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "another_user.h"
#include "headless_test.h"

namespace fs = std::filesystem;

namespace {

class LinkRuleTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    fs::create_directory("files");
    WriteFileBytes(tempDir / "files" / "target", "target");
  }

  // A directory of the given mode, owned by owner.
  fs::path Directory(const std::string& name, mode_t mode, uid_t owner) {
    const fs::path dir = tempDir / name;
    fs::create_directory(dir);
    EXPECT_EQ(::chmod(dir.c_str(), mode), 0);
    if (owner != geteuid()) {
      EXPECT_EQ(::chown(dir.c_str(), owner, owner), 0);
    }
    return dir;
  }

  // A link to target at path, owned by owner.
  static void Link(const fs::path& target, const fs::path& path, uid_t owner) {
    fs::create_symlink(target, path);
    if (owner != geteuid()) {
      EXPECT_EQ(::lchown(path.c_str(), owner, owner), 0);
    }
  }

  std::string Target() const { return (tempDir / "files" / "target").string(); }
};

// Links and directories of another user's can only be made by root.
#define NEEDS_ROOT() \
  if (geteuid() != 0) GTEST_SKIP() << "making a link owned by another user needs root"

const std::string NotFollowed = " is a link owned by another user in a shared directory, and is not followed";

TEST_F(LinkRuleTest, ALinkIsFollowedOnlyWhereTheKernelsRuleForSharedDirectoriesAllows) {
  NEEDS_ROOT();
  const uid_t me = geteuid(), other = AnotherUserId();
  struct Case {
    const char* what;
    mode_t mode;     // of the directory that holds the link
    uid_t dirOwner;  // of that directory
    uid_t linkOwner;
    bool followed;
  };
  const Case cases[] = {
      {"another user's link in a shared directory", 01777, me, other, false},
      {"one's own link in a shared directory", 01777, me, me, true},
      {"the shared directory's owner's link", 01777, other, other, true},
      {"another user's link in a directory everyone may write, not sticky", 0777, me, other, true},
      {"another user's link in a sticky directory only its owner may write", 01755, me, other, true},
      {"another user's link in one's own directory", 0755, me, other, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = Directory("dir" + std::to_string(n++), c.mode, c.dirOwner);
    Link(Target(), dir / "link", c.linkOwner);
    const platform::LinkWalk walk = platform::FollowLinksByRule((dir / "link").string());
    if (c.followed) {
      EXPECT_EQ(walk.refusal, "");
      EXPECT_EQ(walk.path, Target());
      EXPECT_TRUE(walk.followedAll);
    } else {
      EXPECT_EQ(walk.refusal, (dir / "link").string() + NotFollowed);
    }
    // The name given as a relative path, through the link's directory, means the same.
    const platform::LinkWalk relative = platform::FollowLinksByRule(dir.filename().string() + "/./link");
    EXPECT_EQ(relative.refusal, walk.refusal);
  }
}

TEST_F(LinkRuleTest, EveryLinkOfAPathIsHeldToTheRuleAndTheRefusalNamesTheOneRefused) {
  NEEDS_ROOT();
  const uid_t me = geteuid(), other = AnotherUserId();
  const fs::path shared = Directory("shared", 01777, me);
  const fs::path mine = Directory("mine", 0755, me);
  // A directory reached through another user's link in the shared directory.
  Link(tempDir / "files", shared / "dir", other);
  // One's own link that leads on to another user's link there.
  Link(shared / "planted", mine / "chain", me);
  Link(Target(), shared / "planted", other);
  // One's own links, one of them through "..", that are followed.
  Link("../files/target", mine / "up", me);
  Link(tempDir / "files", shared / "owndir", me);

  EXPECT_EQ(platform::FollowLinksByRule((shared / "dir" / "target").string()).refusal,
            (shared / "dir").string() + NotFollowed);
  EXPECT_EQ(platform::FollowLinksByRule((mine / "chain").string()).refusal,
            (shared / "planted").string() + NotFollowed);
  EXPECT_EQ(platform::FollowLinksByRule((mine / "up").string()).path, Target());
  // A name that does not exist yet, in a directory reached through one's own link.
  const platform::LinkWalk fresh = platform::FollowLinksByRule((shared / "owndir" / "new.csv").string());
  EXPECT_EQ(fresh.refusal, "");
  EXPECT_EQ(fresh.path, (tempDir / "files" / "new.csv").string());
}

TEST_F(LinkRuleTest, ALinkToNothingIsRefusedAndNothingIsMadeThroughIt) {
  Link(tempDir / "files" / "gone", "dangling", geteuid());
  const std::string link = (tempDir / "dangling").string();
  const std::string refusal =
      link + " is a link to " + (tempDir / "files" / "gone").string() + ", which does not exist";
  EXPECT_EQ(platform::FollowLinksByRule("dangling").refusal, refusal);
  std::string why;
  EXPECT_EQ(platform::OpenByLinkRule("dangling", platform::FileMode::CreateReadWrite, why), -1);
  EXPECT_EQ(errno, EACCES);
  EXPECT_EQ(why, refusal);
  EXPECT_FALSE(fs::exists(tempDir / "files" / "gone"));
  // A new name of one's own is no link: it is made.
  const int fd = platform::OpenByLinkRule("fresh.VQD", platform::FileMode::CreateReadWrite, why);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(why, "");
  if (fd >= 0) platform::CloseFile(fd);
  EXPECT_TRUE(fs::is_regular_file("fresh.VQD"));
}

TEST_F(LinkRuleTest, TheSystemsOwnLinksAreLeftToTheSystem) {
  // /dev/stdout leads to /proc/self/fd/1, which has no path of its own.
  const platform::LinkWalk walk = platform::FollowLinksByRule("/dev/stdout");
  EXPECT_EQ(walk.refusal, "");
  EXPECT_FALSE(walk.followedAll);
  std::string why;
  const int fd = platform::OpenByLinkRule("/dev/null", platform::FileMode::WriteStream, why);
  EXPECT_GE(fd, 0) << why;
  if (fd >= 0) platform::CloseFile(fd);
}

}  // namespace
