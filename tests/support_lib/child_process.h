// Child processes of a test: a body run in a forked copy of the test program,
// which the test then waits for or kills. The child never returns into the
// test framework: it ends with the body's result, or with ChildThrew when the
// body throws.
#pragma once
#include <signal.h>
#include <sys/types.h>

#include <functional>
#include <string>

constexpr int ChildThrew = 125;

// Starts body in a child process and gives its pid; the body's result is the
// child's exit code. -1, with a test failure, when no child could be made.
pid_t StartChild(const std::function<int()>& body);
// Waits for the child to end: its exit code, or 128 + the signal that ended
// it; -1 for no child.
int WaitChild(pid_t pid);
// Sends a signal to a child StartChild made; nothing for -1 or 0, which would
// reach every process or the test's own group.
void SignalChild(pid_t pid, int signal = SIGKILL);

// For a child that watches until the test ends it (SignalChild(pid,
// SIGTERM)): closes every file it inherited but keep, so that it is a
// process of its own holding none of the test's open files, and has SIGTERM
// set the mark that StopAsked reads.
void WatchUntilStopped(int keep);
bool StopAsked();

// Runs body in a child and gives back the text it returned, sent through a
// pipe, with how the child ended (as WaitChild gives it).
struct ChildReport {
  int code = -1;
  std::string text;
};
ChildReport RunChildWithReport(const std::function<std::string()>& body);
