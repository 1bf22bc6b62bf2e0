#include "limit_files.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace limit {

void Fail(const std::string& what) {
  std::fprintf(stderr, "kelvane_limit: %s: %s\n", what.c_str(), std::strerror(errno));
  std::exit(1);
}

void WriteAll(int fd, const void* data, size_t size, off_t at, const std::string& name) {
  const auto* p = static_cast<const uint8_t*>(data);
  while (size > 0) {
    const ssize_t n = at < 0 ? write(fd, p, size) : pwrite(fd, p, size, at);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("writing " + name);
    }
    p += n;
    size -= static_cast<size_t>(n);
    if (at >= 0) at += n;
  }
}

int Open(const std::string& name, int flags) {
  const int fd = open(name.c_str(), flags | O_CLOEXEC, 0666);
  if (fd < 0) Fail("opening " + name);
  return fd;
}

void Close(int fd, const std::string& name) {
  if (close(fd) != 0) Fail("closing " + name);
}

size_t CardsIn(int fd, const std::string& name) {
  struct stat st {};
  if (fstat(fd, &st) != 0) Fail("sizing " + name);
  return std::min<size_t>(static_cast<size_t>(st.st_size) / cards::RecordSize, 65535);
}

void ReadCards(int fd, size_t first, size_t count, uint8_t* to, const std::string& name) {
  size_t done = 0;
  const size_t want = count * cards::RecordSize;
  while (done < want) {
    const ssize_t n = pread(fd, to + done, want - done, static_cast<off_t>(first * cards::RecordSize + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail("reading " + name);
    if (n == 0) Fail("reading " + name + " (it shrank)");
    done += static_cast<size_t>(n);
  }
}

MappedFile::MappedFile(const std::string& name) {
  const int fd = Open(name, O_RDONLY);
  struct stat st {};
  if (fstat(fd, &st) != 0) Fail("sizing " + name);
  size_ = static_cast<size_t>(st.st_size);
  if (size_ > 0) {
    void* p = mmap(nullptr, size_, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (p == MAP_FAILED) Fail("mapping " + name);
    data_ = static_cast<const uint8_t*>(p);
  }
  Close(fd, name);
}

MappedFile::~MappedFile() {
  if (data_) munmap(const_cast<uint8_t*>(data_), size_);
}

namespace {

constexpr size_t OutBytes = 2048 * cards::RecordSize;  // about 1 MB

std::string DirectoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

NewFile::NewFile(std::string name, bool durable, bool hurry)
    : name_(std::move(name)), temp_(name_ + ".limit-new"), durable_(durable), hurry_(hurry), buffer_(OutBytes) {
  fd_ = Open(temp_, O_WRONLY | O_CREAT | O_TRUNC);
}

void NewFile::Append(const void* bytes, size_t n) {
  const auto* p = static_cast<const uint8_t*>(bytes);
  while (n > 0) {
    if (used_ == buffer_.size) Flush();
    const size_t part = std::min(n, buffer_.size - used_);
    std::memcpy(buffer_.data() + used_, p, part);
    used_ += part;
    p += part;
    n -= part;
  }
}

void NewFile::Commit() {
  Flush();
  if (durable_ && fsync(fd_) != 0) Fail("syncing " + temp_);
  Close(fd_, temp_);
  struct stat old {};
  if (durable_ && stat(name_.c_str(), &old) == 0 && old.st_size > 0) {
    const std::string scratch = name_ + ".limit-backup", backup = name_ + "~";
    unlink(scratch.c_str());
    if (link(name_.c_str(), scratch.c_str()) != 0) Fail("linking " + name_);
    if (rename(scratch.c_str(), backup.c_str()) != 0) Fail("renaming " + scratch);
    SyncDirectory();
  }
  if (rename(temp_.c_str(), name_.c_str()) != 0) Fail("renaming " + temp_);
  if (durable_) SyncDirectory();
}

void NewFile::Abandon() {
  close(fd_);
  unlink(temp_.c_str());
}

void NewFile::Flush() {
  if (used_ == 0) return;
  WriteAll(fd_, buffer_.data(), used_, static_cast<off_t>(written_), temp_);
  if (hurry_) sync_file_range(fd_, static_cast<off_t>(written_), static_cast<off_t>(used_), SYNC_FILE_RANGE_WRITE);
  written_ += used_;
  used_ = 0;
}

void NewFile::SyncDirectory() {
  const int dir = open(DirectoryOf(name_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
}

void InParallel(size_t parts, size_t threads, const std::function<void(size_t)>& job) {
  std::atomic<size_t> next{0};
  const auto work = [&] {
    for (size_t part; (part = next++) < parts;) job(part);
  };
  std::vector<std::thread> crew;
  for (size_t t = 1; t < std::min(threads, parts); ++t) crew.emplace_back(work);
  work();
  for (auto& t : crew) t.join();
}

void InOrder(size_t count, size_t threads, const std::function<void(size_t, std::string&)>& make,
             const std::function<void(const std::string&)>& emit) {
  if (threads <= 1) {
    std::string piece;
    for (size_t i = 0; i < count; ++i) {
      piece.clear();
      make(i, piece);
      emit(piece);
    }
    return;
  }
  // Each piece is made in one of a few slots, whose memory the pieces after
  // it reuse: a piece is begun only once the one before it in its slot is out.
  const size_t slots = 2 * threads;
  std::vector<std::string> texts(slots);
  std::vector<size_t> made(slots, 0);  // per slot: 1 + the last piece made in it
  size_t next = 0, emitted = 0;
  std::mutex lock;
  std::condition_variable changed;
  std::vector<std::thread> crew;
  for (size_t t = 0; t < threads; ++t) {
    crew.emplace_back([&] {
      for (;;) {
        size_t i;
        {
          std::unique_lock<std::mutex> hold(lock);
          changed.wait(hold, [&] { return next >= count || next < emitted + slots; });
          if (next >= count) return;
          i = next++;
        }
        std::string& text = texts[i % slots];
        text.clear();
        make(i, text);
        const std::lock_guard<std::mutex> hold(lock);
        made[i % slots] = i + 1;
        changed.notify_all();
      }
    });
  }
  for (size_t i = 0; i < count; ++i) {
    {
      std::unique_lock<std::mutex> hold(lock);
      changed.wait(hold, [&] { return made[i % slots] == i + 1; });
    }
    emit(texts[i % slots]);
    const std::lock_guard<std::mutex> hold(lock);
    emitted = i + 1;
    changed.notify_all();
  }
  for (auto& t : crew) t.join();
}

}  // namespace limit
