// Work spread over the processor's cores, for a long command whose pieces
// share nothing but what they only read.
#pragma once
#include <cstddef>
#include <functional>

namespace platform {

// The number of threads worth running at once (1 on a single core).
size_t ParallelWorkers();

// Runs job(0) .. job(count - 1), each once, on up to ParallelWorkers()
// threads (the calling one among them), and returns when all have ended.
// A job must not reach the screen, the keyboard or the card store.
void RunInParallel(size_t count, const std::function<void(size_t)>& job);

}  // namespace platform
