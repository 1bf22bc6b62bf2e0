/*
 * Ends the program by throwing a ProgramEnd that carries the exit code and console text, and
 * builds or cleans such text.
 */
#include "platform/program_end.h"

#include <cstring>

#include "platform/cp437.h"

namespace platform {

void EndProgram(int code, std::string consoleText) { throw ProgramEnd{code, std::move(consoleText)}; }

std::string RuntimeErrorText(int err, const std::string& what, const std::string& path) {
  std::string line = "Runtime error " + std::to_string(err) + ": " + std::strerror(err);
  if (!what.empty()) line += " while " + what;
  if (!path.empty()) line += " " + path;
  return line;
}

std::string ConsoleSafeText(const std::string& text) {
  std::string out;
  for (size_t pos = 0; pos < text.size();) {
    const size_t start = pos;
    // Only this call moves pos on, so it must do so for a bad byte too, or the loop would not end.
    const auto ch = DecodeUtf8(text, pos);
    const bool shown = ch && (*ch == '\n' || (*ch >= 0x20 && *ch != 0x7F && !(*ch >= 0x80 && *ch <= 0x9F)));
    if (shown)
      out.append(text, start, pos - start);
    else
      out += '?';
  }
  return out;
}

void RuntimeError(int err, const std::string& what, const std::string& path) {
  // An error number of 0 would exit as success, so it becomes 1.
  EndProgram(err == 0 ? 1 : err, RuntimeErrorText(err, what, path));
}

}  // namespace platform
