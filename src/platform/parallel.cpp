#include "platform/parallel.h"

#include <algorithm>
#include <functional>
#include <thread>
#include <vector>

namespace platform {

namespace {
constexpr size_t MostWorkers = 8;

// Waits a little, without giving up the core, for an atomic to leave a
// value: a crew's slots follow each other by tens of microseconds, so that
// a thread which sleeps at once is woken (a system call on each side) for
// nearly every one. True when it left in time.
template <class T>
bool SpinUntilChanged(const std::atomic<T>& value, T old) {
  for (int i = 0; i < 2000; ++i) {
    if (value.load(std::memory_order_acquire) != old) return true;
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  }
  return false;
}
}  // namespace

size_t ParallelWorkers() {
  // The system is asked once: it reads a file of its own to tell.
  static const size_t workers = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, MostWorkers);
  return workers;
}

void RunInParallel(size_t count, const std::function<void(size_t)>& job) {
  if (count == 0) return;
  std::vector<std::thread> threads;
  try {
    threads.reserve(count - 1);
    for (size_t i = 1; i < count; ++i) threads.emplace_back(job, i);
  } catch (const std::system_error&) {
    // No thread to be had: the rest run here, in turn.
    for (size_t i = threads.size() + 1; i < count; ++i) job(i);
  }
  job(0);
  for (auto& t : threads) t.join();
}

}  // namespace platform

namespace platform {

WorkerTeam::WorkerTeam(size_t size) {
  try {
    for (size_t i = 1; i < size; ++i) threads.emplace_back(&WorkerTeam::Serve, this);
  } catch (const std::system_error&) {
    // Fewer threads: the steps go on with those there are.
  }
}

WorkerTeam::~WorkerTeam() {
  {
    std::lock_guard<std::mutex> hold(lock);
    stopping = true;
  }
  started.notify_all();
  for (auto& t : threads) t.join();
}

void WorkerTeam::Begin(size_t jobs, const std::function<void(size_t)>& work) {
  {
    std::lock_guard<std::mutex> hold(lock);
    job = &work;
    count = jobs;
    next = 0;
    busy = threads.size();
    ++step;
  }
  started.notify_all();
}

void WorkerTeam::TakeJobs() {
  for (size_t k; (k = next++) < count;) (*job)(k);
}

void WorkerTeam::Finish() {
  std::unique_lock<std::mutex> hold(lock);
  ended.wait(hold, [&] { return busy == 0; });
  job = nullptr;
}

void WorkerTeam::Run(size_t jobs, const std::function<void(size_t)>& work) {
  if (stopping) {
    for (size_t k = 0; k < jobs; ++k) work(k);
    return;
  }
  Begin(jobs, work);
  TakeJobs();
  Finish();
}

void WorkerTeam::Dismiss() {
  {
    std::lock_guard<std::mutex> hold(lock);
    stopping = true;
  }
  started.notify_all();
}

void WorkerTeam::Serve() {
  uint64_t seen = 0;
  std::unique_lock<std::mutex> hold(lock);
  for (;;) {
    started.wait(hold, [&] { return stopping || step != seen; });
    if (stopping) return;
    seen = step;
    hold.unlock();
    TakeJobs();
    hold.lock();
    if (--busy == 0) ended.notify_all();
  }
}

WorkerCrew::WorkerCrew(size_t count, size_t slotCount, std::function<void(size_t)> job)
    : work(std::move(job)),
      slots(slotCount),
      done(new std::atomic<uint8_t>[slotCount]),
      order(new std::atomic<size_t>[slotCount]) {
  for (size_t s = 0; s < slots; ++s) done[s].store(1, std::memory_order_relaxed);
  try {
    threads.reserve(count);
    for (size_t i = 0; i < count; ++i) threads.emplace_back(&WorkerCrew::Serve, this);
  } catch (const std::system_error&) {
    // Fewer threads, or none: with none the work is done in Hand, on the calling one.
  }
}

WorkerCrew::~WorkerCrew() {
  stopping = true;
  WakeAll();
  for (auto& t : threads) t.join();
}

void WorkerCrew::WakeAll() {
  ++calls;
  calls.notify_all();
}

void WorkerCrew::Hand(size_t slot) {
  if (threads.empty()) {
    work(slot);
    return;
  }
  done[slot].store(0, std::memory_order_relaxed);
  const uint64_t n = handed.load(std::memory_order_relaxed);
  order[n % slots].store(slot, std::memory_order_relaxed);
  handed.store(n + 1, std::memory_order_release);
  ++calls;
  calls.notify_one();
}

void WorkerCrew::NoMoreSlots() {
  closing = true;
  WakeAll();
}

void WorkerCrew::WaitDone(size_t slot) {
  if (SpinUntilChanged<uint8_t>(done[slot], 0)) return;
  while (done[slot].load(std::memory_order_acquire) == 0) done[slot].wait(0, std::memory_order_acquire);
}

void WorkerCrew::Serve() {
  for (;;) {
    const uint32_t seen = calls.load();
    if (stopping) return;
    uint64_t next = begun.load();
    if (next < handed.load(std::memory_order_acquire)) {
      // The place of hand `next` is written again only by hand next + slots,
      // which waits for this slot to be done: it still holds this hand's
      // slot once the hand is taken.
      const size_t slot = order[next % slots].load(std::memory_order_relaxed);
      if (!begun.compare_exchange_weak(next, next + 1)) continue;
      work(slot);
      done[slot].store(1, std::memory_order_release);
      done[slot].notify_all();
      continue;
    }
    // The last slot is handed before the crew is closed: once closed, the
    // hands as they now stand are all there are.
    if (closing && begun.load() == handed.load(std::memory_order_acquire)) return;
    // A hand or the end after `seen` was read changes calls: no wake is missed.
    if (!SpinUntilChanged(calls, seen)) calls.wait(seen);
  }
}

}  // namespace platform
