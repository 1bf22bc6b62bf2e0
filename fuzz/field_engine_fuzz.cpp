// The card form on the field engine under any keys: no crash and no fatal
// error; at every key each Value fits its mask (no more characters than input
// positions, each one a character its position accepts) and the cursor stands
// on the current field.
#include <string>

#include "fields/card_form.h"
#include "fields/field_engine.h"
#include "fuzz_support.h"
#include "platform/program_end.h"
#include "platform/text_screen.h"

namespace {

bool Accepts(char maskChar, uint8_t c) {
  switch (maskChar) {
    case '*': return c >= 32;
    case '!': return c >= 32 && !(c >= 'a' && c <= 'z');
    case '#': return c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 'E' || c == 'e';
    case '@':
      return c == ' ' || c == ',' || c == '.' || c == ':' || c == ';' || (c >= 'A' && c <= 'Z') ||
             (c >= 'a' && c <= 'z');
    default: return false;
  }
}

// The k-th input position's mask character, counted from the left or, for a
// right-justified field, matched from the right.
char MaskCharFor(const InputField& f, size_t k) {
  std::string positions;
  for (char m : f.Mask)
    if (Is_Input_Position(m)) positions += m;
  if (f.RightJustify) k = positions.size() - f.Value.size() + k;
  return k < positions.size() ? positions[k] : '\0';
}

void CheckFields() {
  const FieldTable* t = Current_Field_Table();
  if (t == nullptr) fuzz::Broken("the card form's table is gone");
  for (int id = 1; id <= t->FieldCount; ++id) {
    const InputField& f = t->Fields[id];
    if (f.Value.size() > f.InputCount) fuzz::Broken("a Value longer than its mask has input positions");
    for (size_t k = 0; k < f.Value.size(); ++k) {
      const uint8_t c = static_cast<uint8_t>(f.Value[k]);
      if (!Accepts(MaskCharFor(f, k), c)) fuzz::Broken("a Value holds a character its mask position refuses");
      if (f.RejectChars.test(c)) fuzz::Broken("a Value holds a rejected character");
    }
  }
}

void CheckCursor() {
  const FieldTable* t = Current_Field_Table();
  const InputField& f = t->Fields[t->CurrentField];
  const platform::CursorState& c = platform::Video().cursor;
  if (c.y != f.Y || c.x < f.X || c.x > f.X + static_cast<int>(f.Mask.size()) - 1)
    fuzz::Broken("the cursor is off the current field");
}

bool cursorCheck = false;

void CheckingKeyHook(int&, uint8_t& field, uint8_t&) {
  CheckFields();
  if (cursorCheck && field >= 1 && field <= Current_Field_Table()->FieldCount) CheckCursor();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::CheckingConsole& console = fuzz::CleanProgram();
  fuzz::Input in(data, size);
  const uint8_t options = in.Byte();
  Declare_Card_Form();
  FieldTable* t = Current_Field_Table();
  t->InsertMode = options & 1;
  for (int id = 1; id <= t->FieldCount; ++id) {
    InputField& f = t->Fields[id];
    f.EraseFirstKey = options & 2;
    f.AutoAdvance = options & 4;
  }
  Set_Esc_Allowed(options & 8);
  Assign_Key_Hook(CheckingKeyHook);
  fuzz::QueueKeys(console, in);
  cursorCheck = true;
  try {
    while (console.KeysLeft() > 0) {
      Process_Input(static_cast<uint8_t>(1 + options % 11));
      CheckFields();
      Store_All_Fields();
    }
  } catch (const platform::KeysExhausted&) {
  } catch (const platform::ProgramEnd&) {
    fuzz::Broken("keys ended the program through the field engine");
  }
  cursorCheck = false;
  CheckFields();
  for (int i = 1; i <= 11; ++i)
    if (CardFormValues.Text[i].size() > 60) fuzz::Broken("a card text longer than any card field");
  return 0;
}
