// Work spread over the processor's cores, for a long command whose pieces
// share nothing but what they only read.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

// The number of threads worth running at once (1 on a single core).
size_t ParallelWorkers();

// Runs job(0) .. job(count - 1), each once, on up to ParallelWorkers()
// threads (the calling one among them), and returns when all have ended.
// A job must not reach the screen, the keyboard or the card store.
void RunInParallel(size_t count, const std::function<void(size_t)>& job);

// Threads kept for the steps of one long command, so that each step runs on
// every core without making threads of its own. Like those of RunInParallel,
// a job must not reach the screen, the keyboard or the card store.
class WorkerTeam {
 public:
  // As many threads as, with the calling one, make `threads` (none when no
  // thread is to be had: the calling thread then does every job itself).
  explicit WorkerTeam(size_t threads);
  ~WorkerTeam();
  WorkerTeam(const WorkerTeam&) = delete;
  WorkerTeam& operator=(const WorkerTeam&) = delete;

  // Runs job(0) .. job(count - 1), each once, on the team and the calling
  // thread, and returns when all have ended.
  void Run(size_t count, const std::function<void(size_t)>& job);
  // No step follows (or any runs on the calling thread alone): the threads
  // leave now, while the calling thread goes on with other work, and the
  // destructor finds them gone.
  void Dismiss();

 private:
  void Begin(size_t count, const std::function<void(size_t)>& job);
  void TakeJobs();
  void Finish();
  void Serve();

  std::mutex lock;
  std::condition_variable started, ended;
  const std::function<void(size_t)>* job = nullptr;  // the step under way
  size_t count = 0;
  std::atomic<size_t> next{0};  // the next job to take
  size_t busy = 0;              // threads of the team still in the step
  uint64_t step = 0;            // steps begun
  bool stopping = false;
  std::vector<std::thread> threads;
};

// Threads that work on slots the calling thread hands them, while it goes on
// with its own work (reading what the next slots need, writing out what the
// finished ones made): a pipeline whose two ends stay on the calling thread.
// work(slot) runs on one of the threads, once for each Hand(slot); like a job
// of RunInParallel it must not reach the screen, the keyboard or the card
// store. A slot is handed again only after WaitDone(slot) returned.
// The destructor lets the work under way end, drops what was handed but not
// begun and joins the threads, so the slots may be freed after it (declare the
// crew after them).
//
// The slots are begun in the order they were handed, by whichever thread is
// free first; handing a slot and finding it done take no lock, so that the
// calling thread is never held up by a worker's turn.
class WorkerCrew {
 public:
  WorkerCrew(size_t threads, size_t slots, std::function<void(size_t)> work);
  ~WorkerCrew();
  WorkerCrew(const WorkerCrew&) = delete;
  WorkerCrew& operator=(const WorkerCrew&) = delete;

  void Hand(size_t slot);
  void WaitDone(size_t slot);
  // No slot will be handed again: each thread leaves once none is left to
  // begin, rather than waiting for the destructor to wake it.
  void NoMoreSlots();

 private:
  void Serve();
  void WakeAll();

  std::function<void(size_t)> work;
  size_t slots;
  std::unique_ptr<std::atomic<uint8_t>[]> done;  // per slot: its last work has ended
  // The slots in the order they were handed, a ring of as many places as
  // there are slots: hand n is at n % slots.
  std::unique_ptr<std::atomic<size_t>[]> order;
  std::atomic<uint64_t> handed{0};  // hands so far (moved by the calling thread)
  std::atomic<uint64_t> begun{0};   // hands a thread has taken
  std::atomic<uint32_t> calls{0};   // changed at each hand and at the end, to wake the threads
  std::atomic<bool> stopping{false};
  std::atomic<bool> closing{false};  // no slot will be handed again
  std::vector<std::thread> threads;
};

}  // namespace platform
