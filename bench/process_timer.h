// Runs a program as a whole process and measures it from outside: the wall
// time from just before the fork to the return of wait4, on the monotonic
// clock, and the process's peak resident memory from wait4's rusage.
#pragma once
#include <string>
#include <vector>

namespace bench {

struct ProcessRun {
  std::vector<std::string> argv;  // argv[0] is looked up on the PATH
  std::string directory;          // the program's current directory ("" keeps ours)
  std::vector<std::string> env;   // "NAME=value" added to (or replacing in) our environment
  std::string stdoutPath;         // standard output goes here ("" is /dev/null)
  std::string stderrPath;         // standard error goes here ("" is /dev/null)
};

struct ProcessResult {
  bool ok = false;   // started and exited with status 0
  int status = -1;   // exit status, or 128 + the signal
  double ms = 0;
  double peakMb = 0;  // maximum resident set size, in MB (10^6 bytes)
  double userMs = 0, systemMs = 0;  // processor time in the program and in the kernel for it
};

ProcessResult RunTimed(const ProcessRun& run);

// Monotonic milliseconds, the clock every side is timed with.
double NowMs();

}  // namespace bench
