// Collections of cards shaped like a photographer's, in three shapes:
//   words   every text field random words of mixed case and varied length (one
//           word in 200 with an accented letter), values and dates spread over
//           their range;
//   rolls   rolls of film of 36 frames, catalogued frame after frame: the
//           frames of a roll share Title, Subject, Description and Desc [2]
//           (each frame's copy in a case of its own: as written, in capitals,
//           in small letters or with capital initials), their Equipment,
//           Film/Proc, a day and a stamp, and are numbered in Cat/Neg # by
//           roll and frame;
//   shared  every card the same Title, Subject, Description and Desc [2], each
//           at its field's full length; the other fields as in words.
// Some cards are flagged and some blank in every shape. The same seed always
// gives the same cards, byte for byte.
#pragma once
#include <cstdint>
#include <string>

namespace cards {

enum class Shape { Words, Rolls, Shared };
inline constexpr Shape Shapes[] = {Shape::Words, Shape::Rolls, Shape::Shared};

// "words", "rolls", "shared"; and what the shape holds, in a few words.
const char* ShapeName(Shape shape);
const char* ShapeDescription(Shape shape);
// The shape of that name; false when there is none.
bool ShapeNamed(const std::string& name, Shape& shape);

struct CollectionOptions {
  uint32_t count = 65535;
  uint64_t seed = 19891225;
  int blankPercent = 3;     // cards left blank (stamp only)
  int flaggedPercent = 20;  // cards flagged
  Shape shape = Shape::Words;
};

// Frames to a roll of film, in the rolls shape.
inline constexpr uint32_t FramesPerRoll = 36;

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
