// Name patterns ("masks") as the file browser and the existence test read
// them: "*" and "?" as wildcards, letter case ignored, "*.*" matching every
// name, and "NAME.*" matching the name NAME that has no extension, as on the
// system the card files come from.
#pragma once
#include <string>

namespace platform {

// True when name (a name in a directory, without "/") matches mask.
bool MatchesFileMask(const std::string& mask, const std::string& name);

}  // namespace platform
