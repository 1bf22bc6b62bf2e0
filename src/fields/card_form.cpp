// The card form: eleven input fields, one per card field at the place its
// entry gives, linked in a ring (Up and Left to the previous field, Down and
// Right to the next), each with its prompt on row 2.
#include "fields/card_form.h"

#include "core/card_fields.h"
#include "fields/field_engine.h"

CardFormValuesRecord CardFormValues;

void Init_Card_Form() {
  Create_Tables(1);
  Declare_Card_Form();
}

void Declare_Card_Form() {
  constexpr uint8_t n = CardFieldCount;
  Create_Fields(n);
  for (uint8_t i = 1; i <= n; ++i) {
    const uint8_t previous = i == 1 ? n : i - 1;
    const uint8_t next = i == n ? 1 : i + 1;
    Add_Field(i, previous, next, previous, next, FieldOf(i).ValueColumn, FieldOf(i).Row);
  }
  for (uint8_t i = 1; i <= n; ++i) {
    const CardField& field = FieldOf(i);
    Add_Message(i, 1, 2, field.Prompt);
    switch (field.Kind) {
      case KindReal: Define_Real_Field(i, CardFormValues.Value, field.Mask, 0, 0); break;
      case KindDate: Define_Date_Field(i, CardFormValues.Date, 2, field.Mask, 0, 0); break;
      default: Define_String_Field(i, CardFormValues.Text[i], field.Mask); break;
    }
  }
}
