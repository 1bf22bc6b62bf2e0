// Text saved as UTF-16, as spreadsheets save "Unicode text", made UTF-8 as
// it is read. The byte-order mark at its start (FF FE: the low byte of each
// pair first; FE FF: the high byte first) says it is UTF-16 and is no part
// of the text; a text without one is taken to be UTF-8 already and passes
// through unchanged. A pair of bytes that is no character (half of a
// surrogate pair) and an odd byte at the end become U+FFFD, the character
// that stands for one that could not be read.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

enum class TextEncoding { Utf8, Utf16LittleEndian, Utf16BigEndian };

// The encoding a text's first bytes name by their byte-order mark: UTF-8
// when they name none. UTF-8's own mark is left to the reader of the text.
TextEncoding EncodingOfByteOrderMark(std::string_view firstBytes);

// Reads a text in pieces as they come (a piece may end anywhere, inside a
// pair of bytes or a surrogate pair too). Holds the converter of the system
// (iconv) while UTF-16 is read.
class TextToUtf8 {
 public:
  TextToUtf8() = default;
  ~TextToUtf8();
  TextToUtf8(const TextToUtf8&) = delete;
  TextToUtf8& operator=(const TextToUtf8&) = delete;

  // Appends the UTF-8 of the text's next bytes to out. False when UTF-16
  // cannot be converted on this system (out is then left as it was).
  bool Append(std::string_view bytes, std::string& out);
  // Appends what the last bytes left unfinished, as U+FFFD.
  void Finish(std::string& out);
  // Known once two bytes have been given (or the text ended shorter).
  TextEncoding Encoding() const { return encoding_; }

 private:
  bool Convert(std::string_view bytes, std::string& out);

  bool decided_ = false;
  TextEncoding encoding_ = TextEncoding::Utf8;
  void* converter_ = nullptr;  // the iconv descriptor while UTF-16 is read
  std::string held_;           // bytes given and not yet converted: fewer than a character's
};
