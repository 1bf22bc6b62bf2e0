#include "child_process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>

pid_t StartChild(const std::function<int()>& body) {
  // What stdio holds would be written twice, once by each process.
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) {
    ADD_FAILURE() << "no child process";
    return -1;
  }
  if (pid > 0) return pid;
  int code = ChildThrew;
  try {
    code = body();
  } catch (...) {
  }
  std::fflush(nullptr);
  // Skips the exit handlers and static destructors inherited from the parent, hence the flush by
  // hand.
  _exit(code);
}

int WaitChild(pid_t pid) {
  if (pid <= 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

void SignalChild(pid_t pid, int signal) {
  if (pid > 0) kill(pid, signal);
}

namespace {
volatile sig_atomic_t stopAsked = 0;
}  // namespace

void WatchUntilStopped(int keep) {
  for (int fd = 3; fd < 1024; ++fd)
    if (fd != keep) close(fd);
  stopAsked = 0;
  signal(SIGTERM, [](int) { stopAsked = 1; });
}

bool StopAsked() { return stopAsked != 0; }

ChildReport RunChildWithReport(const std::function<std::string()>& body) {
  ChildReport report;
  int channel[2];
  if (pipe(channel) != 0) {
    ADD_FAILURE() << "no pipe to the child";
    return report;
  }
  const pid_t pid = StartChild([&] {
    close(channel[0]);
    const std::string text = body();
    size_t sent = 0;
    while (sent < text.size()) {
      const ssize_t n = write(channel[1], text.data() + sent, text.size() - sent);
      if (n <= 0) return 2;
      sent += static_cast<size_t>(n);
    }
    return 0;
  });
  close(channel[1]);
  char buffer[4096];
  for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;)
    report.text.append(buffer, static_cast<size_t>(n));
  close(channel[0]);
  report.code = WaitChild(pid);
  return report;
}
