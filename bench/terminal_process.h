// Runs a program in a pseudo-terminal of its own, as a user's terminal would:
// the benchmark holds the terminal's other end, types the keys once the
// program has put the terminal into its own mode (so that none is taken by
// the line editing of a fresh terminal), reads everything the program draws
// and waits for it to end. Timed as RunTimed times a process: from just
// before the fork to the return of wait4, on the same clock.
#pragma once
#include <string>
#include <vector>

#include "process_timer.h"

namespace bench {

struct TerminalRun {
  ProcessRun process;             // its standard output and error are the terminal
  std::vector<std::string> keys;  // key names ("Enter", "Down", "PgUp", ...) or text, typed at once
  std::string term = "xterm-256color";
  int rows = 25, columns = 80;
  double timeoutMs = 120000;  // then the program is killed and the run fails
  std::string screenPath;     // everything it drew goes here afterwards ("" nowhere)
};

// The bytes the terminal sends for the keys, from its terminfo entry; false
// (and why) for a key name it has no sequence for.
bool KeyBytes(const std::vector<std::string>& keys, const std::string& term, std::string& bytes, std::string& problem);

ProcessResult RunInTerminal(const TerminalRun& run);

// The text of what a program drew, its control sequences left out: enough to
// see where a run that went wrong stopped.
std::string DrawnText(const std::string& drawn, size_t most = 2000);

}  // namespace bench
