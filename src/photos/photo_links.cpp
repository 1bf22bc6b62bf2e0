#include "photos/photo_links.h"

#include <algorithm>
#include <cerrno>
#include <set>

#include "photos/photo_file_names.h"
#include "platform/cp437.h"
#include "platform/directory.h"
#include "platform/file_replacement.h"
#include "platform/file_tree.h"
#include "platform/files.h"
#include "screen/text_utils.h"
#include "support/file_utils.h"

PhotoSettingsRecord PhotoSettings;

namespace {

constexpr size_t CatNegLength = 14;         // what the Cat/Neg # field holds
constexpr int64_t LargestIndex = 64 << 20;  // far more than 65,535 links
constexpr uint32_t FilesBetweenSteps = 256;

// What the search has read and found for the open card file.
struct PhotoSearchRecord {
  std::string indexPath;  // the index read, for this card file
  PhotoIndex index;
  bool indexRead = false;
  std::vector<std::string> folders;  // the folders the names were found in
  PhotoNames names;
  bool namesFound = false;
};
PhotoSearchRecord PhotoSearch;

std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// A text of the index file: "\" before a "\", a tab as "\t", a line break as "\n".
std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\t')
      out += "\\t";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else
      out += c;
  }
  return out;
}

std::string Unescaped(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char c = text[++i];
    out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
  }
  return out;
}

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool ReadSmallFile(const std::string& path, std::string& text, int& err) {
  const int fd = platform::OpenFile(path, platform::FileMode::ReadOnly);
  if (fd < 0) {
    err = errno;
    return false;
  }
  const int64_t size = platform::FileSizeOf(fd);
  bool ok = size >= 0 && size <= LargestIndex;
  err = size < 0 ? errno : EFBIG;
  if (ok) {
    text.resize(static_cast<size_t>(size));
    const int64_t got = platform::ReadAt(fd, text.data(), text.size(), 0);
    ok = got >= 0;
    err = errno;
    if (ok) text.resize(static_cast<size_t>(got));
  }
  platform::CloseFile(fd);
  return ok;
}

// The index of the card file, read once while it is the one open.
const PhotoIndex& IndexOf(const std::string& cardFile) {
  const std::string path = PhotoIndexPathOf(cardFile);
  if (!PhotoSearch.indexRead || PhotoSearch.indexPath != path) {
    PhotoSearch.index = PhotoIndex{};
    std::string problem;
    ReadPhotoIndex(cardFile, PhotoSearch.index, problem);  // one that cannot be read links nothing
    PhotoSearch.indexPath = path;
    PhotoSearch.indexRead = true;
  }
  return PhotoSearch.index;
}

}  // namespace

void PhotoLinksStartUp() {
  PhotoSettings = PhotoSettingsRecord{};
  PhotoSearch = PhotoSearchRecord{};
}

void ForgetPhotoSearch() { PhotoSearch = PhotoSearchRecord{}; }

std::vector<std::string> FoldersOfList(const std::string& list) {
  std::vector<std::string> folders;
  size_t start = 0;
  for (;;) {
    const size_t colon = list.find(':', start);
    const std::string part = list.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    if (!part.empty()) folders.push_back(part);
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return folders;
}

std::vector<std::string> PhotoFoldersOf(const std::string& cardFile) {
  std::vector<std::string> folders{FolderOf(FullPath(cardFile))};
  for (const std::string& given : PhotoSettings.GivenFolders) {
    const std::string folder = WithoutTrailingSlash(FullPath(given));
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
  }
  return folders;
}

PhotoPlace PlaceOfFile(const std::string& path) { return {FolderOf(path), PhotoStem(NameOf(path))}; }

std::vector<std::string> FilesOfPlace(const PhotoPlace& place) {
  std::vector<platform::DirectoryEntry> entries;
  std::vector<std::string> files;
  if (!platform::ListDirectory(place.folder, entries)) return files;
  for (const platform::DirectoryEntry& e : entries) {
    if (!e.isRegular || e.name.empty() || e.name[0] == '.') continue;
    const PhotoKind kind = PhotoKindOfName(e.name);
    if (kind != PhotoKind::None && kind != PhotoKind::Sidecar && PhotoStem(e.name) == place.stem)
      files.push_back(e.name);
  }
  std::sort(files.begin(), files.end());
  return files;
}

void PhotoNames::Add(const PhotoPlace& place) {
  std::vector<PhotoPlace>& places = byName[FoldedName(place.stem)];
  if (std::find(places.begin(), places.end(), place) == places.end()) places.push_back(place);
}

const PhotoPlace* PhotoNames::Find(const std::string& stem) const {
  const auto it = byName.find(FoldedName(stem));
  if (it == byName.end() || it->second.empty()) return nullptr;
  for (const PhotoPlace& p : it->second)
    if (p.stem == stem) return &p;
  return &it->second.front();
}

PhotoNames FindPhotoNames(const std::vector<std::string>& folders, const std::function<void(uint32_t)>& step) {
  PhotoNames names;
  names.folders = folders;
  uint32_t files = 0;
  for (const std::string& folder : folders) {
    platform::WalkFileTree(folder, [&](const std::string& dir, const std::string& name) {
      const PhotoKind kind = PhotoKindOfName(name);
      if (kind != PhotoKind::None && kind != PhotoKind::Sidecar) names.Add({dir, PhotoStem(name)});
      if (++files % FilesBetweenSteps == 0 && step) step(files);
      return true;
    });
  }
  return names;
}

const PhotoIndex::Link* PhotoIndex::Find(const std::string& catNeg) const {
  const PhotoIndex::Link* folded = nullptr;
  const std::string wanted = FoldedName(catNeg);
  for (const Link& link : links) {
    if (link.catNeg == catNeg) return &link;
    if (!folded && FoldedName(link.catNeg) == wanted) folded = &link;
  }
  return folded;
}

void PhotoIndex::Put(const std::string& catNeg, const std::string& file) {
  for (Link& link : links) {
    if (link.catNeg == catNeg) {
      link.file = file;
      return;
    }
  }
  links.push_back({catNeg, file});
}

std::string PhotoIndexPathOf(const std::string& cardFile) {
  std::string path = FullPath(cardFile);
  if (path.size() > 1 && path.back() == '~') path.pop_back();
  return path + ".photos";
}

bool ReadPhotoIndex(const std::string& cardFile, PhotoIndex& index, std::string& problem) {
  index = PhotoIndex{};
  const std::string path = PhotoIndexPathOf(cardFile);
  std::string text;
  int err = 0;
  if (!ReadSmallFile(path, text, err)) {
    if (err == ENOENT) return true;
    problem = "Cannot read " + NameOf(path) + ": " + platform::FileErrorText(err);
    return false;
  }
  const std::string base = FolderOf(path);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    const std::string catNeg = platform::Utf8ToCp437(Unescaped(line.substr(0, tab)), '?');
    std::string file = Unescaped(line.substr(tab + 1));
    if (catNeg.empty() || file.empty()) continue;
    if (file[0] != '/') file.insert(0, base == "/" ? base : base + '/');
    index.Put(catNeg, file);
  }
  return true;
}

bool WritePhotoIndex(const std::string& cardFile, const PhotoIndex& index, std::string& problem) {
  const std::string path = PhotoIndexPathOf(cardFile);
  const std::string base = FolderOf(path);
  const std::string prefix = base == "/" ? "/" : base + "/";
  std::string text =
      "# The photographs of the cards of " + NameOf(FullPath(cardFile)) +
      ", for Kelvane: a card's Cat/Neg #, a tab,\n# and its photograph's file (from this folder, or its whole path).\n";
  for (const PhotoIndex::Link& link : index.links) {
    const std::string file = link.file.rfind(prefix, 0) == 0 ? link.file.substr(prefix.size()) : link.file;
    text += Escaped(platform::Cp437ToUtf8(link.catNeg)) + "\t" + Escaped(file) + "\n";
  }
  std::string temp = path + ".new";  // CreateFreshFile takes another name when this one is held
  const int fd = platform::CreateFreshFile(temp, path);
  bool ok = fd >= 0;
  int err = ok ? 0 : errno;
  if (ok && platform::WriteAt(fd, text.data(), text.size(), 0) < 0) ok = false, err = errno;
  if (ok && platform::SyncFile(fd) != 0) ok = false, err = errno;
  if (fd >= 0 && platform::CloseFile(fd) != 0 && ok) ok = false, err = errno;
  if (ok && platform::RenameFile(temp, path) != 0) ok = false, err = errno;
  if (ok && platform::SyncDirectory(base) != 0) ok = false, err = errno;
  if (!ok) {
    platform::RemoveFile(temp);
    problem = "Cannot write " + NameOf(path) + ": " + platform::FileErrorText(err);
    return false;
  }
  if (PhotoSearch.indexPath == path) {
    PhotoSearch.index = index;
    PhotoSearch.indexRead = true;
  }
  return true;
}

std::string MakePhotoLink(const std::string& stem, const std::function<bool(const std::string&)>& taken) {
  std::string asCodes = platform::Utf8ToCp437(stem, '_');
  const bool fits = !asCodes.empty() && asCodes.size() <= CatNegLength && platform::Cp437ToUtf8(asCodes) == stem &&
                    asCodes.front() != ' ' && asCodes.back() != ' ';
  if (fits && !taken(FoldedName(asCodes))) return asCodes;
  for (uint32_t n = 1;; ++n) {
    std::string suffix = std::to_string(n);
    suffix.insert(suffix.begin(), '~');
    std::string base = asCodes.substr(0, CatNegLength - suffix.size());
    while (!base.empty() && base.back() == ' ') base.pop_back();
    std::string link = base + suffix;
    if (!taken(FoldedName(link))) return link;
  }
}

bool FindCardPhoto(const std::string& cardFile, const std::string& catNeg, PhotoPlace& found,
                   const std::function<void(uint32_t)>& step) {
  const std::string key = TrimChar('B', ' ', catNeg);
  if (key.empty()) return false;
  if (const PhotoIndex::Link* link = IndexOf(cardFile).Find(key)) {
    const PhotoPlace place = PlaceOfFile(link->file);
    if (!FilesOfPlace(place).empty()) {
      found = place;
      return true;
    }
  }
  const std::string stem = platform::Cp437ToUtf8(key);
  const std::vector<std::string> folders = PhotoFoldersOf(cardFile);
  for (int pass = 0; pass < 2; ++pass) {
    const bool fresh = !PhotoSearch.namesFound || PhotoSearch.folders != folders;
    if (fresh) {
      PhotoSearch.names = FindPhotoNames(folders, step);
      PhotoSearch.folders = folders;
      PhotoSearch.namesFound = true;
    }
    const auto it = PhotoSearch.names.byName.find(FoldedName(stem));
    if (it != PhotoSearch.names.byName.end()) {
      // Exactly the name first, then in other letters; a file gone since is passed over.
      for (bool exact : {true, false}) {
        for (const PhotoPlace& place : it->second) {
          if ((place.stem == stem) != exact || FilesOfPlace(place).empty()) continue;
          found = place;
          return true;
        }
      }
    }
    if (fresh) break;  // just walked: looking again finds nothing new
    PhotoSearch.namesFound = false;
  }
  return false;
}

std::string PhotoFoldersText(const std::string& cardFile) {
  const std::string home = platform::HomeDirectory();
  std::string text;
  for (const std::string& folder : PhotoFoldersOf(cardFile)) {
    std::string shown = folder;
    if (home != "/" && (folder == home || folder.rfind(home + "/", 0) == 0)) {
      shown = folder.substr(home.size());
      shown.insert(shown.begin(), '~');
    }
    text += (text.empty() ? "" : ", ") + ShortenedName(shown, 40);
  }
  return text;
}
