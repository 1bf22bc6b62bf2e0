// "~" means the same home directory wherever a path is typed or given: HOME,
// else the user's password entry.
#include <pwd.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/directory.h"
#include "platform/printer.h"

namespace {

// HOME belongs to the whole process, so each test puts it back; hadHome keeps an unset HOME apart
// from one set to an empty string.
class HomeDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The text is copied because a later setenv may invalidate the pointer getenv returned.
    if (const char* h = std::getenv("HOME")) savedHome = h, hadHome = true;
  }
  void TearDown() override {
    if (hadHome)
      setenv("HOME", savedHome.c_str(), 1);
    else
      unsetenv("HOME");
    platform::PrinterStartUp();
  }
  std::string savedHome;
  bool hadHome = false;
};

TEST_F(HomeDirectoryTest, HomeIsTakenFromTheEnvironmentElseThePasswordEntry) {
  const passwd* pw = getpwuid(getuid());
  ASSERT_TRUE(pw && pw->pw_dir && *pw->pw_dir);
  const std::string entry = pw->pw_dir;
  struct Case {
    const char* home;  // nullptr: HOME unset
    std::string expected;
  };
  const Case cases[] = {
      {"/home/ann", "/home/ann"}, {"/home/ann/", "/home/ann"}, {"/", "/"}, {"", entry}, {nullptr, entry},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.home ? c.home : "(unset)");
    if (c.home)
      setenv("HOME", c.home, 1);
    else
      unsetenv("HOME");
    const std::string under = c.expected == "/" ? "" : c.expected;
    EXPECT_EQ(platform::HomeDirectory(), c.expected);
    EXPECT_EQ(platform::ExpandHome("~"), c.expected);
    EXPECT_EQ(platform::ExpandHome("~/cards.vqd"), under + "/cards.vqd");
    EXPECT_EQ(platform::ExpandHome("~ann/cards.vqd"), "~ann/cards.vqd");
    EXPECT_EQ(platform::ExpandHome("a/~/b"), "a/~/b");
    platform::SetPrinterDestination("~/printed.txt");
    EXPECT_EQ(platform::PrinterDestination(), under + "/printed.txt");
  }
}

}  // namespace
