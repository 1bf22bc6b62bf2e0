/*
 * Runs numbered jobs on threads, in one call that returns when all have ended or through a lasting
 * crew. In the crew, Hand queues a slot, a Serve loop takes it and runs the work, and WaitDone
 * sleeps until the slot's done flag is set. One mutex guards queue, flags and stopping.
 */
#include "platform/parallel.h"

#include <algorithm>
#include <thread>
#include <vector>

namespace platform {

namespace {
constexpr size_t MostWorkers = 8;
}  // namespace

size_t ParallelWorkers() {
  const size_t cores = std::thread::hardware_concurrency();
  // hardware_concurrency may give 0 for an unknown count, which becomes 1; 16 cores give 8.
  return std::clamp<size_t>(cores, 1, MostWorkers);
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

// The flags start true, so WaitDone returns at once for a slot never handed or one that Hand
// worked itself.
WorkerCrew::WorkerCrew(size_t count, size_t slots, std::function<void(size_t)> job)
    : work(std::move(job)), done(slots, true) {
  try {
    threads.reserve(count);
    for (size_t i = 0; i < count; ++i) threads.emplace_back(&WorkerCrew::Serve, this);
  } catch (const std::system_error&) {
    // With no thread to be had the work is done in Hand, on the calling one.
  }
}

WorkerCrew::~WorkerCrew() {
  {
    std::lock_guard<std::mutex> hold(lock);
    // Set under the lock, or a thread between its test and its sleep could miss the wake-up.
    stopping = true;
  }
  handed.notify_all();
  for (auto& t : threads) t.join();
}

void WorkerCrew::Hand(size_t slot) {
  if (threads.empty()) {
    work(slot);
    return;
  }
  {
    std::lock_guard<std::mutex> hold(lock);
    done[slot] = false;
    waiting.push(slot);
  }
  handed.notify_one();
}

void WorkerCrew::WaitDone(size_t slot) {
  std::unique_lock<std::mutex> hold(lock);
  finished.wait(hold, [&] { return done[slot]; });
}

void WorkerCrew::Serve() {
  std::unique_lock<std::mutex> hold(lock);
  for (;;) {
    handed.wait(hold, [&] { return stopping || !waiting.empty(); });
    if (stopping) return;
    const size_t slot = waiting.front();
    waiting.pop();
    hold.unlock();
    // Unlocked, so that other slots can be handed, begun and finished meanwhile.
    work(slot);
    hold.lock();
    done[slot] = true;
    finished.notify_all();
  }
}

}  // namespace platform
