// The system's file calls as the program makes them: a signal that arrives
// while a call waits does not make the call fail.
#include "platform/files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <vector>

#include "child_process.h"

namespace {

std::atomic<int> alarms{0};

// SIGALRM every 5 ms, with a handler that does not restart the calls it interrupts.
class InterruptingSignals {
 public:
  InterruptingSignals() {
    struct sigaction sa {};
    sa.sa_handler = [](int) { alarms.fetch_add(1); };
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;
    sigaction(SIGALRM, &sa, &old_);
    const itimerval every{{0, 5000}, {0, 5000}};
    setitimer(ITIMER_REAL, &every, nullptr);
  }
  ~InterruptingSignals() {
    const itimerval off{};
    setitimer(ITIMER_REAL, &off, nullptr);
    sigaction(SIGALRM, &old_, nullptr);
  }

 private:
  struct sigaction old_ {};
};

TEST(FileCalls, ASignalWhileACallWaitsDoesNotFailIt) {
  int toParent[2], toChild[2];
  ASSERT_EQ(pipe(toParent), 0);
  ASSERT_EQ(pipe(toChild), 0);
  // The pipe to the child is filled, so that the next write must wait for it.
  fcntl(toChild[1], F_SETFL, O_NONBLOCK);
  const std::vector<char> block(4096, 'c');
  while (write(toChild[1], block.data(), block.size()) > 0) {
  }
  fcntl(toChild[1], F_SETFL, 0);

  const pid_t child = StartChild([&] {
    close(toChild[1]);
    close(toParent[0]);
    usleep(150 * 1000);
    if (write(toParent[1], "x", 1) != 1) return 2;
    usleep(150 * 1000);
    char buf[4096];
    while (read(toChild[0], buf, sizeof buf) > 0) {
    }
    return 0;
  });
  ASSERT_GT(child, 0);
  close(toChild[0]);
  close(toParent[1]);
  alarms = 0;
  {
    InterruptingSignals signals;
    char got = 0;
    EXPECT_EQ(platform::ReadSome(toParent[0], &got, 1), 1) << "the read failed: errno " << errno;
    EXPECT_EQ(got, 'x');
    EXPECT_EQ(platform::WriteSome(toChild[1], "y", 1), 1) << "the write failed: errno " << errno;
  }
  EXPECT_GT(alarms.load(), 10) << "no signal came while the calls waited";
  close(toChild[1]);
  close(toParent[0]);
  EXPECT_EQ(WaitChild(child), 0);
}

}  // namespace
