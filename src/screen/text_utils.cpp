// Text utilities: alignment, upper case, trimming and the place of a character.
#include "screen/text_utils.h"

#include <algorithm>

namespace {

constexpr int MaxTextLength = 255;

int ClampWidth(int width) { return std::clamp(width, 0, MaxTextLength); }

}  // namespace

std::string AlignLeft(const std::string& text, int width, char fill) {
  width = ClampWidth(width);
  if (static_cast<int>(text.size()) >= width) return text.substr(0, width);
  return text + std::string(width - text.size(), fill);
}

std::string AlignCentre(const std::string& text, int width, char fill) {
  width = ClampWidth(width);
  const int length = static_cast<int>(text.size());
  if (length >= width) return text.substr((length - width) / 2, width);
  std::string out(width, fill);
  out.replace((width - length) / 2, length, text);
  return out;
}

std::string AlignRight(const std::string& text, int width, char fill) {
  width = ClampWidth(width);
  if (static_cast<int>(text.size()) >= width) return text.substr(0, width);
  return std::string(width - text.size(), fill) + text;
}

std::string UpperCaseText(const std::string& text) {
  std::string out;
  return UpperCaseInto(out, text);
}

const std::string& UpperCaseInto(std::string& buffer, const std::string& text) {
  buffer.assign(text);
  for (char& c : buffer) c = static_cast<char>(UpperCaseChar(static_cast<unsigned char>(c)));
  return buffer;
}

// Removes every repetition of ch at the start (L), the end (R), both (B) or
// everywhere (A).
std::string TrimChar(char where, char ch, const std::string& text) {
  const auto w = static_cast<char>(UpperCaseChar(static_cast<unsigned char>(where)));
  std::string out = text;
  switch (w) {
    case 'A': out.erase(std::remove(out.begin(), out.end(), ch), out.end()); return out;
    case 'L':
    case 'R':
    case 'B': {
      if (w != 'R') {
        const auto first = out.find_first_not_of(ch);
        out.erase(0, first == std::string::npos ? out.size() : first);
      }
      if (w != 'L') {
        const auto last = out.find_last_not_of(ch);
        out.erase(last == std::string::npos ? 0 : last + 1);
      }
      return out;
    }
    default: return out;
  }
}

int LastCharPos(char ch, const std::string& text) {
  const auto p = text.rfind(ch);
  return p == std::string::npos ? 0 : static_cast<int>(p) + 1;
}
