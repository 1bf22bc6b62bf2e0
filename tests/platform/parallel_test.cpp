// Work spread over threads: every job runs once, and a crew's slots come back
// in the order the calling thread waits for them, with what their work made.
#include "platform/parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

TEST(Parallel, EveryJobRunsOnce) {
  for (size_t count : {size_t{0}, size_t{1}, size_t{3}, size_t{40}}) {
    std::vector<std::atomic<int>> runs(count);
    platform::RunInParallel(count, [&](size_t i) { ++runs[i]; });
    for (size_t i = 0; i < count; ++i) EXPECT_EQ(runs[i].load(), 1) << count << " jobs, job " << i;
  }
}

// A ring of slots handed round many times, as a long command uses it: each
// slot's result is the one of the item last handed in it, the last few too,
// handed just before the crew is told no more will come.
TEST(WorkerCrew, SlotsHandedRoundARingGiveEachItemsResultInOrder) {
  constexpr size_t Slots = 5, Items = 1000;
  std::vector<size_t> input(Slots), output(Slots);
  std::vector<size_t> seen;
  {
    platform::WorkerCrew crew(3, Slots, [&](size_t slot) { output[slot] = input[slot] * input[slot]; });
    size_t handed = 0;
    for (size_t done = 0; done < Items; ++done) {
      for (; handed < Items && handed - done < Slots; ++handed) {
        input[handed % Slots] = handed;
        crew.Hand(handed % Slots);
        if (handed + 1 == Items) crew.NoMoreSlots();
      }
      crew.WaitDone(done % Slots);
      seen.push_back(output[done % Slots]);
    }
  }
  ASSERT_EQ(seen.size(), Items);
  for (size_t i = 0; i < Items; ++i) ASSERT_EQ(seen[i], i * i) << i;
}

// Ended with work handed and not waited for (a command given up part way):
// the work under way ends, the rest is dropped, and nothing runs afterwards.
TEST(WorkerCrew, EndingWithWorkStillHandedJoinsWithoutRunningItLater) {
  std::atomic<int> running{0}, ran{0};
  {
    platform::WorkerCrew crew(2, 50, [&](size_t) {
      ++running;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      ++ran;
      --running;
    });
    for (size_t slot = 0; slot < 50; ++slot) crew.Hand(slot);
  }
  const int after = ran.load();
  EXPECT_EQ(running.load(), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(ran.load(), after);
}

// Work that waits for the slot handed before it (as printing waits for the
// count of the batch before): ended early, the crew has begun no slot before
// all those handed earlier, so none waits for one that was dropped, and the
// slots done are the first ones handed.
TEST(WorkerCrew, EndedEarlyItHasBegunNoSlotBeforeThoseHandedEarlier) {
  constexpr size_t Slots = 40;
  for (int round = 0; round < 20; ++round) {
    std::vector<std::atomic<bool>> finished(Slots);
    {
      platform::WorkerCrew crew(4, Slots, [&](size_t slot) {
        while (slot > 0 && !finished[slot - 1]) std::this_thread::yield();
        finished[slot] = true;
      });
      for (size_t slot = 0; slot < Slots; ++slot) crew.Hand(slot);
    }
    for (size_t slot = 1; slot < Slots; ++slot)
      ASSERT_TRUE(!finished[slot] || finished[slot - 1]) << "round " << round << ", slot " << slot;
  }
}

}  // namespace
