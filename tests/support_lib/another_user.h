// Another user of the machine, for tests of what such a user can do to the
// program's files in a directory both may use: the test, as root, starts a
// child process that switches to a user id no account has. Without root a
// test cannot do that and is skipped with AnotherUserMissing's reason.
#pragma once
#include <sys/types.h>

#include <functional>
#include <string>

// The user id the other user's processes run as: one no account or group uses.
uid_t AnotherUserId();
// Empty when this process can start processes of another user; otherwise why not.
std::string AnotherUserMissing();
// Starts body in a child process running as the other user (as StartChild; an
// exit code of 126 when the switch failed).
pid_t StartAsAnotherUser(const std::function<int()>& body);
// Runs body as the other user and waits for it: its exit code (as WaitChild).
int RunAsAnotherUser(const std::function<int()>& body);
