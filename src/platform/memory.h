// The memory the system has free, for the message of a request it refused.
#pragma once
#include <cstdint>

namespace platform {

// The bytes of memory free now (the system's count of available pages), or 0
// when the system does not say.
int64_t AvailableMemoryBytes();

}  // namespace platform
