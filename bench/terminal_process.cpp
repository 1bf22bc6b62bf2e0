#include "terminal_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "terminfo_keys.h"

namespace bench {

namespace {

struct KeyName {
  const char* name;
  const char* bytes;       // what every terminal sends, or
  const char* capability;  // the terminfo key whose sequence it is
};

constexpr KeyName KeyNames[] = {
    {"Enter", "\r", nullptr},    {"Space", " ", nullptr},    {"Esc", "\x1b", nullptr},   {"Tab", "\t", nullptr},
    {"BS", "\x7f", nullptr},     {"Up", nullptr, "kcuu1"},   {"Down", nullptr, "kcud1"}, {"Left", nullptr, "kcub1"},
    {"Right", nullptr, "kcuf1"}, {"Home", nullptr, "khome"}, {"End", nullptr, "kend"},   {"PgUp", nullptr, "kpp"},
    {"PgDn", nullptr, "knp"},    {"Ins", nullptr, "kich1"},  {"Del", nullptr, "kdch1"},
};

// "kf1" .. "kf12" for "F1" .. "F12"; "" for any other name.
std::string FunctionKeyCapability(const std::string& key) {
  if (key.size() < 2 || key.size() > 3 || key[0] != 'F') return {};
  for (size_t i = 1; i < key.size(); ++i)
    if (key[i] < '0' || key[i] > '9') return {};
  const int n = std::stoi(key.substr(1));
  return n >= 1 && n <= 12 && key[1] != '0' ? "kf" + key.substr(1) : std::string();
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Names that the headless console reads as keys and a terminal cannot be
// sent here (Shift-Tab, the Ctrl arrows, mouse events): refused, rather than
// typed as their letters.
bool LooksLikeKeyName(const std::string& key) {
  return key.size() > 2 && key[1] == '-' && (key[0] == 'A' || key[0] == 'C' || key[0] == 'S' || key[0] == 'M');
}

}  // namespace

bool KeyBytes(const std::vector<std::string>& keys, const std::string& term, std::string& bytes, std::string& problem) {
  bytes.clear();
  for (const std::string& key : keys) {
    const KeyName* named = nullptr;
    for (const KeyName& k : KeyNames)
      if (key == k.name) named = &k;
    const std::string function = FunctionKeyCapability(key);
    if (named && named->bytes) {
      bytes += named->bytes;
    } else if (named || !function.empty()) {
      const std::string sequence = TerminfoString(term, named ? named->capability : function.c_str());
      if (sequence.empty()) {
        problem = "the terminal " + term + " has no sequence for " + key;
        return false;
      }
      bytes += sequence;
    } else if (key.size() == 3 && key[1] == '-' && IsLetter(key[2]) && (key[0] == 'A' || key[0] == 'C')) {
      // Alt with a letter as Esc and the letter, as terminals send it; Ctrl with one as its control code.
      if (key[0] == 'A')
        bytes += std::string("\x1b") + key[2];
      else
        bytes += static_cast<char>((key[2] & 0x1f));
    } else if (LooksLikeKeyName(key)) {
      problem = "no terminal sequence is known here for the key " + key;
      return false;
    } else {
      bytes += key;
    }
  }
  return true;
}

std::string DrawnText(const std::string& drawn, size_t most) {
  std::string text;
  for (size_t i = 0; i < drawn.size(); ++i) {
    const auto c = static_cast<unsigned char>(drawn[i]);
    if (c == 0x1b) {
      // A control sequence: ESC [ ... final byte, ESC ] ... BEL or ST, or ESC and one byte.
      if (i + 1 < drawn.size() && drawn[i + 1] == '[') {
        i += 2;
        while (i < drawn.size() && !(drawn[i] >= '@' && drawn[i] <= '~')) ++i;
      } else if (i + 1 < drawn.size() && drawn[i + 1] == ']') {
        while (i < drawn.size() && drawn[i] != '\a' && !(drawn[i] == '\\' && drawn[i - 1] == 0x1b)) ++i;
      } else {
        ++i;
      }
      if (!text.empty() && text.back() != ' ') text += ' ';
    } else if (c == '\r' || c == '\n') {
      if (!text.empty() && text.back() != ' ') text += ' ';
    } else if (c >= 0x20) {
      text += static_cast<char>(c);
    }
  }
  return text.size() > most ? text.substr(text.size() - most) : text;
}

ProcessResult RunInTerminal(const TerminalRun& run) {
  ProcessResult result;
  std::string keys;
  if (!KeyBytes(run.keys, run.term, keys, result.problem)) return result;
  // Everything the child needs is made before the clock starts.
  ProcessRun process = run.process;
  process.env.push_back("TERM=" + run.term);
  ChildArguments child(process);
  winsize size{static_cast<unsigned short>(run.rows), static_cast<unsigned short>(run.columns), 0, 0};
  std::string drawn;
  drawn.reserve(1 << 20);
  char buffer[1 << 16];

  const double start = NowMs();
  int terminal = -1;
  const pid_t pid = forkpty(&terminal, nullptr, nullptr, &size);
  if (pid < 0) {
    result.problem = std::string("cannot open a pseudo-terminal: ") + std::strerror(errno);
    return result;
  }
  if (pid == 0) {
    if (!process.directory.empty() && chdir(process.directory.c_str()) != 0) _exit(126);
    execvpe(child.argv[0], child.argv.data(), child.envp.data());
    _exit(127);
  }
  // The keys go once the terminal no longer edits lines: typed before, they
  // would be echoed and a carriage return would arrive as a line feed.
  bool typed = false;
  size_t keysSent = 0;
  for (;;) {
    if (NowMs() - start > run.timeoutMs) {
      kill(pid, SIGKILL);
      result.problem = "it did not end within " + std::to_string(static_cast<int>(run.timeoutMs / 1000)) +
                       " s of its start; what it drew last: " + DrawnText(drawn);
      break;
    }
    if (!typed) {
      termios mode{};
      if (tcgetattr(terminal, &mode) == 0 && !(mode.c_lflag & ICANON)) typed = true;
    }
    if (typed && keysSent < keys.size()) {
      const ssize_t n = write(terminal, keys.data() + keysSent, keys.size() - keysSent);
      if (n > 0) keysSent += static_cast<size_t>(n);
    }
    pollfd p{terminal, POLLIN, 0};
    const int ready = poll(&p, 1, typed && keysSent == keys.size() ? 200 : 1);
    if (ready > 0) {
      const ssize_t n = read(terminal, buffer, sizeof buffer);
      if (n > 0) {
        drawn.append(buffer, static_cast<size_t>(n));
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      break;  // the program's end of the terminal is closed: it has ended
    }
  }
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  TakeUsage(result, status, usage, start, NowMs());
  close(terminal);
  if (!result.problem.empty()) result.ok = false;
  if (!run.screenPath.empty()) std::ofstream(run.screenPath, std::ios::binary) << drawn;
  return result;
}

}  // namespace bench
