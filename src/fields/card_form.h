// The card form: eleven input fields on field table 1, one per card field,
// bound to CardFormValues.
#pragma once
#include <cstdint>
#include <string>

struct CardFormValuesRecord {
  std::string Text[12];  // fields 1..5, 7, 9..11
  double Value = 0;      // field 6
  uint16_t Date = 0;     // field 8
};
extern CardFormValuesRecord CardFormValues;

void Init_Card_Form();
void Declare_Card_Form();
