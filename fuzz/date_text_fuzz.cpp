// The date text functions over any text in any layout: no crash, and a valid
// text in a four-digit-year layout reads back as the day it gives.
#include <string>

#include "fuzz_support.h"
#include "support/dates.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const DateFormat format = in.Byte();
  const JulianDay day = in.Word();
  const auto rest = in.Rest();
  const std::string text(rest.begin(), rest.end());

  const bool valid = IsValidDateText(text, format);
  const JulianDay parsed = DateTextToDay(text, format);
  (void)DayOfText(text, format);
  (void)MonthOfText(text, format);
  (void)YearOfText(text, format);
  (void)DigitsOnly(text);
  for (int n = -1; n < 12; ++n) (void)NthDigit(text, n);
  (void)BlankDateTemplate(format);
  (void)FormatDate(static_cast<int8_t>(data[0]), static_cast<int8_t>(size), static_cast<int16_t>(day), format);

  const std::string shown = DayToDateText(day, format);
  if ((format == 2 || format == 6) && day != 0 && DateTextToDay(shown, format) != day)
    fuzz::Broken("a day shown in a four-digit-year layout reads back as another day");
  if (valid && (format == 2 || format == 6) && parsed != 0 &&
      DateTextToDay(DayToDateText(parsed, format), format) != parsed)
    fuzz::Broken("a valid date text gives a day that does not read back");
  return 0;
}
