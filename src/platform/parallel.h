// Work spread over the processor's cores, for a long command whose pieces
// share nothing but what they only read.
#pragma once
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <queue>
#include <thread>
#include <vector>

namespace platform {

// The number of threads worth running at once (1 on a single core).
size_t ParallelWorkers();

// Runs job(0) .. job(count - 1), each once, on up to ParallelWorkers()
// threads (the calling one among them), and returns when all have ended.
// A job must not reach the screen, the keyboard or the card store.
void RunInParallel(size_t count, const std::function<void(size_t)>& job);

// Threads that work on slots the calling thread hands them, while it goes on
// with its own work (reading what the next slots need, writing out what the
// finished ones made): a pipeline whose two ends stay on the calling thread.
// work(slot) runs on one of the threads, once for each Hand(slot); like a job
// of RunInParallel it must not reach the screen, the keyboard or the card
// store. A slot is handed again only after WaitDone(slot) returned.
// The destructor lets the work under way end, drops what was handed but not
// begun and joins the threads, so the slots may be freed after it (declare the
// crew after them).
class WorkerCrew {
 public:
  WorkerCrew(size_t threads, size_t slots, std::function<void(size_t)> work);
  ~WorkerCrew();
  WorkerCrew(const WorkerCrew&) = delete;
  WorkerCrew& operator=(const WorkerCrew&) = delete;

  void Hand(size_t slot);
  void WaitDone(size_t slot);

 private:
  void Serve();

  std::function<void(size_t)> work;
  std::mutex lock;
  std::condition_variable handed, finished;
  std::queue<size_t> waiting;  // slots handed, not yet begun
  std::vector<bool> done;      // per slot: its last work has ended
  bool stopping = false;
  std::vector<std::thread> threads;
};

}  // namespace platform
