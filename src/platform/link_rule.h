// The one rule by which the program follows symbolic links, the rule the
// kernel's own protection for shared directories applies (fs.protected_symlinks):
// in a directory that is sticky and writable by everyone (a shared /tmp, say) a
// link is followed only when it belongs to the user who follows it or to the
// directory's owner. Anywhere else a link is followed as usual: a directory
// that others may write without the sticky bit lets them replace any file in
// it, so a rule about links would protect nothing there.
//
// The program applies the rule itself, whatever the system's setting, because
// it also follows links on its own (a replacement is renamed onto the file a
// link leads to), where the kernel's protection never looks. A link that leads
// to nothing is refused as well: following it would make a file the user never
// named.
#pragma once
#include <string>

#include "platform/files.h"

namespace platform {

struct LinkWalk {
  // The file the path names: absolute, every link in it followed. When a link
  // could not be followed by its text (the system's own /proc links, such as
  // /dev/stdout, or too many links) the rest is left for the system to
  // follow, and followedAll is false.
  std::string path;
  bool followedAll = true;
  // Empty when the path may be followed; otherwise why not, naming the link
  // ("/tmp/x.csv is a link owned by another user in a shared directory, and
  // is not followed").
  std::string refusal;
};

// Walks the path from the current directory (or "/"), each link by the rule.
// A name that does not exist ends the walk there, the rest kept as given, so
// that the open or create that follows reports it (or makes the file).
LinkWalk FollowLinksByRule(const std::string& path);

// Opens the path as OpenFile does, through no link the rule refuses: the file
// the walk leads to is opened without following a link at its end, and kept
// only when the path still leads to it afterwards (a link put in its place
// meanwhile makes the walk start again). -1 with errno on failure; for a
// refusal errno is EACCES and refusal holds the reason, which is empty
// otherwise.
int OpenByLinkRule(const std::string& path, FileMode mode, std::string& refusal);

}  // namespace platform
