#include "fields/card_value_prompt.h"

#include "fields/card_form.h"
#include "fields/field_engine.h"
#include "fields/field_engine_state.h"
#include "screen/fw.h"
#include "screen/key_codes.h"
#include "screen/key_help.h"
#include "screen/screen_services.h"
#include "screen/screenio.h"

namespace {

// The card form keeps table 1; the prompt's one field is on this one.
constexpr uint8_t PromptTable = 2;
constexpr uint8_t CardFormTable = 1;
constexpr int Left = 3, Right = 78;
constexpr int BoxColumn = Left + 6;

// The engine's defaults for fields defined from now on, so that the prompt
// can define its field as the card form's are and then give the program's
// dialogs theirs back.
struct FieldDefaults {
  bool allowEmpty, blankZero, rightJustify, eraseFirstKey, autoAdvance;
};
FieldDefaults DefaultsNow() {
  return {Engine.DefaultAllowEmpty, Engine.DefaultBlankZero, Engine.DefaultRightJustify, Engine.DefaultEraseFirstKey,
          Engine.DefaultAutoAdvance};
}
void PutDefaults(const FieldDefaults& d) {
  Engine.DefaultAllowEmpty = d.allowEmpty;
  Engine.DefaultBlankZero = d.blankZero;
  Engine.DefaultRightJustify = d.rightJustify;
  Engine.DefaultEraseFirstKey = d.eraseFirstKey;
  Engine.DefaultAutoAdvance = d.autoAdvance;
}

// What the box takes, on the line under it.
std::string TakesText(int field) {
  switch (FieldOf(field).Kind) {
    case KindReal: return "Dollars and cents: 45.5 is 45.50";
    case KindDate: return "MMDDYYYY: 12251989 is 12/25/1989";
    default: return "Up to " + std::to_string(FieldCapacity(field)) + " characters";
  }
}

}  // namespace

bool Read_Card_Value(int field, int y, const std::string& title, CardRecord& card) {
  if (!IsFieldNumber(field)) return false;
  FramedWindow(Left, y, Right, y + 3, 2);
  FullScreenWindow();
  std::string top(1, ' ');
  top.append(title, 0, static_cast<size_t>(Right - Left - 3));
  top += ' ';
  FWWrite(top, y, Left + (Right - Left + 1 - static_cast<int>(top.size())) / 2, AccentColour);
  FWWrite("To:", y + 1, Left + 2, TextColour);
  FWWrite(TakesText(field) + "   Enter: take it  Esc: give up  F1: help", y + 2, Left + 2, FrameAttribute);

  std::string text = FieldText(field, card);
  double real = FieldReal(field, card);
  JulianDay day = FieldWord(field, card);

  Activate_Table(PromptTable);
  const FieldDefaults dialogs = DefaultsNow();
  // As the card form's fields: an empty box is taken, and 0 shows as empty.
  Set_Field_Defaults(DefaultAllowEmpty | DefaultBlankZero);
  Create_Fields(1);
  Add_Field(1, 0, 0, 0, 0, BoxColumn, static_cast<uint8_t>(y + 1));
  switch (FieldOf(field).Kind) {
    case KindReal: Define_Real_Field(1, real, FieldOf(field).Mask, 0, 0); break;
    case KindDate: Define_Date_Field(1, day, 2, FieldOf(field).Mask, 0, 0); break;
    default: Define_String_Field(1, text, FieldOf(field).Mask); break;
  }
  PutDefaults(dialogs);
  Set_Esc_Allowed(true);
  const HelpPage help = CardValueHelpPage(field);
  const KeyHelpFor keys(help);
  const bool taken = !keycode::IsCancelKey(Process_Input(1));
  // The field is bound to this call's variables: it is made anew, unbound,
  // before they go.
  Create_Fields(1);
  Activate_Table(CardFormTable);
  CursorHidden();
  if (!taken) return false;
  switch (FieldOf(field).Kind) {
    case KindReal: PutFieldReal(field, real, card); break;
    case KindDate: PutFieldWord(field, day, card); break;
    default: PutFieldText(field, text, card); break;
  }
  return true;
}

HelpPage CardValueHelpPage(int field) {
  HelpColumn keys;
  const FieldKind kind = IsFieldNumber(field) ? FieldOf(field).Kind : KindText;
  switch (kind) {
    case KindReal:
      keys = {{"digits", "fill the Value from the right, the last two"},
              {"", "being the cents: 4550 is 45.50"},
              {".", "ends the dollars: 45.5 is 45.50"},
              {"Backspace", "takes away the last digit typed"}};
      break;
    case KindDate:
      keys = {{"digits", "the date as MMDDYYYY: 12251989 is 12/25/1989"}, {"Backspace", "delete before the cursor"}};
      break;
    default:
      keys = {{"letters", "type the text"},
              {"Backspace", "delete before the cursor"},
              {"Del", "delete at the cursor"},
              {"Ins", "insert or type over"}};
      break;
  }
  keys.insert(keys.end(), {{"Left, Right", "move in the box"},
                           {"Alt-D", "empty the box"},
                           {"Enter", "take the value"},
                           {"Esc", "give up: nothing is changed"},
                           {"F1", "this help"}});
  return {"Keys of the value", {keys}, "An empty box empties the field."};
}
