// The seam above the console: presenting before waits and at most about
// every 30 ms in bulk loops, merged bells, and pending signals.
#include "platform/console.h"

#include <vector>

#include "headless_test.h"
#include "platform/clock.h"

namespace {

// The tests drive the platform calls and read the effect off the fixture's console, whose counters
// tell how often the screen was presented or the bell rang. Real sleeps move time past the limits
// being tested.
class ConsoleSeam : public HeadlessTest {};

// The hook is a plain function that captures nothing, so it reports through this variable; a test
// sets it to zero before installing the hook.
int hookRuns = 0;
void CountHook(platform::KeyWait) { ++hookRuns; }

TEST_F(ConsoleSeam, BellsCloserThan100MsRingOnce) {
  platform::Bell();
  platform::Bell();
  platform::Bell();
  EXPECT_EQ(console.bells, 1);
  // 120 ms is past the 100 ms limit, so the fourth call counts as the second ring.
  platform::SleepMs(120);
  platform::Bell();
  EXPECT_EQ(console.bells, 2);
}

TEST_F(ConsoleSeam, BulkLoopsPresentAtMostEvery30Ms) {
  platform::PresentNow();
  EXPECT_EQ(console.presents, 1);
  for (int i = 0; i < 1000; ++i) platform::PresentThrottled();
  // An upper bound, not an exact count: a slow run of the loop may itself outlast 30 ms and
  // present once more.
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
  // No key is left, so this wait times out, yet it still runs the hook: one read and one wait make
  // two.
  EXPECT_FALSE(platform::WaitForKey(10));
  EXPECT_EQ(hookRuns, 2);
}

std::vector<platform::KeyWait> waits;
void RecordWait(platform::KeyWait wait) { waits.push_back(wait); }

// Keys typed ahead are read without the screen presented between them, for
// at most a frame; the hook is told which kind of read it is.
TEST_F(ConsoleSeam, KeysTypedAheadAreReadWithoutPresentingUntilAFrameIsDue) {
  using platform::KeyWait;
  platform::SetBeforeKeyWaitHook(RecordWait);
  for (bool typeAhead : {false, true}) {
    SCOPED_TRACE(typeAhead ? "typed ahead" : "one at a time");
    waits.clear();
    console.presents = 0;
    console.typeAhead = typeAhead;
    // Makes a frame due, so the first read presents even when keys are typed ahead.
    platform::SleepMs(40);
    Type({"a", "b", "c"});
    EXPECT_EQ(platform::TypedAheadKey(), nullptr) << "the screen is a frame old: it is presented first";
    EXPECT_EQ(platform::ReadBiosKey().ch, 'a');
    if (typeAhead) {
      ASSERT_NE(platform::TypedAheadKey(), nullptr);
      EXPECT_EQ(platform::TypedAheadKey()->ch, 'b') << "a key looked at is not taken";
    } else {
      EXPECT_EQ(platform::TypedAheadKey(), nullptr);
    }
    EXPECT_EQ(platform::ReadBiosKey().ch, 'b');
    // A frame is due again, so "c" is presented though it was typed ahead: reads of "a" and "c"
    // give two presents, against three one at a time.
    platform::SleepMs(40);
    EXPECT_EQ(platform::ReadBiosKey().ch, 'c');
    if (typeAhead) {
      EXPECT_EQ(waits, (std::vector<KeyWait>{KeyWait::Shown, KeyWait::TypedAhead, KeyWait::Shown}));
      EXPECT_EQ(console.presents, 2);
    } else {
      EXPECT_EQ(waits, (std::vector<KeyWait>(3, KeyWait::Shown)));
      EXPECT_EQ(console.presents, 3);
    }
  }
}

TEST_F(ConsoleSeam, APendingSignalEndsTheProgramWith128PlusIt) {
  // The unary plus turns each lambda into a function pointer; without it the four would have
  // different types and the list could not be deduced.
  for (auto act : {+[] { platform::ReadBiosKey(); }, +[] { platform::PresentThrottled(); },
                   +[] { platform::KeyPressed(); }, +[] { platform::WaitForKey(10); }}) {
    // Raised afresh for each call, since ending the program clears the pending signal; 128 + 1
    // gives 129.
    platform::RaisePendingSignal(1);
    EXPECT_EQ(ExpectProgramEnd(act), 129);
    EXPECT_EQ(platform::PendingSignal(), 0);
  }
}

}  // namespace
