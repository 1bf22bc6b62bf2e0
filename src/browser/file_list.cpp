#include "browser/file_list.h"

#include <new>

#include "browser/browser_window.h"
#include "browser/file_sort.h"
#include "platform/cp437.h"
#include "platform/directory.h"
#include "platform/file_mask.h"
#include "screen/screen_services.h"
#include "screen/text_utils.h"

std::string AddSlash(const std::string& text) {
  if (!text.empty() && text.back() == '/') return text;
  return text + "/";
}

std::string DropSlash(const std::string& text) {
  if (!text.empty() && text.back() == '/') return text.substr(0, text.size() - 1);
  return text;
}

std::string ParentDir(const std::string& d) {
  const std::string dropped = DropSlash(d);
  const int last = LastCharPos('/', dropped);
  return last == 0 ? std::string() : dropped.substr(0, last);
}

std::string AbsoluteFromCurrent(const std::string& path) {
  std::string p = platform::ExpandHome(path);
  if (p.empty() || p[0] != '/') p = AddSlash(Picker.CurrentDir) + p;
  const bool endsInSlash = p.back() == '/';
  std::string normal = platform::LexicallyNormalPath(p);
  // The normal form keeps a trailing "/" after a name, but turns "/a/.." into "/"
  // and "/a/." into "/a/": only the caller's own trailing "/" decides.
  if (normal.size() > 1 && normal.back() == '/' && !endsInSlash) normal.pop_back();
  if (endsInSlash) normal = AddSlash(normal);
  return normal;
}

void SplitMask() {
  const std::string& m = Picker.MaskText;
  const int b = LastCharPos('/', m);
  if (b == 0) {
    Picker.FileMask = m;
    Picker.Dir = AddSlash(Picker.CurrentDir);
  } else if (b == static_cast<int>(m.size())) {
    Picker.FileMask = "*.*";
    Picker.Dir = AddSlash(AbsoluteFromCurrent(m));
  } else {
    Picker.FileMask = m.substr(b);
    Picker.Dir = AddSlash(AbsoluteFromCurrent(m.substr(0, b)));
  }
  if (Picker.FileMask.empty()) Picker.FileMask = "*.*";
}

uint8_t EntryAttributes(const platform::DirectoryEntry& found) {
  uint8_t attr = 0;
  if (found.isDirectory) attr |= fileattr::Directory;
  if (found.name.size() > 1 && found.name[0] == '.' && found.name != "..") attr |= fileattr::Hidden;
  if (!found.writable) attr |= fileattr::ReadOnly;
  if (!found.isDirectory && !found.isRegular) attr |= fileattr::System;
  if (found.isRegular) attr |= fileattr::Archive;
  return attr;
}

namespace {

// A directory that the directory pass lists: no hidden, system or archive bit.
// Read-only counts for nothing here, since most directories outside the user's
// own are not writable.
bool PlainDirectory(uint8_t attr) { return (attr & ~fileattr::ReadOnly) == fileattr::Directory; }

// True when a search with these attributes finds an entry with attr.
bool SearchFinds(uint8_t attr, uint8_t searched) {
  for (uint8_t bit : {fileattr::Hidden, fileattr::System, fileattr::Directory})
    if ((attr & bit) && !(searched & bit)) return false;
  return true;
}

// Adds one found entry to the end of the list.
void AddEntry(const platform::DirectoryEntry& found, uint8_t passAttributes) {
  const uint8_t attr = EntryAttributes(found);
  if (passAttributes == fileattr::Directory && !PlainDirectory(attr)) return;
  if (found.name == "." || (found.name == ".." && Picker.Dir == "/")) return;
  FileEntry e;
  e.DiskName = found.name;
  const size_t point = found.name.rfind('.');
  if (found.name == ".." || point == std::string::npos || point == 0) {
    e.Name = found.name;
  } else {
    e.Name = found.name.substr(0, point);
    e.Ext = found.name.substr(point + 1);
  }
  e.Attr = attr;
  e.Link = found.isLink;
  e.Size = found.size;
  e.Time = static_cast<int32_t>(platform::PackedFileTime(found.mtime));
  FileList& list = Picker.List;
  e.DosIndex = list.Count + 1;
  list.Entries.push_back(std::move(e));
  list.Count += 1;
  list.TotalBytes += found.size;
  if (PlainDirectory(attr)) list.DirCount += 1;
}

// The caller's lines, at the front of the list.
void AddChoices() {
  FileList& list = Picker.List;
  list.ChoiceCount = 0;
  for (const PickerChoice& c : Picker.Choices) {
    FileEntry e;
    e.Name = c.Short;
    e.DiskName = c.Text;
    e.Choice = ++list.ChoiceCount;
    e.DosIndex = ++list.Count;
    list.Entries.push_back(std::move(e));
  }
}

}  // namespace

void ScanDirectory(const std::string& pattern, uint8_t attributes) {
  WriteWithAttribute(Picker.WinLeft + 2, Picker.WinSeparator + 1, BlinkListAttr(), "Reading files");
  std::vector<platform::DirectoryEntry> found;
  try {
    if (!platform::ListDirectory(Picker.Dir, found)) return;
    for (const auto& f : found) {
      if (!platform::MatchesFileMask(pattern, f.name) || !SearchFinds(EntryAttributes(f), attributes)) continue;
      AddEntry(f, attributes);
    }
  } catch (const std::bad_alloc&) {
    Picker.OutOfMemory = true;
  }
}

void LoadDirectory() {
  const uint8_t a = PickerSettings.AttrMask & (fileattr::ReadOnly | fileattr::Hidden | fileattr::System |
                                               fileattr::Directory | fileattr::Archive);
  DrawWindow();
  FileList& list = Picker.List;
  list.Entries.clear();
  list.Entries.shrink_to_fit();
  list.Count = 0;
  list.DirCount = 0;
  list.TotalBytes = 0;
  AddChoices();
  const uint8_t files = a & ~fileattr::Directory;
  if ((PickerSettings.AllowDirChange || PickerSettings.ReturnDirectories) && (a & fileattr::Directory)) {
    ScanDirectory("*.*", fileattr::Directory);
    if (a != fileattr::Directory && !Picker.OutOfMemory) ScanDirectory(Picker.FileMask, files);
  } else {
    ScanDirectory(Picker.FileMask, files);
  }
  ShowHeader();
  if (Picker.SortKey != sortkey::DosOrder) SortFileList();
  if (list.Count > 0)
    FirstPage();
  else
    WriteWithAttribute(Picker.WinLeft + 2, Picker.WinSeparator + 1, ListAttr(), "No files ... ");
}

std::string DisplayName(const std::string& diskName) {
  // Bytes that are not UTF-8 and characters the code page lacks show as "?",
  // and so do control characters, which never reach the screen.
  std::string shown = platform::Utf8ToCp437(diskName, '?');
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
  return shown;
}

std::string NameField(const FileEntry& entry) {
  const std::string shown = DisplayName(entry.DiskName);
  if (shown.size() > 12) return shown.substr(0, 11) + ">";
  return AlignLeft(shown, 12, ' ');
}

std::string SizeField(const FileEntry& entry) {
  if (entry.Attr & fileattr::Directory) return AlignRight("<DIR>", 8, ' ');
  // Sizes that need more than 8 digits are shown in larger units, rounded up.
  int64_t n = entry.Size < 0 ? 0 : entry.Size;
  std::string text = std::to_string(n);
  for (const char* unit : {"K", "M", "G", "T", "P"}) {
    if (text.size() <= 8) break;
    n = (n + 1023) / 1024;
    text = std::to_string(n) + unit;
  }
  return AlignRight(text, 8, ' ');
}

std::string EntryLine(const FileEntry& entry, bool long_) {
  if (entry.Choice != 0) {
    const size_t width = long_ ? 51 : 12;
    const std::string& text = long_ ? entry.DiskName : entry.Name;
    return AlignLeft(text.size() > width ? text.substr(0, width - 1) + ">" : text, static_cast<int>(width), ' ');
  }
  std::string line = NameField(entry);
  if (!long_) return line;
  static const char* const kMonths[] = {"Jan ", "Feb ", "Mar ", "Apr ", "May ", "Jun ",
                                        "Jul ", "Aug ", "Sep ", "Oct ", "Nov ", "Dec "};
  const uint32_t t = static_cast<uint32_t>(entry.Time);
  const int year = static_cast<int>((t >> 25) & 127) + 1980;
  const int month = static_cast<int>((t >> 21) & 15);
  const int day = static_cast<int>((t >> 16) & 31);
  const int hour = static_cast<int>((t >> 11) & 31);
  const int minute = static_cast<int>((t >> 5) & 63);
  line += SizeField(entry);
  line += "    ";
  if (month >= 1 && month <= 12) line += kMonths[month - 1];
  line += AlignRight(std::to_string(day), 2, '0');
  line += ",";
  line += std::to_string(year);
  line += "    ";
  line += AlignRight(std::to_string(hour > 12 ? hour - 12 : hour), 2, ' ');
  line += ":";
  line += AlignRight(std::to_string(minute), 2, '0');
  line += hour > 12 ? "p" : "a";
  line += "  ";
  // As Linux sees an entry: d a directory or s anything but a directory or a
  // regular file (a device, a pipe, a socket, a dangling link); l a symbolic
  // link; r read-only for the user; h hidden.
  std::string letters = "    ";
  if (entry.Attr & fileattr::Directory) letters[0] = 'd';
  if (entry.Attr & fileattr::System) letters[0] = 's';
  if (entry.Link) letters[1] = 'l';
  if (entry.Attr & fileattr::ReadOnly) letters[2] = 'r';
  if (entry.Attr & fileattr::Hidden) letters[3] = 'h';
  return line + letters;
}

std::string FullName(int i) { return EntryAt(i).DiskName; }
