// The one rule for system calls that a signal can interrupt: the call is made
// again until it does something other than fail with EINTR. Every such call
// of the platform goes through RetryInterrupted. close() is the exception:
// Linux has released the descriptor even when close reports EINTR, so it is
// never made twice (see CloseFile).
#pragma once
#include <cerrno>

namespace platform {

// Makes call() until it returns something other than a failure (a negative
// value) with errno EINTR, and returns that.
template <typename Call>
auto RetryInterrupted(Call&& call) {
  for (;;) {
    const auto result = call();
    if (!(result < 0 && errno == EINTR)) return result;
  }
}

}  // namespace platform
