// The card form: eleven input fields at column 15 of rows 6 to 16, one per
// card field, linked in a ring (Up and Left to the previous field, Down and
// Right to the next), each with its prompt on row 2.
#include "fields/card_form.h"

#include "fields/field_engine.h"

CardFormValuesRecord CardFormValues;

namespace {

// Sixty input positions; the shorter text masks are its tails.
constexpr const char* Stars60 = "************************************************************";

constexpr uint8_t ValueField = 6;
constexpr uint8_t DateField = 8;
constexpr uint8_t FormColumn = 15;
constexpr uint8_t FirstFormRow = 6;

}  // namespace

const char* const CardMask[12] = {
    "",
    Stars60 + 20,  // Title, 40
    Stars60,       // Subject
    Stars60,       // Description
    Stars60,       // Desc [2]
    Stars60 + 46,  // Cat/Neg #, 14
    "#####.##",    // Value
    Stars60 + 20,  // SubTopic, 40
    "##/##/####",  // Date
    Stars60,       // Equipment
    Stars60,       // Film/Proc
    Stars60,       // Printing
};

const char* const CardPrompt[12] = {
    "",
    "Enter the Title of the Photo                                      ",
    "Enter the subject of the Photo                                    ",
    "Provide a description of the Photo -- What is happening?, etc. (1)",
    "Provide a description of the Photo -- What is happening?, etc. (2)",
    "Enter Catalog Number for this Photo.                              ",
    "What is the value of this photo? ($)                              ",
    "Enter Subtopics for this photo                                    ",
    "Enter Date Photo was taken         MMDDYYYY                       ",
    "What equipment was used to take this photo?                       ",
    "What film or process was used to take this photo?                 ",
    "What method of printing, or on what paper was this photo produced?",
};

void Init_Card_Form() {
  Create_Tables(1);
  Declare_Card_Form();
}

void Declare_Card_Form() {
  constexpr uint8_t n = 11;
  Create_Fields(n);
  for (uint8_t i = 1; i <= n; ++i) {
    const uint8_t previous = i == 1 ? n : i - 1;
    const uint8_t next = i == n ? 1 : i + 1;
    Add_Field(i, previous, next, previous, next, FormColumn, static_cast<uint8_t>(FirstFormRow + i - 1));
  }
  for (uint8_t i = 1; i <= n; ++i) {
    Add_Message(i, 1, 2, CardPrompt[i]);
    if (i == ValueField)
      Define_Real_Field(i, CardFormValues.Value, CardMask[i], 0, 0);
    else if (i == DateField)
      Define_Date_Field(i, CardFormValues.Date, 2, CardMask[i], 0, 0);
    else
      Define_String_Field(i, CardFormValues.Text[i], CardMask[i]);
  }
}
