#include "support/utf16_text.h"

#include <iconv.h>

#include <cerrno>

namespace {

constexpr std::string_view Replacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8
constexpr size_t ByteOrderMarkSize = 2;

iconv_t Descriptor(void* converter) { return static_cast<iconv_t>(converter); }

}  // namespace

TextEncoding EncodingOfByteOrderMark(std::string_view firstBytes) {
  if (firstBytes.starts_with("\xFF\xFE")) return TextEncoding::Utf16LittleEndian;
  if (firstBytes.starts_with("\xFE\xFF")) return TextEncoding::Utf16BigEndian;
  return TextEncoding::Utf8;
}

TextToUtf8::~TextToUtf8() {
  if (converter_) iconv_close(Descriptor(converter_));
}

bool TextToUtf8::Append(std::string_view bytes, std::string& out) {
  if (!decided_) {
    held_.append(bytes);
    if (held_.size() < ByteOrderMarkSize) return true;
    decided_ = true;
    encoding_ = EncodingOfByteOrderMark(held_);
    if (encoding_ == TextEncoding::Utf8) {
      out += held_;
      held_.clear();
      return true;
    }
    const iconv_t cd = iconv_open("UTF-8", encoding_ == TextEncoding::Utf16LittleEndian ? "UTF-16LE" : "UTF-16BE");
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    converter_ = cd;
    const std::string rest = held_.substr(ByteOrderMarkSize);
    held_.clear();
    return Convert(rest, out);
  }
  if (encoding_ == TextEncoding::Utf8) {
    out.append(bytes);
    return true;
  }
  if (!converter_) return false;
  if (held_.empty()) return Convert(bytes, out);
  std::string joined = held_ + std::string(bytes);
  held_.clear();
  return Convert(joined, out);
}

// Converts what it can of bytes, keeping an unfinished character's bytes
// for the next piece.
bool TextToUtf8::Convert(std::string_view bytes, std::string& out) {
  const size_t start = out.size();
  // Two bytes give at most three of UTF-8 (four give four), a replaced pair three.
  out.resize(start + bytes.size() / 2 * 3 + 8);
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size();
  size_t written = start;
  while (inLeft > 0) {
    char* to = out.data() + written;
    size_t room = out.size() - written;
    const size_t done = iconv(Descriptor(converter_), &in, &inLeft, &to, &room);
    written = static_cast<size_t>(to - out.data());
    if (done != static_cast<size_t>(-1)) break;
    if (errno == EILSEQ && inLeft >= 2) {
      // A half of a surrogate pair alone: its two bytes stand for nothing.
      if (out.size() - written < Replacement.size()) out.resize(out.size() + 64);
      out.replace(written, Replacement.size(), Replacement);
      written += Replacement.size();
      in += 2;
      inLeft -= 2;
    } else if (errno == E2BIG) {
      out.resize(out.size() + bytes.size() / 2 + 64);
    } else {
      // The start of a character whose end is still to come.
      held_.assign(in, inLeft);
      break;
    }
  }
  out.resize(written);
  return true;
}

void TextToUtf8::Finish(std::string& out) {
  if (!decided_) {
    decided_ = true;
    out += held_;
  } else if (!held_.empty()) {
    out += Replacement;
  }
  held_.clear();
}
