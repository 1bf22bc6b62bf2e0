#include "platform/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/clock.h"
#include "platform/directory.h"

extern char** environ;

namespace platform {

namespace {

constexpr int WaitStepMs = 100;

struct Destination {
  bool command = false;
  std::string text;  // the command line, or the absolute file name
};

struct Job {
  bool open = false;
  int fd = -1;         // the command's standard input, or the file
  int captureFd = -1;  // the command's output and error text
  pid_t pid = -1;
  bool sigpipeWasBlocked = false;
  off_t fileSizeBefore = -1;  // a regular file's size when the job began; -1 otherwise
};

Destination destination;
PrinterWaitHook waitHook = nullptr;
Job job;

PrinterResult Failure(std::string reason) {
  PrinterResult r;
  r.ok = false;
  r.reason = std::move(reason);
  return r;
}

PrinterResult GaveUp() {
  PrinterResult r = Failure("printing was given up");
  r.gaveUp = true;
  return r;
}

// Of what the command writes only the start is ever shown; the rest is cut
// off as it comes, so that a command that writes without end (one that
// echoes forever) cannot fill the memory the capture lives in. The command
// goes on writing past the cut, into a hole that takes no memory.
constexpr off_t CaptureKeptBytes = off_t{64} * 1024;
constexpr off_t CaptureCutAbove = off_t{1024} * 1024;

void TrimCapture() {
  struct stat st {};
  if (job.captureFd >= 0 && fstat(job.captureFd, &st) == 0 && st.st_size > CaptureCutAbove)
    while (ftruncate(job.captureFd, CaptureKeptBytes) < 0 && errno == EINTR) {
    }
}

// True while the hook lets the wait go on.
bool KeepWaiting(int waitedMs) {
  TrimCapture();
  return waitHook ? waitHook(waitedMs) : true;
}

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::string_view rest = path;
  while (true) {
    const auto colon = rest.find(':');
    std::string dir(rest.substr(0, colon));
    if (dir.empty()) dir.assign(1, '.');
    const std::string candidate = dir.append(1, '/').append(program);
    struct stat st {};
    if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0) return true;
    if (colon == std::string_view::npos) return false;
    rest.remove_prefix(colon + 1);
  }
}

std::string AbsoluteName(const std::string& name) {
  std::string expanded = ExpandHome(name);
  if (!expanded.empty() && expanded[0] == '/') return expanded;
  char cwd[PATH_MAX];
  if (!getcwd(cwd, sizeof cwd)) return expanded;
  return std::string(cwd) + "/" + expanded;
}

// SIGPIPE would end the program when a command stops reading; while a job is
// open it is held back and its write fails with EPIPE instead.
void HoldSigpipe() {
  sigset_t set, old;
  sigemptyset(&set);
  sigaddset(&set, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &set, &old);
  job.sigpipeWasBlocked = sigismember(&old, SIGPIPE) == 1;
}

void ReleaseSigpipe() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGPIPE);
  timespec zero{0, 0};
  while (sigtimedwait(&set, nullptr, &zero) == SIGPIPE) {
  }
  if (!job.sigpipeWasBlocked) pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

// "/bin/sh: 1: lpx: not found" says only "lpx: not found": the shell's name
// and line number say nothing to the user and take room on the message line.
std::string WithoutShellPrefix(const std::string& line) {
  for (const char* shell : {"/bin/sh: ", "sh: "}) {
    if (line.rfind(shell, 0) != 0) continue;
    size_t p = std::strlen(shell);
    size_t q = p;
    while (q < line.size() && line[q] >= '0' && line[q] <= '9') ++q;
    if (q > p && line.compare(q, 2, ": ") == 0) p = q + 2;
    return line.substr(p);
  }
  return line;
}

// The first line of what the command wrote, for the not-ready message.
std::string CapturedLine() {
  if (job.captureFd < 0) return {};
  std::string text;
  char buf[4096];
  lseek(job.captureFd, 0, SEEK_SET);
  ssize_t n;
  while (text.size() < 8192 && (n = read(job.captureFd, buf, sizeof buf)) > 0) text.append(buf, n);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
    if (!line.empty()) {
      for (char& c : line)
        if (static_cast<unsigned char>(c) < 32) c = ' ';
      return WithoutShellPrefix(line);
    }
    start = end + 1;
  }
  return {};
}

void CloseFds() {
  if (job.fd >= 0) close(job.fd);
  if (job.captureFd >= 0) close(job.captureFd);
  job.fd = job.captureFd = -1;
}

// Stops the command and whatever it started (its own process group, as it
// leads its own session): asked first, then forced.
void StopCommand() {
  if (job.pid <= 0) return;
  kill(-job.pid, SIGTERM);
  int status;
  for (int i = 0; i < 20; ++i) {
    if (waitpid(job.pid, &status, WNOHANG) == job.pid) {
      job.pid = -1;
      return;
    }
    SleepMs(25);
  }
  kill(-job.pid, SIGKILL);
  while (waitpid(job.pid, &status, 0) < 0 && errno == EINTR) {
  }
  job.pid = -1;
}

void EndJob() {
  if (job.fd >= 0) close(job.fd);
  job.fd = -1;
  StopCommand();
  CloseFds();
  if (job.open && destination.command) ReleaseSigpipe();
  job.open = false;
}

PrinterResult StartCommand() {
  if (destination.text.empty()) return Failure("no print command is given after the |");
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0)
    return Failure(std::string("cannot start the print command: ") + std::strerror(errno));
  const int capture = memfd_create("kelvane-printer", MFD_CLOEXEC);
  if (capture < 0) {
    const int err = errno;
    close(pipeFds[0]);
    close(pipeFds[1]);
    return Failure(std::string("cannot start the print command: ") + std::strerror(err));
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[0], 0);
  posix_spawn_file_actions_adddup2(&actions, capture, 1);
  posix_spawn_file_actions_adddup2(&actions, capture, 2);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setsigmask(&attr, &none);
  // Its own session: the command cannot reach the terminal the program draws on.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSID);
  std::string command = destination.text;
  char sh[] = "/bin/sh", dashC[] = "-c";
  char* argv[] = {sh, dashC, command.data(), nullptr};
  pid_t pid = -1;
  const int err = posix_spawn(&pid, "/bin/sh", &actions, &attr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  close(pipeFds[0]);
  if (err != 0) {
    close(pipeFds[1]);
    close(capture);
    return Failure(std::string("cannot start the print command: ") + std::strerror(err));
  }
  fcntl(pipeFds[1], F_SETFL, fcntl(pipeFds[1], F_GETFL) | O_NONBLOCK);
  job.fd = pipeFds[1];
  job.captureFd = capture;
  job.pid = pid;
  HoldSigpipe();
  job.open = true;
  return {};
}

// Waits for the command to end; its exit status decides the job.
PrinterResult FinishCommand() {
  int status = 0;
  int waited = 0;
  for (;;) {
    const pid_t r = waitpid(job.pid, &status, WNOHANG);
    if (r == job.pid) break;
    if (r < 0 && errno != EINTR) {
      job.pid = -1;
      return Failure(std::string("lost the print command: ") + std::strerror(errno));
    }
    // Short sleeps first: most commands end at once.
    const int step = waited < 50 ? 5 : WaitStepMs;
    SleepMs(step);
    waited += step;
    TrimCapture();
    if (waited >= WaitStepMs && !KeepWaiting(waited)) return GaveUp();
  }
  job.pid = -1;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
  std::string reason = CapturedLine();
  if (reason.empty()) {
    if (WIFEXITED(status))
      reason = "print command exit status " + std::to_string(WEXITSTATUS(status));
    else
      reason = "print command stopped by signal " + std::to_string(WTERMSIG(status));
  }
  return Failure(reason);
}

// Writes all of data to the job, waiting with the hook while a command's pipe
// is full.
PrinterResult WriteOut(const char* data, size_t size) {
  int waited = 0;
  while (size > 0) {
    const ssize_t n = write(job.fd, data, size);
    if (n >= 0) {
      data += n;
      size -= static_cast<size_t>(n);
      waited = 0;
      TrimCapture();
      continue;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      pollfd p{job.fd, POLLOUT, 0};
      if (poll(&p, 1, WaitStepMs) == 0) {
        waited += WaitStepMs;
        if (!KeepWaiting(waited)) return GaveUp();
      }
      continue;
    }
    const int err = errno;
    if (destination.command && err == EPIPE) {
      // The command stopped reading: its own ending says why.
      close(job.fd);
      job.fd = -1;
      PrinterResult r = FinishCommand();
      if (r.ok) r = Failure("the print command did not take all the text");
      return r;
    }
    return Failure(destination.text + ": " + std::strerror(err));
  }
  return {};
}

}  // namespace

void SetPrinterDestination(const std::string& value) {
  if (job.open) EndJob();
  destination = Destination{};
  if (!value.empty() && value[0] == '|') {
    destination.command = true;
    size_t start = 1;
    while (start < value.size() && (value[start] == ' ' || value[start] == '\t')) ++start;
    destination.text = value.substr(start);
  } else if (!value.empty()) {
    destination.text = AbsoluteName(value);
  } else if (OnPath("lp")) {
    destination.command = true;
    destination.text = "lp";
  } else {
    destination.text = AbsoluteName("LPT1.TXT");
  }
}

void PrinterStartUp() {
  const char* value = std::getenv("KELVANE_PRINTER");
  SetPrinterDestination(value ? value : "");
  waitHook = nullptr;
}

std::string PrinterDestination() { return destination.text; }
bool PrinterIsCommand() { return destination.command; }
void SetPrinterWaitHook(PrinterWaitHook hook) { waitHook = hook; }
bool PrintJobOpen() { return job.open; }

PrinterResult OpenPrintJob() {
  if (job.open) EndJob();
  if (destination.command) return StartCommand();
  // Non-blocking, so that a device or a pipe that takes nothing (a FIFO with no
  // reader) is waited on through the hook instead of blocking for good.
  const int fd = open(destination.text.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) return Failure(destination.text + ": " + std::strerror(errno));
  job.fd = fd;
  job.open = true;
  struct stat st {};
  job.fileSizeBefore = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? st.st_size : -1;
  return {};
}

PrinterResult WritePrintJob(const char* text, size_t size) {
  if (!job.open || job.fd < 0) return Failure("no print job is open");
  PrinterResult r = WriteOut(text, size);
  if (!r.ok) {
    // A job that failed part way (a full disk) is taken back out of the file,
    // so that a retry appends the whole job once.
    if (job.fd >= 0 && job.fileSizeBefore >= 0) {
      while (ftruncate(job.fd, job.fileSizeBefore) < 0 && errno == EINTR) {
      }
    }
    EndJob();
  }
  return r;
}

PrinterResult ClosePrintJob() {
  if (!job.open) return Failure("no print job is open");
  PrinterResult r;
  const int fd = job.fd;
  job.fd = -1;
  if (fd >= 0 && close(fd) != 0 && !destination.command) r = Failure(destination.text + ": " + std::strerror(errno));
  if (destination.command && job.pid > 0) r = FinishCommand();
  EndJob();
  return r;
}

void CancelPrintJob() {
  if (job.open) EndJob();
}

}  // namespace platform
