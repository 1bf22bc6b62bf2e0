// A collection of cards like a photographer's: every text field random words
// of mixed case and varied length (one word in 200 with an accented letter), values
// and dates spread over their range, some cards flagged and some blank. The
// same seed always gives the same cards, byte for byte.
#pragma once
#include <cstdint>
#include <string>

namespace cards {

struct CollectionOptions {
  uint32_t count = 65535;
  uint64_t seed = 19891225;
  int blankPercent = 3;     // cards left blank (stamp only)
  int flaggedPercent = 20;  // cards flagged
};

// The stamps lie from 01/01/1980 to 12/31/2024; half the cards are stamped
// on or before this day (06/30/2002).
uint16_t MiddleStampDay();

// Writes the cards as a card file, and when sqlPath is not empty a script
// for sqlite3 that builds table "cards" of the same cards: id (the record
// number), the eleven fields as title, subject, description, desc2, catneg,
// value (REAL), subtopic, date (INTEGER day number), equipment, filmproc,
// printing (texts in UTF-8), then flags and stamp. False when a file cannot
// be written.
bool WriteCollection(const CollectionOptions& options, const std::string& cardPath, const std::string& sqlPath);

// The sqlite3 column names by field number (entry 0 unused).
extern const char* const SqlColumn[12];

}  // namespace cards
