#include "support/csv_codec.h"

#include <csv.h>

#include <algorithm>
#include <cstring>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool NeedsQuotes(std::string_view field) {
  if (field.empty()) return false;
  if (IsBlank(field.front()) || IsBlank(field.back())) return true;
  return std::any_of(field.begin(), field.end(), [](char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; });
}

}  // namespace

size_t WriteQuotedCsvField(std::string_view field, char* out) {
  return csv_write(out, 2 * field.size() + 2, field.data(), field.size());
}

size_t WriteCsvField(std::string_view field, char* out) {
  if (NeedsQuotes(field)) return WriteQuotedCsvField(field, out);
  std::memcpy(out, field.data(), field.size());
  return field.size();
}

void AppendCsvField(std::string& out, std::string_view field) {
  const size_t at = out.size();
  out.resize(at + 2 * field.size() + 2);
  out.resize(at + WriteCsvField(field, out.data() + at));
}
