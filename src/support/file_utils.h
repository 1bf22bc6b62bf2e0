// File utilities: exists, whole-file copy, path parts, names shortened for
// messages.
#pragma once
#include <cstddef>
#include <string>

bool FileExists(const std::string& name);
// 0 copied; 1 same name; 2 source cannot be opened; 3 target cannot be created;
// 4 the target's disk filled up.
int CopyFile(const std::string& source, const std::string& target);
// which: 1 directory (with trailing "/"), 2 name, 3 extension (with its ".").
std::string PathPart(int which, const std::string& path);
std::string DriveLetterOf(const std::string& path);  // always empty on this system
std::string FileNameOf(const std::string& path);
// A file name or path as a message shows it: one longer than width characters
// keeps its start and its end, with "..." for what is left out of the middle.
// A path keeps its first directory and as many of its last parts as fit
// ("/home/.../photos/out.txt"); only a last part that alone is too long is
// itself cut in the middle.
std::string ShortenedName(const std::string& name, size_t width = 48);
// A file named in a message: its name and extension without the directory,
// one longer than 40 characters shortened in the middle. Every message that
// names a file names it so.
std::string ShownFileName(const std::string& path);
// Why no file can be made at the path for want of its directory: "there is
// no directory /a/b" for the first directory of the path that is missing, or
// "/a/b is not a directory" for one that is something else. Empty when every
// directory of the path is there.
std::string MissingDirectoryText(const std::string& path);
// The absolute form of a name ("~/" starts in the home directory); the file need not exist.
std::string FullPath(const std::string& name);
// A name typed without an extension gets one ("photos" becomes "photos.VQD"
// for the extension "VQD"), so that a mask of that extension finds it again.
// A file of that name whose extension differs only in case ("photos.vqd") is
// the one taken. A name with any extension, one that names an existing entry
// as it is, a directory name ending in "/" and an empty name are kept as
// they are.
std::string WithDefaultExtension(const std::string& name, const std::string& extension);
// Whether the name's last part ends in "." and the extension, the letters
// a-z and A-Z taken alike ("photos.vqd" has the extension "VQD").
bool HasExtension(const std::string& name, const std::string& extension);
