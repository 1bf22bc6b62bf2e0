#include "platform/program_end.h"

#include <cstdint>
#include <cstring>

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
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  for (size_t i = 0; i < n;) {
    const unsigned char c = p[i];
    if (c == '\n' || (c >= 0x20 && c < 0x7F)) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    // The length and the smallest code point of a UTF-8 sequence that starts with c.
    size_t len = 0;
    uint32_t cp = 0, least = 0;
    if (c >= 0xC2 && c <= 0xDF) len = 2, cp = c & 0x1F, least = 0x80;
    else if (c >= 0xE0 && c <= 0xEF) len = 3, cp = c & 0x0F, least = 0x800;
    else if (c >= 0xF0 && c <= 0xF4) len = 4, cp = c & 0x07, least = 0x10000;
    bool valid = len > 0 && i + len <= n;
    for (size_t k = 1; valid && k < len; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) valid = false;
      else cp = (cp << 6) | (p[i + k] & 0x3F);
    }
    valid = valid && cp >= least && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
    if (valid && cp >= 0x80 && cp <= 0x9F) {
      out += '?';  // a C1 control, written in UTF-8
      i += len;
    } else if (valid) {
      out.append(text, i, len);
      i += len;
    } else {
      out += '?';
      ++i;
    }
  }
  return out;
}

void RuntimeError(int err, const std::string& what, const std::string& path) {
  EndProgram(err == 0 ? 1 : err, RuntimeErrorText(err, what, path));
}

}  // namespace platform
