#include "operations/sort_specification.h"

#include <cerrno>
#include <cstring>

#include "operations/csv_rows.h"
#include "platform/file_replacement.h"
#include "platform/files.h"
#include "support/file_utils.h"

namespace {

// The new file is made under this name beside the one it replaces.
constexpr const char* NewFileSuffix = ".kelvane-new";

}  // namespace

bool Read_Sort_Specification(const std::string& name, uint8_t order[11], std::string& error) {
  // The name as the browser lists it, with its extension.
  const std::string shown = ShownFileName(name);
  const int fd = platform::OpenFile(name, platform::FileMode::ReadOnly);
  if (fd < 0) {
    error = "Cannot read " + shown + ": " + std::strerror(errno);
    return false;
  }
  uint8_t bytes[11];
  const int64_t got = platform::ReadAt(fd, bytes, sizeof bytes, 0);
  const int readError = errno;
  platform::CloseFile(fd);
  if (got < 0) {
    error = "Cannot read " + shown + ": " + std::strerror(readError);
    return false;
  }
  if (got < 11) {
    error = "Not a sort specification (fewer than 11 field numbers): " + shown;
    return false;
  }
  for (uint8_t b : bytes) {
    if (b < 1 || b > 11) {
      error = "Not a sort specification (field numbers must be 1 to 11): " + shown;
      return false;
    }
  }
  std::memcpy(order, bytes, sizeof bytes);
  return true;
}

bool Write_Sort_Specification(const std::string& path, const uint8_t order[11], std::string& error) {
  // Another file under the new file's name (another user's, a link) leaves it
  // alone: the new file then takes a name of its own beside it.
  std::string temp = path + NewFileSuffix;
  const int fd = platform::CreateFreshFile(temp, path);
  if (fd < 0) {
    error = platform::FileErrorText(errno);
    return false;
  }
  bool ok = platform::WriteReplacementBlock(fd, order, 11, 0) == 11 && platform::SyncReplacement(fd) == 0;
  int why = errno;
  if (platform::CloseFile(fd) != 0 && ok) {
    ok = false;
    why = errno;
  }
  if (ok && platform::PutReplacementInPlace(temp, path) != 0) {
    ok = false;
    why = errno;
  }
  if (!ok) {
    platform::RemoveFile(temp);
    error = platform::FileErrorText(why);
    return false;
  }
  // Until the directory is on the disk, a power cut may bring the old file back.
  if (platform::SyncDirectoryOf(path) != 0) {
    error = "it may not last: " + platform::FileErrorText(errno);
    return false;
  }
  return true;
}

int LeadingSortFields(const uint8_t order[11]) {
  // The others follow in their usual order when the numbers from k on rise.
  int k = 10;
  while (k > 0 && order[k - 1] < order[k]) --k;
  return k;
}

std::string SortOrderText(const uint8_t order[11], int count) {
  std::string text;
  for (int k = 0; k < count && k < 11; ++k) {
    if (k > 0) text += ", ";
    text += CsvColumnName(order[k]);
  }
  return text;
}
