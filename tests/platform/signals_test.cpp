// The signal handlers, in a child process on a pseudo-terminal: an ending
// signal wakes the key wait, which gives the terminal back and ends with
// 128 + the signal; a crash gives the terminal back and dies of its signal.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/console.h"
#include "platform/program_end.h"
#include "platform/terminal.h"

namespace {

struct ChildRun {
  int status = 0;
  std::string output;  // what the child wrote to its terminal
  bool finished = false;
};

// Runs body in a child whose terminal is a new pseudo-terminal; sends sig to
// it after delayMs (delayMs 0: nothing; sig 0: the terminal is closed
// instead); gives up after a few seconds.
template <class Body>
ChildRun RunOnTerminal(Body body, int sig, int delayMs) {
  winsize size{};
  size.ws_col = 80;
  size.ws_row = 25;
  int master = -1, slave = -1;
  ChildRun run;
  if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) return run;
  const pid_t pid = fork();
  if (pid < 0) return run;  // a kill of -1 would reach every process
  if (pid == 0) {
    close(master);
    setenv("LC_ALL", "C.UTF-8", 1);
    FILE* in = fdopen(slave, "r");
    FILE* out = fdopen(dup(slave), "w");
    std::string error;
    auto console = platform::OpenTerminalOn(in, out, "xterm-256color", {}, error);
    if (!console) _exit(90);
    platform::InstallConsole(console.get());
    platform::InstallSignalHandlers();
    int code = 91;
    try {
      body(*console);
    } catch (const platform::ProgramEnd& end) {
      code = end.code;
    }
    console->Restore();
    std::fflush(out);
    _exit(code);
  }
  close(slave);
  const auto start = std::chrono::steady_clock::now();
  bool signalled = delayMs == 0;
  for (;;) {
    pollfd p{master, POLLIN, 0};
    if (master < 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } else if (poll(&p, 1, 20) > 0) {
      char buf[4096];
      const ssize_t n = read(master, buf, sizeof buf);
      if (n > 0) run.output.append(buf, static_cast<size_t>(n));
    }
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    if (!signalled && ms >= delayMs) {
      if (sig != 0) {
        kill(pid, sig);
      } else {
        close(master);
        master = -1;
      }
      signalled = true;
    }
    if (waitpid(pid, &run.status, WNOHANG) == pid) {
      run.finished = true;
      // What the program wrote last may still wait in the terminal: read it all.
      for (pollfd q{master, POLLIN, 0}; master >= 0 && poll(&q, 1, 100) > 0;) {
        char buf[4096];
        const ssize_t n = read(master, buf, sizeof buf);
        if (n <= 0) break;
        run.output.append(buf, static_cast<size_t>(n));
      }
      break;
    }
    if (ms > 5000) {
      kill(pid, SIGKILL);
      waitpid(pid, &run.status, 0);
      break;
    }
  }
  if (master >= 0) close(master);
  return run;
}

const char* kLeaveAlternateScreen = "\x1b[?1049l";

TEST(Signals, EndingSignalsWakeTheKeyWaitAndEndWith128PlusTheSignal) {
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
    const auto run = RunOnTerminal([](platform::Console&) { platform::ReadBiosKey(); }, sig, 300);
    ASSERT_TRUE(run.finished) << "signal " << sig << " did not end the key wait";
    ASSERT_TRUE(WIFEXITED(run.status)) << sig;
    EXPECT_EQ(WEXITSTATUS(run.status), 128 + sig);
    EXPECT_NE(run.output.find(kLeaveAlternateScreen), std::string::npos) << sig;
  }
}

TEST(Signals, ALostTerminalEndsTheKeyWaitAsAHangUp) {
  const auto run = RunOnTerminal([](platform::Console&) { platform::ReadBiosKey(); }, 0, 300);
  ASSERT_TRUE(run.finished) << "the key wait went on without a terminal";
  ASSERT_TRUE(WIFEXITED(run.status));
  EXPECT_EQ(WEXITSTATUS(run.status), 128 + SIGHUP);
}

TEST(Signals, ACrashGivesTheTerminalBackAndDiesOfItsSignal) {
  for (int sig : {SIGSEGV, SIGABRT, SIGFPE}) {
    const auto run = RunOnTerminal(
        [sig](platform::Console& console) {
          console.Present();
          raise(sig);
        },
        0, 0);
    ASSERT_TRUE(run.finished) << sig;
    ASSERT_TRUE(WIFSIGNALED(run.status)) << sig;
    EXPECT_EQ(WTERMSIG(run.status), sig);
    EXPECT_NE(run.output.find(kLeaveAlternateScreen), std::string::npos) << sig;
  }
}

}  // namespace
