// The files under a folder, for the commands that look for photographs: every
// regular file of the folder and of the folders below it, in an order that
// does not depend on how the system happens to read a directory.
#pragma once
#include <functional>
#include <string>

namespace platform {

// Calls visit(folder, name) for every regular file under root (a link to a
// file counts as one): the files of a folder first, in the bytewise order of
// their names, then its folders, in the same order, each walked in turn.
// Names that begin with "." (hidden files and folders) are passed over, and
// so is a folder met a second time through a link, so a loop of links ends.
// folder is absolute, without a trailing "/" (except for "/" itself); a
// folder that cannot be read is passed over. visit returns false to stop
// the walk. False when root itself cannot be read as a folder.
using FileTreeVisit = std::function<bool(const std::string& folder, const std::string& name)>;
bool WalkFileTree(const std::string& root, const FileTreeVisit& visit);

}  // namespace platform
