// Memory the system maps for a command that works on a whole file at once:
// a file's pages for reading, which are the system's cache of the file
// itself (no fresh memory is cleared and filled with a copy), and blocks of
// fresh pages that go back to the system whole when they are freed, not
// into the allocator's pool.
#pragma once
#include <cstddef>
#include <cstdint>

namespace platform {

// The first size bytes of an open file, for reading. Mapped where the system
// can map the file: its pages are then read in as they are first touched,
// and the mapping outlives the descriptor. Where it cannot (or while mappings
// are refused for a test), the bytes are read into memory instead, so that
// the caller has them either way. A mapped file cut shorter while it is
// mapped loses the pages past its new end, and touching them ends the
// program (SIGBUS): only files no one changes meanwhile (the card file the
// program holds the writer's lock of) are read so.
class FileView {
 public:
  FileView() = default;
  ~FileView();
  FileView(const FileView&) = delete;
  FileView& operator=(const FileView&) = delete;

  // False, with errno, when the bytes could be neither mapped nor read (a
  // file shorter than size is EIO); the view is then empty.
  bool Open(int fd, size_t size);
  void Close();
  const uint8_t* Data() const { return data_; }
  size_t Size() const { return size_; }
  bool Mapped() const { return mapped_; }
  // Gives back the pages that lie wholly within bytes offset..offset+length-1
  // of a mapped view: they leave the process's memory, and are read in again
  // from the system's cache if touched later. Nothing for bytes read in.
  void Release(size_t offset, size_t length);

 private:
  uint8_t* data_ = nullptr;
  size_t size_ = 0;
  bool mapped_ = false;
};

// Test hook: while set, FileView reads the bytes in instead of mapping them.
void SetFileMappingRefused(bool refused);

// size bytes of fresh memory, mapped on its own: its pages are taken only as
// they are first written, and all of them go back to the system with the
// block, so that a command's scratch space does not stay with the process
// after it.
class PageBlock {
 public:
  PageBlock() = default;
  ~PageBlock();
  PageBlock(const PageBlock&) = delete;
  PageBlock& operator=(const PageBlock&) = delete;

  // False, with errno, when the system has no room for it.
  bool Allocate(size_t size);
  void Free();
  uint8_t* Data() const { return data_; }
  size_t Size() const { return size_; }

 private:
  uint8_t* data_ = nullptr;
  size_t size_ = 0;
};

}  // namespace platform
