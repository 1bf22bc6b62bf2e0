#include "platform/link_rule.h"

#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <vector>

#include "platform/directory.h"

namespace platform {

namespace {

constexpr int MostLinks = 40;    // as many links as the system follows in one path
constexpr int OpenAttempts = 8;  // walks made again when the path changes under an open

// One name of the path still to walk, with the link whose text it came from
// (empty for a name of the path as given).
struct PathPart {
  std::string name;
  std::string fromLink;
};

// Puts the names of text before the parts still to walk.
void PutInFront(std::deque<PathPart>& parts, const std::string& text, const std::string& fromLink) {
  std::vector<PathPart> names;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t slash = text.find('/', start);
    const size_t end = slash == std::string::npos ? text.size() : slash;
    if (end > start) names.push_back({text.substr(start, end - start), fromLink});
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  parts.insert(parts.begin(), names.begin(), names.end());
}

// The walked path with the parts not walked after it, as given.
std::string WithRest(const std::string& walked, const std::deque<PathPart>& rest) {
  std::string path = walked;
  for (const PathPart& part : rest) path += "/" + part.name;
  return path;
}

// The kernel's rule: a link in a sticky directory that everyone may write is
// followed only by its owner, or when it belongs to the directory's owner.
bool MayFollow(const struct stat& link, const struct stat& directory) {
  constexpr mode_t Shared = S_ISVTX | S_IWOTH;
  if ((directory.st_mode & Shared) != Shared) return true;
  const uid_t follower = ::geteuid();
  return link.st_uid == follower || link.st_uid == directory.st_uid;
}

// True for a directory of the system's own proc file system, whose links
// (/proc/self, /proc/self/fd/1) stand for things that have no path.
bool OnProcFileSystem(const std::string& directory) {
  struct statfs fs {};
  return ::statfs(directory.c_str(), &fs) == 0 && static_cast<unsigned long>(fs.f_type) == PROC_SUPER_MAGIC;
}

bool SameEntry(int fd, const std::string& path) {
  struct stat opened {
  }, named{};
  return ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
         opened.st_ino == named.st_ino;
}

}  // namespace

LinkWalk FollowLinksByRule(const std::string& path) {
  LinkWalk walk;
  walk.path = path;
  if (path.empty()) return walk;
  std::deque<PathPart> parts;
  PutInFront(parts, path, {});
  if (path[0] != '/') {
    std::string current;
    if (!CurrentDirectory(current)) {
      walk.followedAll = false;
      return walk;
    }
    PutInFront(parts, current, {});
  }
  std::string walked;  // absolute, with no link in it; empty for "/"
  int links = 0;
  while (!parts.empty()) {
    const PathPart part = parts.front();
    parts.pop_front();
    if (part.name == ".") continue;
    if (part.name == "..") {
      walked.erase(walked.empty() ? 0 : walked.rfind('/'));
      continue;
    }
    const std::string candidate = walked + "/" + part.name;
    struct stat entry {};
    if (::lstat(candidate.c_str(), &entry) != 0) {
      const bool missing = errno == ENOENT;
      walk.path = WithRest(candidate, parts);
      if (missing) {
        // Nothing of that name: the create that follows makes it, or the
        // open says so.
        if (!part.fromLink.empty())
          walk.refusal = part.fromLink + " is a link to " + walk.path + ", which does not exist";
      } else {
        // A name that cannot be looked at (a directory above the current one
        // that may not be searched, say): the path as given is left to the
        // system, which may still reach it.
        walk.path = path;
        walk.followedAll = false;
      }
      return walk;
    }
    if (!S_ISLNK(entry.st_mode)) {
      walked = candidate;
      continue;
    }
    const std::string directory = walked.empty() ? "/" : walked;
    struct stat holder {};
    if (::stat(directory.c_str(), &holder) == 0 && !MayFollow(entry, holder)) {
      walk.path.clear();
      walk.refusal = candidate + " is a link owned by another user in a shared directory, and is not followed";
      return walk;
    }
    if (++links > MostLinks || OnProcFileSystem(directory)) {
      walk.path = WithRest(candidate, parts);
      walk.followedAll = false;
      return walk;
    }
    std::vector<char> target(static_cast<size_t>(entry.st_size > 0 ? entry.st_size : 255) + 1);
    const ssize_t length = ::readlink(candidate.c_str(), target.data(), target.size());
    if (length < 0 || static_cast<size_t>(length) >= target.size()) {
      // Changed since it was looked at: the system follows what is there now.
      walk.path = WithRest(candidate, parts);
      walk.followedAll = false;
      return walk;
    }
    const std::string text(target.data(), static_cast<size_t>(length));
    if (!text.empty() && text[0] == '/') walked.clear();
    PutInFront(parts, text, candidate);
  }
  walk.path = walked.empty() ? "/" : walked;
  return walk;
}

int OpenByLinkRule(const std::string& path, FileMode mode, std::string& refusal) {
  refusal.clear();
  for (int attempt = 0; attempt < OpenAttempts; ++attempt) {
    const LinkWalk walk = FollowLinksByRule(path);
    if (!walk.refusal.empty()) {
      refusal = walk.refusal;
      errno = EACCES;
      return -1;
    }
    if (!walk.followedAll) return OpenFile(path, mode);
    const int fd = OpenFile(walk.path, mode, false);
    if (fd < 0) {
      // A link put at the end of the walk since: walked again.
      if (errno == ELOOP) continue;
      return -1;
    }
    const LinkWalk again = FollowLinksByRule(path);
    if (again.refusal.empty() && again.path == walk.path && SameEntry(fd, walk.path)) return fd;
    CloseFile(fd);
  }
  errno = ELOOP;
  return -1;
}

}  // namespace platform
