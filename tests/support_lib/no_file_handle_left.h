// While one of these lives, the process can open no more files: its limit of
// open files is lowered to the lowest descriptor now free. The limit comes
// back when it goes. (Under the sanitizers, whose own checks need free
// descriptors, the tests that use it are skipped.)
#pragma once
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

class NoFileHandleLeft {
 public:
  NoFileHandleLeft() {
    getrlimit(RLIMIT_NOFILE, &saved_);
    const int lowestFree = open("/dev/null", O_RDONLY);
    if (lowestFree < 0) return;
    close(lowestFree);
    rlimit tight = saved_;
    tight.rlim_cur = static_cast<rlim_t>(lowestFree);
    setrlimit(RLIMIT_NOFILE, &tight);
  }
  ~NoFileHandleLeft() { setrlimit(RLIMIT_NOFILE, &saved_); }
  NoFileHandleLeft(const NoFileHandleLeft&) = delete;
  NoFileHandleLeft& operator=(const NoFileHandleLeft&) = delete;

 private:
  rlimit saved_{};
};
