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
