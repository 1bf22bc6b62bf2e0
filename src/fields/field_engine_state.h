// The field engine's program-wide state and the helpers its three source
// files share (table, editing, values). Not for use outside src/fields.
#pragma once
#include <bitset>
#include <memory>

#include "fields/field_engine.h"
#include "screen/screen_copy.h"

// The prompt message on screen: the cells it covers and what was written.
struct ShownMessage {
  bool shown = false;
  int x1 = 0, x2 = 0, y = 0;
  ScreenCopy under;    // the cells the message covers (one beyond its end)
  ScreenCopy written;  // the same cells right after the message was written
  // Which message it is: the field, its text and colours.
  uint8_t id = 0;
  std::string text;
  uint8_t fore = 0, back = 0;
};

struct FieldEngineState {
  std::unique_ptr<FieldTable> Tables[MaxFieldTables + 1];  // [1..10]
  uint8_t CurrentTable = 1;
  bool TablesCreated = false;
  bool DefaultAllowEmpty = true;
  bool DefaultBlankZero = true;
  bool DefaultRightJustify = false;
  bool DefaultEraseFirstKey = false;
  bool DefaultAutoAdvance = false;
  std::bitset<256> DefaultRejectChars;
  bool Finished = false;         // of the running Process_Input
  bool FirstKeyPending = false;  // the first key in the current field is still to come
  int LastKey = 0;               // the last key handled (after the key hook, a "!" position's capital)
  ShownMessage Message;
};

extern FieldEngineState Engine;

// The current table; Error 14 when there is none.
FieldTable& Table_Or_Error14();
// The common check of a field ID (Errors 14, 3, 4), then the field.
InputField& Checked_Field(uint8_t id);

// Value := Format_Field of the variable; it becomes the unedited Value.
void Load_Field_Value(uint8_t id);
// The pad-free text: the display text without pad characters at its ends.
std::string Pad_Free_Text(const InputField& f);
// The engine's warning tone, when the table has it on.
void Engine_Beep();
