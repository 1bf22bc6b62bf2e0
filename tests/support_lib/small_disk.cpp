#include "small_disk.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

constexpr const char* FillerName = "filler.bin";

}  // namespace

SmallDisk::SmallDisk(const std::filesystem::path& at, const std::string& size) : dir(at) {
  std::filesystem::create_directories(dir);
  if (unshare(CLONE_NEWNS) != 0)
    problem = std::string("no mount namespace of its own: ") + std::strerror(errno);
  else if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    problem = std::string("the mounts cannot be made private: ") + std::strerror(errno);
  else if (mount("tmpfs", dir.c_str(), "tmpfs", 0, ("size=" + size).c_str()) != 0)
    problem = std::string("no tmpfs can be mounted: ") + std::strerror(errno);
  else
    std::filesystem::current_path(dir);
}

SmallDisk::~SmallDisk() {
  if (!problem.empty()) return;
  std::error_code ec;
  std::filesystem::current_path(dir.parent_path(), ec);
  umount(dir.c_str());
}

void SmallDisk::Fill() {
  const int fd = open((dir / FillerName).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return;
  // Large writes first, then ever smaller ones, until not one byte more fits.
  const std::vector<char> zeros(64 * 1024, 0);
  for (size_t chunk = zeros.size(); chunk > 0; chunk /= 2)
    while (write(fd, zeros.data(), chunk) == static_cast<ssize_t>(chunk)) {
    }
  close(fd);
}

void SmallDisk::MakeRoom() {
  std::error_code ec;
  std::filesystem::remove(dir / FillerName, ec);
}
