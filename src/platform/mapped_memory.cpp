#include "platform/mapped_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/files.h"

namespace platform {

namespace {

bool mappingRefused = false;

size_t PageSize() {
  static const size_t size = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  return size;
}

}  // namespace

void SetFileMappingRefused(bool refused) { mappingRefused = refused; }

FileView::~FileView() { Close(); }

bool FileView::Open(int fd, size_t size) {
  Close();
  if (size == 0) return true;
  if (!mappingRefused) {
    void* data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (data != MAP_FAILED) {
      data_ = static_cast<uint8_t*>(data);
      size_ = size;
      mapped_ = true;
      return true;
    }
  }
  auto* copy = static_cast<uint8_t*>(std::malloc(size));
  if (!copy) {
    errno = ENOMEM;
    return false;
  }
  const int64_t got = ReadAt(fd, copy, size, 0);
  if (got < 0 || static_cast<size_t>(got) < size) {
    const int err = got < 0 ? errno : EIO;
    std::free(copy);
    errno = err;
    return false;
  }
  data_ = copy;
  size_ = size;
  return true;
}

void FileView::Close() {
  if (data_) {
    if (mapped_)
      ::munmap(data_, size_);
    else
      std::free(data_);
  }
  data_ = nullptr;
  size_ = 0;
  mapped_ = false;
}

void FileView::Release(size_t offset, size_t length) {
  if (!mapped_ || offset >= size_) return;
  const size_t page = PageSize();
  const size_t end = offset + length < size_ ? offset + length : size_;
  const size_t from = (offset + page - 1) / page * page;
  // The last page of the file goes only with the whole of it.
  const size_t to = end == size_ ? (end + page - 1) / page * page : end / page * page;
  if (from < to) ::madvise(data_ + from, to - from, MADV_DONTNEED);
}

PageBlock::~PageBlock() { Free(); }

bool PageBlock::Allocate(size_t size) {
  Free();
  if (size == 0) return true;
  void* data = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (data == MAP_FAILED) return false;
  data_ = static_cast<uint8_t*>(data);
  size_ = size;
  return true;
}

void PageBlock::Free() {
  if (data_) ::munmap(data_, size_);
  data_ = nullptr;
  size_ = 0;
}

}  // namespace platform
