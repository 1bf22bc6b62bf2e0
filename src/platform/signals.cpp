// The process's signal handlers: the ending signals only set the pending
// flag that the key wait and the bulk loops act on; a crash gives the
// terminal back and dies of its signal as it would have.
#include <csignal>

#include "platform/console.h"
#include "platform/terminal.h"

namespace platform {

namespace {

void OnEndingSignal(int sig) { RaisePendingSignal(sig); }

void OnCrashSignal(int sig) {
  EmergencyRestoreTerminal();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

// The crash handler runs on a stack of its own, so that it still gives the
// terminal back when the program's stack has run out.
void UseCrashStack() {
  static char stack[64 * 1024];
  stack_t alt{};
  alt.ss_sp = stack;
  alt.ss_size = sizeof stack;
  sigaltstack(&alt, nullptr);
}

void Install(int sig, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;  // no SA_RESTART: a blocked read returns at once
  sigaction(sig, &action, nullptr);
}

}  // namespace

void InstallSignalHandlers() {
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) Install(sig, OnEndingSignal, 0);
  UseCrashStack();
  for (int sig : {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL})
    Install(sig, OnCrashSignal, SA_RESETHAND | SA_NODEFER | SA_ONSTACK);
  // A print command that exits early makes a write fail instead of killing the program.
  std::signal(SIGPIPE, SIG_IGN);
  // A file-size limit makes the write fail (EFBIG), which ends the program with
  // its runtime error line, instead of killing it with the terminal left raw.
  std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace platform
