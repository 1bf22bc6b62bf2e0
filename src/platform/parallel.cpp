#include "platform/parallel.h"

#include <algorithm>
#include <thread>
#include <vector>

namespace platform {

namespace {
constexpr size_t MostWorkers = 8;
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

void WorkerCrew::NoMoreSlots() {
  {
    std::lock_guard<std::mutex> hold(lock);
    closing = true;
  }
  handed.notify_all();
}

void WorkerCrew::WaitDone(size_t slot) {
  std::unique_lock<std::mutex> hold(lock);
  finished.wait(hold, [&] { return done[slot]; });
}

void WorkerCrew::Serve() {
  std::unique_lock<std::mutex> hold(lock);
  for (;;) {
    handed.wait(hold, [&] { return stopping || closing || !waiting.empty(); });
    if (stopping || waiting.empty()) return;
    const size_t slot = waiting.front();
    waiting.pop();
    hold.unlock();
    work(slot);
    hold.lock();
    done[slot] = true;
    finished.notify_all();
  }
}

}  // namespace platform
