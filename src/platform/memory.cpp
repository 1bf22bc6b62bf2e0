#include "platform/memory.h"

#include <unistd.h>

namespace platform {

int64_t AvailableMemoryBytes() {
  const long pages = sysconf(_SC_AVPHYS_PAGES);
  const long size = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || size <= 0) return 0;
  return int64_t{pages} * int64_t{size};
}

}  // namespace platform
