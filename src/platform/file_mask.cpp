#include "platform/file_mask.h"

#include <fnmatch.h>

namespace platform {

namespace {

// A name has an extension when a "." follows its first character; a leading
// "." belongs to a hidden file's name.
bool HasExtension(const std::string& name) { return name.size() > 1 && name.find('.', 1) != std::string::npos; }

bool Matches(const std::string& pattern, const std::string& name) {
  return ::fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0;
}

}  // namespace

bool MatchesFileMask(const std::string& mask, const std::string& name) {
  if (Matches(mask, name)) return true;
  const bool anyExtension = mask.size() >= 2 && mask.compare(mask.size() - 2, 2, ".*") == 0;
  return anyExtension && !HasExtension(name) && Matches(mask.substr(0, mask.size() - 2), name);
}

}  // namespace platform
