// Writing CSV text: fields separated by commas, rows ended by CR LF, a field
// quoted when it holds a comma, a quote or a line break, or begins or ends
// with a blank or a tab (for readers that would drop them), and a quote
// inside a quoted field written twice. Quoting goes through libcsv.
// support/csv_reader.h reads what this writes, and what spreadsheets write.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

inline constexpr std::string_view CsvRowEnd = "\r\n";

// Appends one field, quoted only when it must be.
void AppendCsvField(std::string& out, std::string_view field);
// The same into a buffer of at least 2 * field.size() + 2 bytes; the bytes written.
size_t WriteCsvField(std::string_view field, char* out);
// The field quoted, whatever it holds, into a buffer as large; the bytes written.
size_t WriteQuotedCsvField(std::string_view field, char* out);
