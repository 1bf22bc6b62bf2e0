// A file viewed for reading, mapped or read in, and the pages a view gives
// back; fresh blocks of pages.
#include "platform/mapped_memory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A file of n bytes that are not all alike, removed at the end of the test.
class TestFile {
 public:
  explicit TestFile(size_t n) : bytes(n) {
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 4096);
    char name[] = "/tmp/kelvane-view-XXXXXX";
    fd = ::mkstemp(name);
    path = name;
    EXPECT_EQ(::write(fd, bytes.data(), n), static_cast<ssize_t>(n));
  }
  ~TestFile() {
    ::close(fd);
    ::unlink(path.c_str());
  }
  std::vector<uint8_t> bytes;
  std::string path;
  int fd = -1;
};

// The memory the process holds of the mapping that holds data, in kB, as the
// system counts it.
long ResidentKb(const void* data) {
  std::ifstream smaps("/proc/self/smaps");
  const auto at = reinterpret_cast<unsigned long>(data);
  std::string line;
  bool inside = false;
  while (std::getline(smaps, line)) {
    unsigned long from = 0, to = 0;
    char dash = 0;
    std::istringstream head(line);
    if (head >> std::hex >> from >> dash >> to && dash == '-') inside = from <= at && at < to;
    if (inside && line.rfind("Rss:", 0) == 0) return std::stol(line.substr(4));
  }
  return -1;
}

TEST(FileView, HoldsTheFileWhetherMappedOrReadIn) {
  TestFile file(3 * 4096 + 477);
  for (const bool refused : {false, true}) {
    platform::SetFileMappingRefused(refused);
    platform::FileView view;
    ASSERT_TRUE(view.Open(file.fd, file.bytes.size())) << refused;
    platform::SetFileMappingRefused(false);
    EXPECT_EQ(view.Mapped(), !refused);
    ASSERT_EQ(view.Size(), file.bytes.size());
    EXPECT_EQ(std::vector<uint8_t>(view.Data(), view.Data() + view.Size()), file.bytes) << refused;
    // What is given back is still there to read.
    view.Release(0, view.Size());
    EXPECT_EQ(std::vector<uint8_t>(view.Data(), view.Data() + view.Size()), file.bytes) << refused;
  }
}

TEST(FileView, GivesBackThePagesReadButNoneStillNeeded) {
  TestFile file(64 * 4096);
  platform::FileView view;
  ASSERT_TRUE(view.Open(file.fd, file.bytes.size()));
  ASSERT_TRUE(view.Mapped());
  long sum = 0;
  for (size_t i = 0; i < view.Size(); i += 512) sum += view.Data()[i];
  EXPECT_GT(sum, 0);
  ASSERT_EQ(ResidentKb(view.Data()), 256);
  // Bytes 100 to the middle of page 32: pages 1 to 31 go, page 0 and page 32
  // (partly outside) stay.
  view.Release(100, 32 * 4096 + 50);
  EXPECT_EQ(ResidentKb(view.Data()), 256 - 31 * 4);
  view.Release(0, view.Size());
  EXPECT_EQ(ResidentKb(view.Data()), 0);
}

TEST(FileView, AFileShorterThanAskedIsAnErrorWhenReadIn) {
  TestFile file(1000);
  platform::SetFileMappingRefused(true);
  platform::FileView view;
  errno = 0;
  EXPECT_FALSE(view.Open(file.fd, 2000));
  EXPECT_EQ(errno, EIO);
  EXPECT_EQ(view.Data(), nullptr);
  EXPECT_EQ(view.Size(), 0u);
  platform::SetFileMappingRefused(false);
}

// The pages of n bytes from data that the process holds.
size_t PagesHeld(const uint8_t* data, size_t n) {
  std::vector<unsigned char> held((n + 4095) / 4096);
  EXPECT_EQ(::mincore(const_cast<uint8_t*>(data), n, held.data()), 0);
  size_t count = 0;
  for (const unsigned char h : held) count += h & 1;
  return count;
}

TEST(PageBlock, TakesPagesOnlyAsTheyAreWritten) {
  platform::PageBlock block;
  ASSERT_TRUE(block.Allocate(1 << 20));
  EXPECT_EQ(PagesHeld(block.Data(), block.Size()), 0u);
  for (size_t i = 0; i < 16 * 4096; ++i) block.Data()[i] = static_cast<uint8_t>(i);
  EXPECT_EQ(PagesHeld(block.Data(), block.Size()), 16u);
  block.Free();
  EXPECT_EQ(block.Data(), nullptr);
}

}  // namespace
