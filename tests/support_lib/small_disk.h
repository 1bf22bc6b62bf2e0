// A small file system for the tests of a full disk: a tmpfs of its own,
// mounted over a directory in a private mount namespace of the calling
// process (a child of the test, so that nothing else sees it), which the
// test fills and empties again.
#pragma once
#include <filesystem>
#include <string>

class SmallDisk {
 public:
  // Mounts a tmpfs of the size given (as mount takes it: "256k") at dir and
  // makes dir the current directory.
  SmallDisk(const std::filesystem::path& dir, const std::string& size);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  // Empty once mounted; otherwise why it could not be (not root, no mount
  // namespaces), for the test to be skipped with.
  const std::string& Problem() const { return problem; }
  // Takes every byte of room that is left with a file of its own (its name
  // starts with "filler"), so that the next write that needs a new block fails.
  void Fill();
  // Gives that room back.
  void MakeRoom();

 private:
  std::filesystem::path dir;
  std::string problem;
};
