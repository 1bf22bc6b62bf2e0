#include "another_user.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include "child_process.h"

namespace {

constexpr int SwitchFailed = 126;

bool BecomeAnotherUser() {
  const uid_t id = AnotherUserId();
  return setgroups(0, nullptr) == 0 && setgid(id) == 0 && setuid(id) == 0 && geteuid() == id;
}

}  // namespace

uid_t AnotherUserId() {
  static const uid_t id = [] {
    for (uid_t candidate = 61000; candidate < 65000; ++candidate)
      if (!getpwuid(candidate) && !getgrgid(candidate)) return candidate;
    return uid_t{65000};
  }();
  return id;
}

std::string AnotherUserMissing() {
  if (geteuid() != 0) return "acting as another user needs root, which a child process switches to an unused user id";
  static const bool canSwitch = WaitChild(StartChild([] { return BecomeAnotherUser() ? 0 : SwitchFailed; })) == 0;
  if (!canSwitch) return "this system does not let a child process switch to another user id";
  return {};
}

pid_t StartAsAnotherUser(const std::function<int()>& body) {
  return StartChild([&] { return BecomeAnotherUser() ? body() : SwitchFailed; });
}

int RunAsAnotherUser(const std::function<int()>& body) { return WaitChild(StartAsAnotherUser(body)); }
