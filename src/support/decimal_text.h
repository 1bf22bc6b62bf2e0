// Amounts of money as texts in files: read as people write them, written
// with a point and a fixed number of places. Neither depends on the locale.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Reads an amount: blanks around it, an optional sign and an optional "$"
// (in either order), digits with an optional point and decimals ("12.5",
// ".5", "12."), thousands separated by commas only in groups of three
// ("1,234.50"), and an optional exponent ("1.5E3"). Nothing for any other
// text, the empty one included.
std::optional<double> ReadDecimalText(std::string_view text);

// Reads an amount whose decimals may be marked by a comma, as spreadsheets
// in most of Europe write them in files set apart by semicolons or tabs
// ("12,50", "1.234,50"), or by a point ("12.50", "1,234.50"). Where both
// marks stand, the last one marks the decimals and the other the thousands;
// a mark that stands more than once marks thousands. A lone mark between
// one to three digits (not all zero) and exactly three ("1,250", "1.250")
// could be either: nothing then, with ambiguous set. Otherwise as
// ReadDecimalText.
std::optional<double> ReadDecimalTextEitherMark(std::string_view text, bool& ambiguous);

// The value with exactly `places` decimals after a point and no exponent,
// rounded to nearest ("12.50", "-0.01", "100000.00").
std::string FixedDecimalText(double value, int places);

// The shortest text without an exponent that reads back as exactly this value.
std::string ShortestDecimalText(double value);

// A count for a message, its thousands set off by commas ("10,000").
std::string GroupedCount(uint64_t n);
// The count and the word for what it counts: "1 card", "10,000 cards".
std::string CountOf(uint64_t n, std::string_view one, std::string_view many);
