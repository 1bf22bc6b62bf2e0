// The eleven fields of a card, one constant entry each, by field number 1 to
// 11: where the field lies in the card's 477 bytes and what it holds, and how
// the card screen and the card form show it. Every user of a field reads it
// here; only the card record turns an entry into bytes.
#pragma once
#include <array>
#include <cstdint>

constexpr int CardFieldCount = 11;

enum FieldKind : uint8_t { KindText = 1, KindDate = 2, KindWord = 3, KindByte = 4, KindReal = 5 };

struct CardField {
  const char* Label;  // 13 characters, as the card screen and the printout show it
  uint16_t Size;      // bytes in the card; a text holds Size - 1 characters after its length byte
  FieldKind Kind;
  uint16_t Offset;     // of its first byte in the card
  const char* Mask;    // the card form's input mask: one position a character a text holds
  const char* Prompt;  // 66 characters, on row 2 while the field is edited
  uint8_t Row;         // of the card screen, for its label and its value
  uint8_t LabelColumn;
  uint8_t ValueColumn;  // where the card form's input field begins
};

namespace card_fields_detail {
// Sixty input positions; the shorter text masks are its tails.
inline constexpr const char* Stars60 = "************************************************************";
}  // namespace card_fields_detail

inline constexpr std::array<CardField, CardFieldCount> CardFields = {{
    {.Label = "Title        ",
     .Size = 41,
     .Kind = KindText,
     .Offset = 0,
     .Mask = card_fields_detail::Stars60 + 20,
     .Prompt = "Enter the Title of the Photo                                      ",
     .Row = 6,
     .LabelColumn = 1,
     .ValueColumn = 15},
    {.Label = "Subject      ",
     .Size = 61,
     .Kind = KindText,
     .Offset = 41,
     .Mask = card_fields_detail::Stars60,
     .Prompt = "Enter the subject of the Photo                                    ",
     .Row = 7,
     .LabelColumn = 1,
     .ValueColumn = 15},
    {.Label = "Description  ",
     .Size = 61,
     .Kind = KindText,
     .Offset = 102,
     .Mask = card_fields_detail::Stars60,
     .Prompt = "Provide a description of the Photo -- What is happening?, etc. (1)",
     .Row = 8,
     .LabelColumn = 1,
     .ValueColumn = 15},
    {.Label = "Desc [2]     ",
     .Size = 61,
     .Kind = KindText,
     .Offset = 163,
     .Mask = card_fields_detail::Stars60,
     .Prompt = "Provide a description of the Photo -- What is happening?, etc. (2)",
     .Row = 9,
     .LabelColumn = 1,
     .ValueColumn = 15},
    {.Label = "Cat/Neg #    ",
     .Size = 15,
     .Kind = KindText,
     .Offset = 224,
     .Mask = card_fields_detail::Stars60 + 46,
     .Prompt = "Enter Catalog Number for this Photo.                              ",
     .Row = 10,
     .LabelColumn = 1,
     .ValueColumn = 15},
    {.Label = "Value       $",
     .Size = 6,
     .Kind = KindReal,
     .Offset = 239,
     .Mask = "#####.##",
     .Prompt = "What is the value of this photo? ($)                              ",
     .Row = 11,
     .LabelColumn = 1,
     .ValueColumn = 15},
    {.Label = "SubTopic     ",
     .Size = 41,
     .Kind = KindText,
     .Offset = 245,
     .Mask = card_fields_detail::Stars60 + 20,
     .Prompt = "Enter Subtopics for this photo                                    ",
     .Row = 12,
     .LabelColumn = 1,
     .ValueColumn = 15},
    {.Label = "Date         ",
     .Size = 2,
     .Kind = KindDate,
     .Offset = 286,
     .Mask = "##/##/####",
     .Prompt = "Enter Date Photo was taken         MMDDYYYY                       ",
     .Row = 13,
     .LabelColumn = 1,
     .ValueColumn = 15},
    {.Label = "Equipment    ",
     .Size = 61,
     .Kind = KindText,
     .Offset = 288,
     .Mask = card_fields_detail::Stars60,
     .Prompt = "What equipment was used to take this photo?                       ",
     .Row = 14,
     .LabelColumn = 1,
     .ValueColumn = 15},
    {.Label = "Film/Proc    ",
     .Size = 61,
     .Kind = KindText,
     .Offset = 349,
     .Mask = card_fields_detail::Stars60,
     .Prompt = "What film or process was used to take this photo?                 ",
     .Row = 15,
     .LabelColumn = 1,
     .ValueColumn = 15},
    {.Label = "Printing     ",
     .Size = 61,
     .Kind = KindText,
     .Offset = 410,
     .Mask = card_fields_detail::Stars60,
     .Prompt = "What method of printing, or on what paper was this photo produced?",
     .Row = 16,
     .LabelColumn = 1,
     .ValueColumn = 15},
}};

constexpr bool IsFieldNumber(int field) { return field >= 1 && field <= CardFieldCount; }

// The entry of field 1 to 11.
constexpr const CardField& FieldOf(int field) { return CardFields[static_cast<size_t>(field - 1)]; }

// The characters a text field holds at most.
constexpr uint16_t FieldCapacity(int field) { return static_cast<uint16_t>(FieldOf(field).Size - 1); }

// The first field of a kind (the card has one Value and one Date); 0 when none has it.
constexpr int FirstFieldOfKind(FieldKind kind) {
  for (int field = 1; field <= CardFieldCount; ++field)
    if (FieldOf(field).Kind == kind) return field;
  return 0;
}

namespace card_fields_detail {
constexpr bool FieldsFollowOneAnother() {
  for (int field = 2; field <= CardFieldCount; ++field)
    if (FieldOf(field).Offset != FieldOf(field - 1).Offset + FieldOf(field - 1).Size) return false;
  return FieldOf(1).Offset == 0;
}

constexpr size_t Length(const char* text) {
  size_t n = 0;
  while (text[n] != '\0') ++n;
  return n;
}

// A typed text always fits its field, and every prompt covers the same cells.
constexpr bool MasksAndPromptsFit() {
  for (int field = 1; field <= CardFieldCount; ++field) {
    const CardField& f = FieldOf(field);
    if (f.Kind == KindText && Length(f.Mask) != FieldCapacity(field)) return false;
    if (Length(f.Prompt) != 66 || Length(f.Label) != 13) return false;
  }
  return true;
}
}  // namespace card_fields_detail

static_assert(card_fields_detail::FieldsFollowOneAnother(), "each field begins where the one before ends");
static_assert(card_fields_detail::MasksAndPromptsFit());
