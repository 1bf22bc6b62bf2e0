// The sequence a terminal sends for a key, from the terminal's terminfo
// entry. Kept apart because the terminfo header defines names of its own.
#pragma once
#include <string>

namespace bench {

// capability: a terminfo key name ("kcud1", "kpp", "kf1", ...); "" when the
// terminal has none or is not known.
std::string TerminfoString(const std::string& term, const char* capability);

}  // namespace bench
