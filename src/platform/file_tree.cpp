#include "platform/file_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "platform/directory.h"
#include "platform/eintr.h"

namespace platform {

namespace {

using FolderId = std::pair<dev_t, ino_t>;

struct Walk {
  const FileTreeVisit& visit;
  std::set<FolderId> seen;
  bool stopped = false;
};

std::string Joined(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

// Walks one folder, open as fd (which it closes).
void WalkFolder(Walk& walk, int fd, const std::string& path) {
  struct stat own {};
  if (fstat(fd, &own) != 0 || !walk.seen.insert({own.st_dev, own.st_ino}).second) {
    close(fd);
    return;
  }
  DIR* dir = fdopendir(fd);
  if (!dir) {
    close(fd);
    return;
  }
  std::vector<std::string> files, folders;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.empty() || name[0] == '.') continue;
    unsigned char type = entry->d_type;
    if (type == DT_LNK || type == DT_UNKNOWN) {
      struct stat st {};
      if (fstatat(dirfd(dir), name.c_str(), &st, 0) != 0) continue;  // a dangling link
      type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
    }
    if (type == DT_REG) files.push_back(name);
    if (type == DT_DIR) folders.push_back(name);
  }
  std::sort(files.begin(), files.end());
  std::sort(folders.begin(), folders.end());
  for (const std::string& name : files) {
    if (!walk.visit(path, name)) {
      walk.stopped = true;
      break;
    }
  }
  for (const std::string& name : folders) {
    if (walk.stopped) break;
    const int sub =
        RetryInterrupted([&] { return openat(dirfd(dir), name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (sub >= 0) WalkFolder(walk, sub, Joined(path, name));
  }
  closedir(dir);
}

}  // namespace

bool WalkFileTree(const std::string& root, const FileTreeVisit& visit) {
  std::string path = AbsolutePath(ExpandHome(root));
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  const int fd = RetryInterrupted([&] { return open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
  if (fd < 0) return false;
  Walk walk{visit, {}, false};
  WalkFolder(walk, fd, path);
  return true;
}

}  // namespace platform
