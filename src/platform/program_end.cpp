#include "platform/program_end.h"

#include <cstring>

namespace platform {

void EndProgram(int code, std::string consoleText) { throw ProgramEnd{code, std::move(consoleText)}; }

std::string RuntimeErrorText(int err, const std::string& what, const std::string& path) {
  std::string line = "Runtime error " + std::to_string(err) + ": " + std::strerror(err);
  if (!what.empty()) line += " while " + what;
  if (!path.empty()) line += " " + path;
  return line;
}

void RuntimeError(int err, const std::string& what, const std::string& path) {
  EndProgram(err == 0 ? 1 : err, RuntimeErrorText(err, what, path));
}

}  // namespace platform
