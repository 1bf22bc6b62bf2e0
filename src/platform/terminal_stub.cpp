// Temporary: replaced by the ncursesw terminal.
#include "platform/terminal.h"

namespace platform {
std::unique_ptr<Console> OpenTerminal(const TerminalOptions&, std::string& error) {
  error = "terminal not available";
  return nullptr;
}
void InstallSignalHandlers() {}
}  // namespace platform
