// The browser's file list: the directory scan that fills it from Dir and
// FileMask, the path handling that turns a mask into a directory and a
// pattern, and the two text forms of an entry.
#pragma once
#include <string>

#include "browser/picker_state.h"
#include "platform/directory.h"

// Path operations on "/"-separated directories.
std::string AddSlash(const std::string& text);
std::string DropSlash(const std::string& text);
// The directory above d ("/a/b/" gives "/a/"; "/" gives "").
std::string ParentDir(const std::string& d);
// The absolute, lexically normal form of a directory or path typed by the user:
// "~/" starts in the home directory, a relative one in CurrentDir.
std::string AbsoluteFromCurrent(const std::string& path);

// Dir and FileMask from MaskText.
void SplitMask();
// Empties the list, fills it from Dir and FileMask and shows it.
void LoadDirectory();
// One search pass over Dir with a pattern and the attributes it accepts.
void ScanDirectory(const std::string& pattern, uint8_t attributes);

// The attribute bits of a directory entry.
uint8_t EntryAttributes(const platform::DirectoryEntry& found);

// A name or path as the screen shows it: UTF-8 turned into code page 437,
// anything it cannot show (and control characters) as "?".
std::string DisplayName(const std::string& diskName);

// The 12-character name field, the size column, and the whole line: the
// name view's 12 characters (long = false) or the detail view's 51.
std::string NameField(const FileEntry& entry);
std::string SizeField(const FileEntry& entry);
std::string EntryLine(const FileEntry& entry, bool long_);
// The name of entry i as on disk.
std::string FullName(int i);
