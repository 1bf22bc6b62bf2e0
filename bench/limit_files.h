// What the limit programs share: reading a card file (a block at a time, or
// through a mapping), writing a new file with the syncs of the commands, and
// running parts of a job on several threads. Plain C++ and the C library only.
#pragma once
#include <sys/types.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "card_format.h"

namespace limit {

// Ends the program with the system's reason for what failed.
[[noreturn]] void Fail(const std::string& what);

// Writes all the bytes at `at` (or at the end of what was written when at < 0).
void WriteAll(int fd, const void* data, size_t size, off_t at, const std::string& name);

int Open(const std::string& name, int flags);
void Close(int fd, const std::string& name);

// The number of whole cards in the file, at most 65,535.
size_t CardsIn(int fd, const std::string& name);

// Reads cards first..first+count-1 into `to`.
void ReadCards(int fd, size_t first, size_t count, uint8_t* to, const std::string& name);

// Bytes that are never cleared first: every one is written before it is read.
struct Buffer {
  std::unique_ptr<uint8_t[]> bytes;
  size_t size = 0;
  explicit Buffer(size_t n) : bytes(new uint8_t[n]), size(n) {}
  uint8_t* data() { return bytes.get(); }
};

// Cards are read a block at a time.
inline constexpr size_t BlockCards = 256;

// Calls visit(n, card) for every card, block by block; visit returns false to stop.
template <class Visit>
void EachCard(int fd, size_t count, const std::string& name, Visit visit) {
  Buffer block(BlockCards * cards::RecordSize);
  for (size_t first = 0; first < count; first += BlockCards) {
    const size_t n = std::min(BlockCards, count - first);
    ReadCards(fd, first, n, block.data(), name);
    for (size_t i = 0; i < n; ++i)
      if (!visit(first + i, block.data() + i * cards::RecordSize)) return;
  }
}

// A whole file mapped for reading, its pages read in at once.
class MappedFile {
 public:
  explicit MappedFile(const std::string& name);
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  const uint8_t* data() const { return data_; }
  size_t size() const { return size_; }
  // The whole cards in it, at most 65,535.
  size_t Cards() const { return std::min<size_t>(size_ / cards::RecordSize, 65535); }
  const uint8_t* Card(size_t n) const { return data_ + n * cards::RecordSize; }

 private:
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
};

// A new file written in pieces of about 1 MB, each handed to the disk at once
// when `hurry` (as the commands do, so that the final sync finds little left
// to wait for).
class NewFile {
 public:
  NewFile(std::string name, bool durable, bool hurry = true);
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;
  void Append(const uint8_t* card) { Append(card, cards::RecordSize); }
  void Append(const void* bytes, size_t n);
  // Synced when durable, renamed over the old name, its directory synced when
  // durable. A durable replacement of a file that holds anything keeps the
  // old file first, as NAME~ (a second name of it, made under a scratch name
  // and renamed, the directory synced), as the commands do; an empty one has
  // nothing to keep.
  void Commit();
  void Abandon();

 private:
  void Flush();
  void SyncDirectory();
  std::string name_, temp_;
  bool durable_, hurry_;
  Buffer buffer_;
  int fd_ = -1;
  size_t used_ = 0, written_ = 0;
};

// Runs job(0) .. job(parts - 1) on `threads` threads (the calling one among
// them) and returns when all have ended.
void InParallel(size_t parts, size_t threads, const std::function<void(size_t)>& job);

// Makes the pieces 0 .. count - 1 of a text on `threads` threads, and hands
// each to emit on the calling thread in their order, as soon as it and those
// before it are made: the pieces are written while the next are being made.
void InOrder(size_t count, size_t threads, const std::function<void(size_t, std::string&)>& make,
             const std::function<void(const std::string&)>& emit);

}  // namespace limit
