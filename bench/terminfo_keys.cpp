#include "terminfo_keys.h"

#include <fcntl.h>
#include <unistd.h>

#include <curses.h>
#include <term.h>

namespace bench {

std::string TerminfoString(const std::string& term, const char* capability) {
  static std::string loaded;
  if (loaded != term) {
    const int fd = open("/dev/null", O_WRONLY);
    int error = 0;
    const bool ok = setupterm(term.c_str(), fd, &error) == OK;
    if (fd >= 0) close(fd);
    if (!ok) return {};
    loaded = term;
  }
  const char* s = tigetstr(capability);
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
  return s;
}

}  // namespace bench
