// The text of a CSV file to import, read whole: a file, or a pipe or device
// (a shell's "<(...)", /dev/stdin), read as it comes. UTF-16 with its
// byte-order mark is made UTF-8 as it is read; any other text is taken as it
// is. A file of UTF-8 is mapped, not copied: its text is the system's cache
// of the file, read by the workers that read its rows, as they go. A source
// that is not text (a NUL byte within its first megabyte) is refused, and so
// is one too large to be rows of cards.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "platform/mapped_memory.h"

class CsvSource {
 public:
  CsvSource() = default;
  CsvSource(const CsvSource&) = delete;
  CsvSource& operator=(const CsvSource&) = delete;

  std::string_view Text() const { return text_; }

 private:
  void Clear();

  friend bool ReadCsvSource(const std::string& name, CsvSource& source, std::string& reason,
                            const std::function<bool()>& goOn);
  platform::FileView mapped_;  // a file of UTF-8, as it is
  std::string decoded_;        // a stream, or a text made UTF-8
  std::string_view text_;
};

// Reads the source. False with the reason it cannot be read ("it is not
// text (byte 9 is a NUL byte)", the system's text for an error, ...), or
// when goOn, asked now and then while a stream is read, says to stop (the
// reason then empty).
bool ReadCsvSource(const std::string& name, CsvSource& source, std::string& reason, const std::function<bool()>& goOn);
