// Runs a program as a whole process and measures it from outside: the wall
// time from just before the fork to the return of wait4, on the monotonic
// clock, and the process's peak resident memory and processor time from
// wait4's rusage. (terminal_process.h runs one in a pseudo-terminal, measured
// the same way.)
#pragma once
#include <sys/resource.h>

#include <string>
#include <vector>

namespace bench {

struct ProcessRun {
  std::vector<std::string> argv;   // argv[0] is looked up on the PATH
  std::string directory;           // the program's current directory ("" keeps ours)
  std::vector<std::string> env;    // "NAME=value" added to (or replacing in) our environment
  std::vector<std::string> unset;  // names taken out of it
  std::string stdoutPath;          // standard output goes here ("" is /dev/null)
  std::string stderrPath;          // standard error goes here ("" is /dev/null)
};

struct ProcessResult {
  bool ok = false;  // started and exited with status 0
  int status = -1;  // exit status, or 128 + the signal
  double ms = 0;
  double peakMb = 0;                // maximum resident set size, in MB (10^6 bytes)
  double userMs = 0, systemMs = 0;  // processor time in the program and in the kernel for it
  std::string problem;              // why it did not run to its end, when it did not
  // The cores it kept busy on average: its processor time over its wall time.
  double Cores() const { return ms > 0 ? (userMs + systemMs) / ms : 0; }
};

ProcessResult RunTimed(const ProcessRun& run);

// The arguments and environment of execvpe for a run (our environment with
// run.env put in and run.unset taken out), made before the clock starts.
struct ChildArguments {
  explicit ChildArguments(const ProcessRun& run);
  ChildArguments(const ChildArguments&) = delete;
  ChildArguments& operator=(const ChildArguments&) = delete;
  std::vector<std::string> env, args;
  std::vector<char*> envp, argv;  // into env and args, each ended by a null
};

// What wait4 told of a process that ended at `end`, started at `start`.
void TakeUsage(ProcessResult& result, int status, const rusage& usage, double start, double end);

// Monotonic milliseconds, the clock every side is timed with.
double NowMs();

}  // namespace bench
