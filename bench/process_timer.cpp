#include "process_timer.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

extern char** environ;

namespace bench {

double NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

ChildArguments::ChildArguments(const ProcessRun& run) : args(run.argv) {
  const auto named = [](const std::string& entry, const std::string& name) {
    return entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 && entry[name.size()] == '=';
  };
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    bool dropped = false;
    for (const auto& extra : run.env) dropped = dropped || named(entry, extra.substr(0, extra.find('=')));
    for (const auto& name : run.unset) dropped = dropped || named(entry, name);
    if (!dropped) env.push_back(entry);
  }
  for (const auto& extra : run.env) env.push_back(extra);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
}

void TakeUsage(ProcessResult& result, int status, const rusage& usage, double start, double end) {
  result.ms = end - start;
  result.peakMb = static_cast<double>(usage.ru_maxrss) * 1024 / 1e6;
  result.userMs = static_cast<double>(usage.ru_utime.tv_sec) * 1e3 + static_cast<double>(usage.ru_utime.tv_usec) / 1e3;
  result.systemMs =
      static_cast<double>(usage.ru_stime.tv_sec) * 1e3 + static_cast<double>(usage.ru_stime.tv_usec) / 1e3;
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

ProcessResult RunTimed(const ProcessRun& run) {
  ProcessResult result;
  // Everything the child needs is made before the clock starts.
  ChildArguments child(run);
  const std::string out = run.stdoutPath.empty() ? "/dev/null" : run.stdoutPath;
  const std::string err = run.stderrPath.empty() ? "/dev/null" : run.stderrPath;

  const double start = NowMs();
  const pid_t pid = fork();
  if (pid < 0) {
    result.problem = std::string("cannot fork: ") + std::strerror(errno);
    return result;
  }
  if (pid == 0) {
    if (!run.directory.empty() && chdir(run.directory.c_str()) != 0) _exit(126);
    const int in = open("/dev/null", O_RDONLY);
    const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || o < 0 || e < 0) _exit(126);
    dup2(in, 0);
    dup2(o, 1);
    dup2(e, 2);
    execvpe(child.argv[0], child.argv.data(), child.envp.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  TakeUsage(result, status, usage, start, NowMs());
  return result;
}

}  // namespace bench
