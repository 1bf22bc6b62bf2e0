// The seam above the console: presenting before waits and at most about
// every 30 ms in bulk loops, merged bells, and pending signals.
#include "platform/console.h"

#include "headless_test.h"
#include "platform/clock.h"

namespace {

class ConsoleSeam : public HeadlessTest {};

int hookRuns = 0;
void CountHook(platform::KeyWait) { ++hookRuns; }

TEST_F(ConsoleSeam, BellsCloserThan100MsRingOnce) {
  platform::Bell();
  platform::Bell();
  platform::Bell();
  EXPECT_EQ(console.bells, 1);
  platform::SleepMs(120);
  platform::Bell();
  EXPECT_EQ(console.bells, 2);
}

TEST_F(ConsoleSeam, BulkLoopsPresentAtMostEvery30Ms) {
  platform::PresentNow();
  EXPECT_EQ(console.presents, 1);
  for (int i = 0; i < 1000; ++i) platform::PresentThrottled();
  EXPECT_LE(console.presents, 2);
  platform::SleepMs(40);
  platform::PresentThrottled();
  EXPECT_GE(console.presents, 2);
}

TEST_F(ConsoleSeam, KeyWaitsRunTheHookFirst) {
  hookRuns = 0;
  platform::SetBeforeKeyWaitHook(CountHook);
  Type({"a"});
  EXPECT_EQ(platform::ReadBiosKey().ch, 'a');
  EXPECT_FALSE(platform::WaitForKey(10));
  EXPECT_EQ(hookRuns, 2);
}

TEST_F(ConsoleSeam, APendingSignalEndsTheProgramWith128PlusIt) {
  for (auto act : {+[] { platform::ReadBiosKey(); }, +[] { platform::PresentThrottled(); },
                   +[] { platform::KeyPressed(); }, +[] { platform::WaitForKey(10); }}) {
    platform::RaisePendingSignal(1);
    EXPECT_EQ(ExpectProgramEnd(act), 129);
    EXPECT_EQ(platform::PendingSignal(), 0);
  }
}

}  // namespace
