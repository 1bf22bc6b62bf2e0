#include "tmux_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "file_bytes.h"

namespace e2e {

namespace {

// Steady clock, so a change of the system time moves no deadline; only differences between two
// readings mean anything.
int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// In single quotes the shell leaves everything alone but the quote itself, which is closed,
// escaped and reopened: it's becomes 'it'\''s'. An empty string becomes '' and so remains an
// argument.
std::string ShellQuote(const std::string& s) {
  std::string q = "'";
  for (char c : s) {
    if (c == '\'')
      q += "'\\''";
    else
      q += c;
  }
  return q + "'";
}

// Splits UTF-8 text into its characters.
std::vector<std::string> Utf8Cells(const std::string& line) {
  std::vector<std::string> cells;
  for (size_t i = 0; i < line.size();) {
    const unsigned char c = static_cast<unsigned char>(line[i]);
    // The lead byte tells the length: 0xC3 >> 5 is 6, so "ä" (C3 A4) is one cell of two bytes. A
    // stray continuation byte counts as one cell, which keeps the loop moving.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    n = std::min(n, line.size() - i);
    cells.push_back(line.substr(i, n));
    i += n;
  }
  return cells;
}

}  // namespace

std::string KelvaneBinary() { return KELVANE_BINARY; }

// argv[0] is the program, looked up in PATH, so argv must not be empty. Both outputs are polled
// together, so a program filling one pipe is not held up while the other is read.
ProcessResult RunProgram(const std::vector<std::string>& argv, const std::string& input, int timeoutMs) {
  int inPipe[2], outPipe[2], errPipe[2];
  if (pipe(inPipe) != 0 || pipe(outPipe) != 0 || pipe(errPipe) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    dup2(inPipe[0], 0);
    dup2(outPipe[1], 1);
    dup2(errPipe[1], 2);
    // The child must not keep inPipe[1]: holding the write end of its own input, it would never
    // see that input end.
    for (int fd : {inPipe[0], inPipe[1], outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) close(fd);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    // Reached only when execvp fails. _exit skips the exit handlers and stdio buffers copied from
    // the test process; 127 is the shell's code for a command not found.
    _exit(127);
  }
  // With a write end still open here, the reads below would never see the end of the output.
  close(inPipe[0]);
  close(outPipe[1]);
  close(errPipe[1]);
  if (!input.empty()) {
    // A child that ends without reading then makes write fail instead of killing the test process.
    // The setting is process-wide and stays after the call.
    signal(SIGPIPE, SIG_IGN);
    [[maybe_unused]] ssize_t w = write(inPipe[1], input.data(), input.size());
  }
  close(inPipe[1]);
  ProcessResult result;
  const int64_t deadline = NowMs() + timeoutMs;
  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  int open = 2;
  while (open > 0) {
    const int64_t left = deadline - NowMs();
    if (left <= 0) {
      kill(pid, SIGKILL);
      break;
    }
    // Zero (time is up) and an error such as an interrupting signal both go back to the top, where
    // the time left is worked out anew.
    if (poll(fds, 2, static_cast<int>(left)) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      // A closed pipe with nothing left in it may report POLLHUP alone; the read then returns 0
      // and ends that stream.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      char buf[4096];
      const ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n <= 0) {
        close(fds[i].fd);
        // poll passes over negative descriptors, so the finished stream drops out while the other
        // is still read.
        fds[i].fd = -1;
        --open;
      } else {
        (i == 0 ? result.out : result.err).append(buf, static_cast<size_t>(n));
      }
    }
  }
  for (auto& f : fds)
    if (f.fd >= 0) close(f.fd);
  int status = 0;
  waitpid(pid, &status, 0);
  // An exit code of 3 stays 3; the SIGKILL at the deadline (signal 9) gives 137.
  result.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

// mkdtemp fills in the X's of pattern in place. The pid and the counter keep the sockets of
// parallel test processes, and of several sessions in one process, apart.
TmuxSession::TmuxSession() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kelvane-e2e-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  dir_ = pattern;
  static int sessions = 0;
  socket_ = "kelvane-e2e-" + std::to_string(getpid()) + "-" + std::to_string(++sessions);
}

TmuxSession::~TmuxSession() {
  if (started_) {
    // The program first, so that it ends by its signal and not by a hang-up.
    std::error_code ec;
    // Once kelvane.code exists the program has ended and its pid may belong to another process, so
    // no signal is sent.
    if (std::filesystem::exists(dir_ / "kelvane.pid", ec) && !std::filesystem::exists(dir_ / "kelvane.code", ec)) {
      const int pid = std::atoi(ReadFileBytes(dir_ / "kelvane.pid").c_str());
      // An empty pid file reads as 0, and kill with 0 would hit the test's own process group.
      if (pid > 0) kill(pid, SIGKILL);
    }
    Tmux({"kill-server"});
    if (!socketPath_.empty()) std::filesystem::remove(socketPath_, ec);
  }
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

// Each call is a new tmux client with a limit of 10 seconds. A failure shows only in status, so
// callers that pass none just get whatever was printed.
std::string TmuxSession::Tmux(const std::vector<std::string>& args, int* status) {
  std::vector<std::string> argv = {"env", "-u", "TMUX", "LC_ALL=C.UTF-8", "tmux", "-u", "-L", socket_};
  argv.insert(argv.end(), args.begin(), args.end());
  const ProcessResult r = RunProgram(argv, {}, 10000);
  if (status) *status = r.code;
  return r.out;
}

void TmuxSession::Start(const std::vector<std::string>& args, const Options& options) {
  // The script records the program's pid, its exit code and the terminal's
  // modes after it; the pane stays on screen after it ends.
  std::ostringstream script;
  script << "cd " << ShellQuote(dir_.string()) << " || exit 99\n"
         << "unset NO_COLOR ESCDELAY KELVANE_PRINTER LPDEST PRINTER CUPS_SERVER CUPS_SERVERROOT\n"
         << "export LANG=C.UTF-8 LC_ALL=C.UTF-8\n";
  for (const auto& e : options.env) {
    const auto eq = e.find('=');
    script << "export " << e.substr(0, eq) << "=" << ShellQuote(e.substr(eq + 1)) << "\n";
  }
  // The limit is the program's own: the script still writes its files after it.
  const std::string limit =
      options.fileSizeLimitKb > 0 ? "ulimit -f " + std::to_string(options.fileSizeLimitKb * 2) + "; " : "";
  script << "sh -c 'echo $$ > kelvane.pid; " << limit << "exec \"$@\"' kelvane " << ShellQuote(KelvaneBinary());
  for (const auto& a : args) script << " " << ShellQuote(a);
  script << "\ncode=$?\n"
         << "stty -a > kelvane.stty 2>&1\n"
         << "echo $code > kelvane.code.part && mv kelvane.code.part kelvane.code\n"
         << "exec sleep 600\n";  // keeps the pane as the program left it
  std::ofstream(dir_ / "run.sh") << script.str();
  std::ofstream(dir_ / "tmux.conf") << "set -g escape-time 10\n"
                                       "set -g status off\n"
                                       "set -g default-terminal tmux-256color\n"
                                       "set -g history-limit 100\n";
  int status = 0;
  Tmux({"-f", (dir_ / "tmux.conf").string(), "new-session", "-d", "-s", "kelvane", "-x", std::to_string(options.cols),
        "-y", std::to_string(options.rows), "sh " + ShellQuote((dir_ / "run.sh").string())},
       &status);
  if (status != 0) throw std::runtime_error("tmux new-session failed");
  started_ = true;
  socketPath_ = Tmux({"display-message", "-p", "#{socket_path}"});
  while (!socketPath_.empty() && socketPath_.back() == '\n') socketPath_.pop_back();
}

std::string TmuxSession::Capture(bool attributes) {
  std::vector<std::string> args = {"capture-pane", "-p", "-N", "-t", "kelvane"};
  if (attributes) args.push_back("-e");
  return Tmux(args);
}

std::vector<std::string> TmuxSession::Lines() {
  std::vector<std::string> lines;
  std::istringstream in(Capture());
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string TmuxSession::TextAt(int x, int y, int count) {
  const auto lines = Lines();
  if (y < 1 || y > static_cast<int>(lines.size())) return {};
  auto cells = Utf8Cells(lines[static_cast<size_t>(y - 1)]);
  std::string text;
  for (int i = x; i < x + count; ++i)
    text += i >= 1 && i <= static_cast<int>(cells.size()) ? cells[static_cast<size_t>(i - 1)] : " ";
  return text;
}

bool TmuxSession::WaitForText(const std::string& text, int timeoutMs) {
  const int64_t deadline = NowMs() + timeoutMs;
  do {
    if (Capture().find(text) != std::string::npos) return true;
    Sleep(30);
  } while (NowMs() < deadline);
  return false;
}

// A text that has not appeared yet counts as gone, so wait for it to appear first.
bool TmuxSession::WaitForTextGone(const std::string& text, int timeoutMs) {
  const int64_t deadline = NowMs() + timeoutMs;
  do {
    if (Capture().find(text) == std::string::npos) return true;
    Sleep(30);
  } while (NowMs() < deadline);
  return false;
}

// Each change starts the quiet time again. At the timeout the latest screen is returned with no
// sign that it was still changing.
std::string TmuxSession::WaitForQuiet(int quietMs, int timeoutMs) {
  const int64_t deadline = NowMs() + timeoutMs;
  std::string last = Capture();
  int64_t since = NowMs();
  while (NowMs() < deadline) {
    Sleep(30);
    std::string now = Capture();
    if (now != last) {
      last = std::move(now);
      since = NowMs();
    } else if (NowMs() - since >= quietMs) {
      break;
    }
  }
  return last;
}

void TmuxSession::SendKeys(std::initializer_list<std::string> keys) {
  std::vector<std::string> args = {"send-keys", "-t", "kelvane"};
  args.insert(args.end(), keys.begin(), keys.end());
  Tmux(args);
}

// With -l tmux looks up no key names: "Enter" is typed as five letters.
void TmuxSession::SendText(const std::string& text) { Tmux({"send-keys", "-t", "kelvane", "-l", text}); }

std::optional<int> TmuxSession::WaitForExit(int timeoutMs) {
  const int64_t deadline = NowMs() + timeoutMs;
  do {
    std::error_code ec;
    if (std::filesystem::exists(dir_ / "kelvane.code", ec))
      return std::atoi(ReadFileBytes(dir_ / "kelvane.code").c_str());
    Sleep(20);
  } while (NowMs() < deadline);
  return std::nullopt;
}

// The shell creates the file before echo fills it; an empty one reads as 0 and the wait goes on.
// Check for -1 before passing the result to kill, where it means every process.
int TmuxSession::Pid(int timeoutMs) {
  const int64_t deadline = NowMs() + timeoutMs;
  do {
    const int pid = std::atoi(ReadFileBytes(dir_ / "kelvane.pid").c_str());
    if (pid > 0) return pid;
    Sleep(20);
  } while (NowMs() < deadline);
  return -1;
}

// Complete once WaitForExit has returned a code, since the script writes this file first.
std::string TmuxSession::TerminalModesAfterExit() { return ReadFileBytes(dir_ / "kelvane.stty"); }

void TmuxSession::Resize(int cols, int rows) {
  Tmux({"resize-window", "-t", "kelvane", "-x", std::to_string(cols), "-y", std::to_string(rows)});
}

std::string TmuxSession::PaneFormat(const std::string& format) {
  std::string out = Tmux({"display-message", "-p", "-t", "kelvane", format});
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

}  // namespace e2e
