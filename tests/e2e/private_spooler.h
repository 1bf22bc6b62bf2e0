// A print spooler of the test's own: a CUPS scheduler (cupsd) with its
// configuration, spool, state, logs and socket in a temporary directory. It
// listens on that socket only, never on a port, and the clients reach it
// through the environment of ClientEnv(), so that no system-wide spooler or
// user setting takes part.
//
//   PrivateSpooler spooler;
//   std::string why;
//   if (!spooler.Start(why)) GTEST_SKIP() << why;
//   spooler.AddQueue("desk");                     // a raw queue printing to a file
//   ... run "lp -d desk" with spooler.ClientEnv() ...
//   ASSERT_TRUE(spooler.WaitUntilDone("desk"));
//   EXPECT_EQ(spooler.Printed("desk"), "...");
//
// A queue's device is a plain file written through CUPS's parallel-port
// backend, which copies each job unchanged from the start of the file: so
// ClearPrinted() before each job that is checked. (A raw queue on a "file:"
// device runs no process at all and writes nothing.)
//
// The scheduler is stopped and its directory removed when the object goes,
// and it ends by itself if the test process dies.
#pragma once
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tmux_session.h"

namespace e2e {

class PrivateSpooler {
 public:
  PrivateSpooler();
  ~PrivateSpooler();
  PrivateSpooler(const PrivateSpooler&) = delete;
  PrivateSpooler& operator=(const PrivateSpooler&) = delete;

  // Starts the scheduler and waits until it answers; false, with the reason,
  // when it cannot run here.
  bool Start(std::string& why);

  // "NAME=value" settings that send CUPS clients to this scheduler alone.
  std::vector<std::string> ClientEnv() const;

  // Runs a CUPS client program (lpadmin, cupsreject, lpstat, lp ...) on this
  // scheduler.
  ProcessResult Client(const std::vector<std::string>& argv, const std::string& input = {});

  // Adds a raw queue, accepting and enabled, whose device is a file; true
  // when the scheduler took it (otherwise the reason is in Log()).
  bool AddQueue(const std::string& name);
  // The scheduler's default destination.
  bool SetDefault(const std::string& name);

  // Waits until the queue holds no job that has not ended.
  bool WaitUntilDone(const std::string& queue, int timeoutMs = 10000);
  // What the queue's device has received, and making it empty.
  std::string Printed(const std::string& queue) const;
  void ClearPrinted(const std::string& queue);

  // The scheduler's own log and output, for failure messages.
  std::string Log() const;

 private:
  std::filesystem::path DeviceFile(const std::string& queue) const;
  void Stop();

  std::filesystem::path dir_;
  pid_t pid_ = -1;
};

}  // namespace e2e
