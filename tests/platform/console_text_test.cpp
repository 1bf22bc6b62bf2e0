// The line left on the console as the program ends is shown, never obeyed.
#include <gtest/gtest.h>

#include "platform/program_end.h"

TEST(ConsoleSafeText, ControlsAndBrokenBytesBecomeQuestionMarks) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"Runtime error 28: No space left on device", "Runtime error 28: No space left on device"},
      {"\nMenu line", "\nMenu line"},
      {"\x1b]0;PWNED\x07.VQD", "?]0;PWNED?.VQD"},
      {"\x9b"
       "31m",
       "?31m"},  // a C1 byte on its own
      {"\xc2\x9b"
       "31m",
       "?31m"},                                                  // C1 as UTF-8
      {"caf\xc3\xa9 \xe2\x94\x80", "caf\xc3\xa9 \xe2\x94\x80"},  // ordinary UTF-8 stays
      {"\xc3", "?"},                                             // cut short
      {"\xc0\xaf", "??"},                                        // overlong
      {"\x7f", "?"},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::ConsoleSafeText(c.in), c.out) << c.in;
}
