// Dates as files outside the program write them: ISO "1989-12-25", the same
// with slashes as some spreadsheets write it ("1989/12/25"), or the
// spreadsheet's "12/25/1989" (month first; one or two digits for the month
// and the day in all three). Every day number 1..65535 has its text; day 0 is no date.
#pragma once
#include <string>
#include <string_view>

#include "support/dates.h"

// "YYYY-MM-DD" for days 1..65535 (2 January 1900 to 6 June 2079), into a
// buffer of at least 10 bytes; the bytes written (0 for day 0: no text).
size_t WriteIsoDate(JulianDay day, char* out);

// Reads a date written YYYY-MM-DD, YYYY/MM/DD or MM/DD/YYYY (blanks around it
// allowed). False with the reason ("is not a date", ...) for a text that is
// not a date, or one whose year is not written whole ("12/25/89": which
// century is not for the program to guess), or a date
// of 1 January 1900 to 6 June 2079; 1 January 1900 reads as day 0, no date,
// as the card form takes it. An empty text is not a date either: callers
// decide what an empty cell means.
bool ReadDateText(std::string_view text, JulianDay& day, std::string& reason);
