#include "operations/csv_source.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/files.h"
#include "platform/link_rule.h"
#include "support/utf16_text.h"

namespace {

constexpr int64_t LargestCsvFile = int64_t{1} << 30;  // far more than 65535 cards' rows
constexpr size_t TextCheckBytes = size_t{1} << 20;    // a source shows it is text within this many bytes

const char* const TooLarge = "it is too large to be a card file's rows";

// True when the bytes look like UTF-16 saved without its byte-order mark:
// every other byte of the first few is NUL, and none of the others.
bool LooksLikeUtf16WithoutMark(std::string_view bytes) {
  const size_t size = std::min<size_t>(bytes.size(), 64) & ~size_t{1};
  if (size < 4) return false;
  for (const size_t nulAt : {size_t{0}, size_t{1}}) {
    bool pattern = true;
    for (size_t i = 0; i < size && pattern; ++i) pattern = (bytes[i] == '\0') == (i % 2 == nulAt);
    if (pattern) return true;
  }
  return false;
}

// Why the first bytes of a source show that it holds no text: a NUL byte,
// which no text file of rows holds and nearly every other kind of file (a
// picture, a program, /dev/zero) does within its first megabyte. Empty for text.
// The bytes looked at are those of text from offset from, up to that size;
// text is what the source's encoding made of its bytes.
std::string NotTextReason(std::string_view text, size_t from, TextEncoding encoding) {
  const size_t nul = text.substr(0, TextCheckBytes).find('\0', from);
  if (nul == std::string_view::npos) return {};
  if (encoding != TextEncoding::Utf8) return "it is not text (it holds a NUL character)";
  if (LooksLikeUtf16WithoutMark(text))
    return "it is UTF-16 text without a byte-order mark (save it as UTF-8, or as UTF-16 with the mark)";
  return "it is not text (byte " + std::to_string(nul + 1) + " is a NUL byte)";
}

// Reads what the descriptor gives from where it stands to its end, as it
// comes, into text: a pipe, a device, a file that tells no size or changes
// while it is read, and UTF-16, made UTF-8. goOn is asked after each block.
bool ReadStream(int fd, std::string& text, std::string& reason, const std::function<bool()>& goOn) {
  TextToUtf8 decoder;
  size_t unchecked = 0;  // where the text not yet looked at for NUL bytes begins
  const auto checkText = [&] {
    if (unchecked < TextCheckBytes) reason = NotTextReason(text, unchecked, decoder.Encoding());
    unchecked = text.size();
    return reason.empty();
  };
  std::string block(TextCheckBytes, '\0');
  for (;;) {
    const int64_t got = platform::ReadSome(fd, block.data(), block.size());
    if (got < 0) {
      reason = std::strerror(errno);
      return false;
    }
    if (got == 0) break;
    if (static_cast<int64_t>(text.size()) + got > LargestCsvFile) {
      reason = TooLarge;
      return false;
    }
    if (!decoder.Append(std::string_view(block.data(), static_cast<size_t>(got)), text)) {
      reason = "it is UTF-16 text, which this system cannot convert";
      return false;
    }
    if (!checkText()) return false;
    if (!goOn()) return false;
  }
  decoder.Finish(text);
  return checkText();
}

// Maps a file whose size is known, when its first bytes show it is UTF-8
// text. Mapped is false for a file to read as a stream (UTF-16).
bool MapText(int fd, size_t size, platform::FileView& mapping, std::string& reason, bool& mapped) {
  mapped = false;
  if (!mapping.Open(fd, size)) {
    reason = std::strerror(errno);
    return false;
  }
  const std::string_view first(reinterpret_cast<const char*>(mapping.Data()), std::min(size, TextCheckBytes));
  if (EncodingOfByteOrderMark(first) != TextEncoding::Utf8) {
    mapping.Close();
    return true;
  }
  reason = NotTextReason(first, 0, TextEncoding::Utf8);
  mapped = reason.empty();
  return mapped;
}

}  // namespace

void CsvSource::Clear() {
  mapped_.Close();
  std::string().swap(decoded_);
  text_ = {};
}

bool ReadCsvSource(const std::string& name, CsvSource& source, std::string& reason, const std::function<bool()>& goOn) {
  source.Clear();
  reason.clear();
  const platform::LinkWalk walk = platform::FollowLinksByRule(name);
  if (!walk.refusal.empty()) {
    reason = walk.refusal;
    return false;
  }
  const bool stream = platform::IsDeviceOrPipe(walk.path);
  std::string refusal;
  const int fd =
      platform::OpenByLinkRule(name, stream ? platform::FileMode::ReadStream : platform::FileMode::ReadOnly, refusal);
  if (fd < 0) {
    reason = refusal.empty() ? std::strerror(errno) : refusal;
    return false;
  }
  bool ok = stream || platform::IsRegularFile(fd);
  if (!ok) reason = "it is not a file";
  bool mapped = false;
  if (ok && !stream) {
    // A file of the system's that tells no size (under /proc) is read as far as it goes.
    const int64_t size = platform::FileSizeOf(fd);
    if (size > LargestCsvFile) {
      reason = TooLarge;
      ok = false;
    } else if (size > 0) {
      ok = MapText(fd, static_cast<size_t>(size), source.mapped_, reason, mapped);
      if (mapped)
        source.text_ = std::string_view(reinterpret_cast<const char*>(source.mapped_.Data()), source.mapped_.Size());
    }
  }
  if (ok && !mapped) {
    // Nothing has moved the file's position: the stream is read from its start.
    ok = ReadStream(fd, source.decoded_, reason, goOn);
    source.text_ = source.decoded_;
  }
  platform::CloseFile(fd);
  if (!ok) source.Clear();
  return ok;
}
