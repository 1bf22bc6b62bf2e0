// Whether a file named as a card file holds cards, before anything is written
// into it: a text, a picture or a database named by mistake would have its
// beginning replaced by the first card written, or be taken in as cards.
#include "core/card_file_kind.h"

#include "core/card_record.h"
#include "platform/files.h"
#include "support/file_utils.h"

namespace {

// True when the first bytes of the file could begin a card file: every text
// length that they hold fits its field (the bytes of a shorter file read as
// zero). A text, a picture or a database file fails at its first byte.
bool StartsLikeCards(int fd) {
  // The store says why a file made up by the system is refused.
  if (!platform::StoredFileProblem(fd).empty()) return true;
  CardRecord first;
  const int64_t got = platform::ReadAt(fd, first.bytes.data(), first.bytes.size(), 0);
  return got <= 0 || TextLengthsFit(first);
}

std::string ProblemLine(const std::string& name) { return ShownFileName(name) + " is not a card file"; }

}  // namespace

// A file that exists under another name than *.VQD and holds no cards (a text
// or a picture named by mistake) is never opened: the first card written
// would replace its beginning. Card files of any name open as they are.
std::string NotACardFileProblem(const std::string& name) {
  if (HasExtension(name, "VQD") || !FileExists(name)) return {};
  const int fd = platform::OpenFile(name, platform::FileMode::ReadOnly);
  // The store says why a file it cannot open is refused.
  if (fd < 0) return {};
  const bool cards = StartsLikeCards(fd);
  platform::CloseFile(fd);
  return cards ? std::string() : ProblemLine(name);
}

std::string NotACardFileProblem(int fd, const std::string& name) {
  if (HasExtension(name, "VQD") || StartsLikeCards(fd)) return {};
  return ProblemLine(name);
}
