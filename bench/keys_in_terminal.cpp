#include "keys_in_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "process_timer.h"

namespace bench {

namespace {

// A quote inside closes the string, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
// Calls can be nested, one for each shell that will parse the text.
std::string Quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// A tmux client in control mode: commands go in on its standard input, and
// each one's output comes back between %begin and %end (or %error).
class ControlClient {
 public:
  ControlClient(const std::string& socket, const std::string& session) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("pipe failed");
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 2);
      // Holding its own copy of the write end would keep the child from ever seeing the end of its
      // input.
      close(in[1]);
      close(out[0]);
      unsetenv("TMUX");
      // no-output keeps the pane's output off this pipe, and ignore-size keeps the client from
      // resizing the 80 x 25 window.
      execlp("tmux", "tmux", "-L", socket.c_str(), "-C", "attach-session", "-f", "no-output,ignore-size", "-t",
             session.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    to_ = in[1];
    from_ = out[0];
    // The attach itself answers with a block of its own: read up to a mark.
    Send("display-message -p kelvane-bench-ready");
    // Skipping every block up to the mark leaves the next one to belong to the first Command.
    for (;;) {
      bool ok = false;
      if (ReadBlock(ok).find("kelvane-bench-ready") != std::string::npos) break;
    }
  }
  ~ControlClient() {
    if (to_ >= 0) close(to_);
    if (from_ >= 0) close(from_);
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  ControlClient(const ControlClient&) = delete;
  ControlClient& operator=(const ControlClient&) = delete;

  std::string Command(const std::string& command) {
    Send(command);
    bool ok = false;
    return ReadBlock(ok);
  }
  void Send(const std::string& command) {
    const std::string line = command + "\n";
    if (write(to_, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
      throw std::runtime_error("the tmux control client went away");
  }

 private:
  // One read may bring several lines or part of one, so the rest waits in pending_. The 20 seconds
  // cover each wait for bytes, not the whole line.
  std::string ReadLine() {
    for (;;) {
      const auto nl = pending_.find('\n');
      if (nl != std::string::npos) {
        std::string line = pending_.substr(0, nl);
        pending_.erase(0, nl + 1);
        return line;
      }
      pollfd p{from_, POLLIN, 0};
      if (poll(&p, 1, 20000) <= 0) throw std::runtime_error("tmux did not answer");
      char buf[65536];
      const ssize_t n = read(from_, buf, sizeof buf);
      if (n <= 0) throw std::runtime_error("the tmux control client went away");
      pending_.append(buf, static_cast<size_t>(n));
    }
  }
  // The output of the next command; notifications between blocks are passed over.
  std::string ReadBlock(bool& ok) {
    std::string line;
    do line = ReadLine();
    while (line.rfind("%begin", 0) != 0);
    std::string body;
    for (;;) {
      line = ReadLine();
      if (line.rfind("%end", 0) == 0 || line.rfind("%error", 0) == 0) {
        ok = line.rfind("%end", 0) == 0;
        return body;
      }
      body += line;
      body += '\n';
    }
  }

  pid_t pid_ = -1;
  int to_ = -1, from_ = -1;
  std::string pending_;
};

// Gives 127 when the program cannot be executed and -1 when the fork fails, so a test for nonzero
// covers both.
int RunQuiet(const std::vector<std::string>& argv) {
  ProcessRun run;
  run.argv = argv;
  return RunTimed(run).status;
}

void SleepMs(int ms) { usleep(static_cast<useconds_t>(ms) * 1000); }

// Polls until the pane's screen holds the text; false after timeoutMs.
bool WaitForText(ControlClient& tmux, const std::string& text, int timeoutMs) {
  const double deadline = NowMs() + timeoutMs;
  while (NowMs() < deadline) {
    if (tmux.Command("capture-pane -p -t bench").find(text) != std::string::npos) return true;
    SleepMs(20);
  }
  return false;
}

// The cursor alone cannot show progress once the screen scrolls, so the history size goes with it.
// For example, 1000 PgUp keys echoed as the five characters ^[[5~ fill 5000 / 80 = 62.5 rows; 63
// rows on a 25-row screen leave 38 in the history and the cursor at column 40, row 24, both
// counted from 0.
std::string EchoState(ControlClient& tmux) {
  return tmux.Command("display-message -p -t bench '#{history_size} #{cursor_x} #{cursor_y}'");
}

}  // namespace

KeysInTerminal MeasureKeysInTerminal(const std::string& kelvane, const std::string& cardFile,
                                     const std::string& workDir, int runs, int keys) {
  KeysInTerminal result;
  if (RunQuiet({"tmux", "-V"}) != 0) {
    result.problem = "tmux was not found";
    return result;
  }
  const std::string socket = "kelvane-bench-" + std::to_string(getpid());
  const std::string conf = workDir + "/tmux.conf";
  std::ofstream(conf) << "set -g escape-time 10\nset -g status off\nset -g default-terminal tmux-256color\n"
                         "set -g history-limit 5000\n";
  const std::string dir = cardFile.substr(0, cardFile.rfind('/'));
  const std::string name = cardFile.substr(cardFile.rfind('/') + 1);
  const std::string env = "env -u NO_COLOR -u ESCDELAY -u KELVANE_PRINTER LANG=C.UTF-8 LC_ALL=C.UTF-8 ";
  const std::string kelvaneCommand = "cd " + Quoted(dir) + " && exec " + env + Quoted(kelvane) + " " + Quoted(name);
  const std::string catCommand = "stty -icanon -ixon echo echoctl; printf '\\033[H\\033[2J'; exec cat >/dev/null";
  if (RunQuiet({"env", "-u", "TMUX", "tmux", "-L", socket, "-f", conf, "new-session", "-d", "-s", "bench", "-x", "80",
                "-y", "25", "sh -c " + Quoted(catCommand)}) != 0) {
    result.problem = "tmux could not start a session";
    return result;
  }
  const std::string target = "bench";
  const std::string lastCard = std::to_string(keys) + " of ";
  try {
    ControlClient tmux(socket, target);
    // The echo first: once untimed to learn where the cursor ends, then timed.
    std::string endState;
    for (int run = -1; run < runs; ++run) {
      tmux.Command("respawn-pane -k -t bench " + Quoted("sh -c " + Quoted(catCommand)));
      tmux.Command("clear-history -t bench");
      const double ready = NowMs() + 5000;
      while (NowMs() < ready && tmux.Command("display-message -p -t bench '#{pane_current_command}'") != "cat\n")
        SleepMs(10);
      SleepMs(100);
      tmux.Command("clear-history -t bench");
      const double start = NowMs();
      tmux.Command("send-keys -t bench -N " + std::to_string(keys) + " PPage");
      if (run < 0) {
        // Until the echo has stopped changing for half a second.
        std::string last = EchoState(tmux);
        double since = NowMs();
        while (NowMs() - since < 500) {
          SleepMs(20);
          const std::string now = EchoState(tmux);
          if (now != last) {
            last = now;
            since = NowMs();
          }
        }
        endState = last;
        continue;
      }
      while (EchoState(tmux) != endState)
        if (NowMs() - start > 30000) throw std::runtime_error("the echo into cat never ended");
      result.catMs.push_back(NowMs() - start);
    }
    for (int run = 0; run < runs; ++run) {
      tmux.Command("respawn-pane -k -t bench " + Quoted("sh -c " + Quoted(kelvaneCommand)));
      if (!WaitForText(tmux, "Version", 10000)) throw std::runtime_error("Kelvane did not start");
      tmux.Command("send-keys -t bench Space");
      if (!WaitForText(tmux, "Another", 10000)) throw std::runtime_error("Kelvane's menu did not come up");
      tmux.Command("send-keys -t bench Right Enter");
      if (!WaitForText(tmux, "F10-Menu", 10000)) throw std::runtime_error("Kelvane's card screen did not come up");
      SleepMs(200);
      const double start = NowMs();
      tmux.Command("send-keys -t bench -N " + std::to_string(keys) + " PPage");
      for (;;) {
        if (tmux.Command("capture-pane -p -t bench").find(lastCard) != std::string::npos) break;
        if (NowMs() - start > 60000) throw std::runtime_error("Kelvane never showed card " + std::to_string(keys));
      }
      result.kelvaneMs.push_back(NowMs() - start);
    }
    tmux.Command("respawn-pane -k -t bench 'sleep 1'");
  } catch (const std::exception& e) {
    result.problem = e.what();
  }
  RunQuiet({"env", "-u", "TMUX", "tmux", "-L", socket, "kill-server"});
  return result;
}

}  // namespace bench
