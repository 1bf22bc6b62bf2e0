// CSV text as written: fields quoted only when they must be.
#include "support/csv_codec.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CsvCodec, AFieldIsQuotedOnlyWhenAReaderCouldTakeItForSomethingElse) {
  const struct {
    const char* field;
    const char* written;
  } cases[] = {
      {"", ""},
      {"Sunset", "Sunset"},
      {"12.50", "12.50"},
      {"Caf\xC3\xA9", "Caf\xC3\xA9"},
      {"Paris, France", "\"Paris, France\""},
      {"5\" x 7\"", "\"5\"\" x 7\"\"\""},
      {"one\r\ntwo", "\"one\r\ntwo\""},
      {"one\ntwo", "\"one\ntwo\""},
      {" leading blank", "\" leading blank\""},
      {"trailing blank ", "\"trailing blank \""},
      {"\ttab", "\"\ttab\""},
      {"inner blank", "inner blank"},
  };
  for (const auto& c : cases) {
    // The text already in place must survive, since the field is appended to it and no comma is
    // added.
    std::string out = "x,";
    AppendCsvField(out, c.field);
    EXPECT_EQ(out, std::string("x,") + c.written) << c.field;
  }
}

}  // namespace
