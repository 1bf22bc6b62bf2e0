// File utilities: the existence test, the whole-file copy and the parts of a
// path. Paths use "/" and have no drive.
#include "support/file_utils.h"

#include <cerrno>
#include <vector>

#include "platform/directory.h"
#include "platform/files.h"

namespace {

bool HasWildcards(const std::string& name) { return name.find_first_of("*?") != std::string::npos; }

// The name split at its last "/" into the directory (with the "/") and the rest.
void SplitDirectory(const std::string& path, std::string& directory, std::string& rest) {
  const auto slash = path.rfind('/');
  directory = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  rest = slash == std::string::npos ? path : path.substr(slash + 1);
}

// Where the extension of a file name begins, or npos. A name that starts with
// "." (a hidden file) keeps that dot in its name, and "." and ".." have none.
size_t ExtensionStart(const std::string& name) {
  const auto dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return std::string::npos;
  if (name.find_first_not_of('.') == std::string::npos) return std::string::npos;
  return dot;
}

constexpr size_t CopyBlockSize = size_t{64} * 1024;

}  // namespace

bool FileExists(const std::string& name) {
  if (name.empty()) return false;
  // Any directory entry counts: a directory, a device, even a dangling link.
  // A name holding "*" or "?" is first taken as it is, then as a pattern,
  // matched as the file browser matches its masks.
  if (platform::EntryExists(name)) return true;
  if (HasWildcards(name)) {
    std::string directory, pattern;
    SplitDirectory(name, directory, pattern);
    if (pattern.empty() || HasWildcards(directory)) return false;
    return platform::AnyEntryMatches(directory, pattern);
  }
  return false;
}

std::string MissingDirectoryText(const std::string& path) {
  const size_t last = path.rfind('/');
  if (last == std::string::npos) return {};
  for (size_t slash = path.find('/', 1); slash != std::string::npos && slash <= last;
       slash = path.find('/', slash + 1)) {
    const std::string directory = path.substr(0, slash);
    if (platform::IsDirectory(directory)) continue;
    if (platform::EntryExists(directory)) return directory + " is not a directory";
    return "there is no directory " + directory;
  }
  return {};
}

int CopyFile(const std::string& source, const std::string& target) {
  if (source == target) return 1;
  const int in = platform::OpenFile(source, platform::FileMode::ReadOnly);
  if (in < 0) return 2;
  if (!platform::IsRegularFile(in)) {
    platform::CloseFile(in);
    return 2;
  }
  // Another spelling of the source's own name: creating the target would
  // empty the source.
  if (platform::SameFile(in, target)) {
    platform::CloseFile(in);
    return 1;
  }
  const int out = platform::OpenFile(target, platform::FileMode::CreateTruncate);
  if (out < 0) {
    platform::CloseFile(in);
    return 3;
  }
  std::vector<char> block(CopyBlockSize);
  bool diskFull = false;
  for (;;) {
    const int64_t got = platform::ReadSome(in, block.data(), block.size());
    if (got < 0) platform::FileRuntimeError("reading", source);
    if (got == 0) break;
    const int64_t put = platform::WriteSome(out, block.data(), static_cast<size_t>(got));
    if (put < 0 && !platform::IsDiskFullError(errno)) platform::FileRuntimeError("writing", target);
    if (put < got) {
      diskFull = true;
      break;
    }
  }
  if (!diskFull && platform::SyncFile(out) < 0) {
    if (!platform::IsDiskFullError(errno)) platform::FileRuntimeError("writing", target);
    diskFull = true;
  }
  if (platform::CloseFile(out) < 0) {
    if (!platform::IsDiskFullError(errno)) platform::FileRuntimeError("closing", target);
    diskFull = true;
  }
  if (platform::CloseFile(in) < 0) platform::FileRuntimeError("closing", source);
  return diskFull ? 4 : 0;
}

std::string PathPart(int which, const std::string& path) {
  std::string directory, name;
  SplitDirectory(path, directory, name);
  if (which == 1) return directory;
  const size_t dot = ExtensionStart(name);
  if (which == 2) return dot == std::string::npos ? name : name.substr(0, dot);
  if (which == 3) return dot == std::string::npos ? std::string() : name.substr(dot);
  return {};
}

std::string DriveLetterOf(const std::string&) { return {}; }

std::string FileNameOf(const std::string& path) { return PathPart(2, path); }

namespace {

// A byte that goes on a UTF-8 character begun before it.
bool ContinuesCharacter(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Both ends are cut between characters, never inside one: a name's letters
// past ASCII take more than one byte, and half a letter shows as rubbish.
std::string CutInTheMiddle(const std::string& text, size_t width) {
  const std::string dots = "...";
  if (text.size() <= width) return text;
  if (width <= dots.size()) return dots.substr(0, width);
  const size_t kept = width - dots.size();
  size_t front = (kept + 1) / 2, back = text.size() - (kept - front);
  while (front > 0 && ContinuesCharacter(text[front])) --front;
  while (back < text.size() && ContinuesCharacter(text[back])) ++back;
  return text.substr(0, front) + dots + text.substr(back);
}

}  // namespace

std::string ShortenedName(const std::string& name, size_t width) {
  if (name.size() <= width) return name;
  const size_t last = name.rfind('/');
  const size_t first = name.find('/', 1);
  if (last != std::string::npos && first != std::string::npos && first < last) {
    // "/home/" + "..." + the longest tail from a "/" on that fits.
    const std::string head = name.substr(0, first) + "/...";
    for (size_t pos = name.find('/', first + 1); pos != std::string::npos; pos = name.find('/', pos + 1))
      if (head.size() + name.size() - pos <= width) return head + name.substr(pos);
  }
  if (last != std::string::npos && last + 1 < name.size() && name.size() - last - 1 + 4 <= width)
    return ".../" + name.substr(last + 1);
  return CutInTheMiddle(last == std::string::npos ? name : name.substr(last + 1), width);
}

std::string ShownFileName(const std::string& path) {
  constexpr size_t Width = 40;
  const auto slash = path.rfind('/');
  return ShortenedName(slash == std::string::npos ? path : path.substr(slash + 1), Width);
}

std::string FullPath(const std::string& name) { return platform::AbsolutePath(platform::ExpandHome(name)); }

namespace {

bool SameIgnoringAsciiCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const char x = a[i] >= 'a' && a[i] <= 'z' ? static_cast<char>(a[i] - 32) : a[i];
    const char y = b[i] >= 'a' && b[i] <= 'z' ? static_cast<char>(b[i] - 32) : b[i];
    if (x != y) return false;
  }
  return true;
}

// The extension of a file beside the name that is the name with the
// extension in another case ("VQD" finding "photos.vqd"); empty for none.
// Of several, the first by its bytes.
std::string ExtensionOnDisk(const std::string& name, const std::string& extension) {
  std::string directory, base;
  SplitDirectory(platform::ExpandHome(name), directory, base);
  std::vector<platform::DirectoryEntry> entries;
  if (!platform::ListDirectory(directory.empty() ? "." : directory, entries)) return {};
  std::string found;
  for (const auto& e : entries) {
    if (e.isDirectory || e.name.size() != base.size() + 1 + extension.size()) continue;
    if (e.name.compare(0, base.size() + 1, base + ".") != 0) continue;
    const std::string onDisk = e.name.substr(base.size() + 1);
    if (SameIgnoringAsciiCase(onDisk, extension) && (found.empty() || onDisk < found)) found = onDisk;
  }
  return found;
}

}  // namespace

bool HasExtension(const std::string& name, const std::string& extension) {
  const size_t slash = name.rfind('/');
  const size_t start = slash == std::string::npos ? 0 : slash + 1;
  if (name.size() - start < extension.size() + 1) return false;
  const size_t dot = name.size() - extension.size() - 1;
  return name[dot] == '.' && SameIgnoringAsciiCase(name.substr(dot + 1), extension);
}

std::string WithDefaultExtension(const std::string& name, const std::string& extension) {
  if (name.empty() || extension.empty() || name.back() == '/') return name;
  if (!PathPart(3, name).empty() || PathPart(2, name).empty()) return name;
  if (platform::EntryExists(platform::ExpandHome(name))) return name;
  // The file the browser lists as that card file, when its extension is in
  // another case: a new, empty file beside it would look like lost cards.
  if (!platform::EntryExists(platform::ExpandHome(name + "." + extension)))
    if (const std::string onDisk = ExtensionOnDisk(name, extension); !onDisk.empty()) return name + "." + onDisk;
  return name + "." + extension;
}
