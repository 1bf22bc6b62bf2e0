// Field editing: drawing fields through their masks, the cursor within a
// field, typing and deleting, the prompt message of the current field, moves
// between fields along their links with the caller's hooks, and the edit loop
// Process_Input.
//
// The cursor of a field is its CursorIndex into Value; its screen column
// follows from it. A left-aligned Value fills the input positions from the
// first, so index i stands on input position i. A right-justified Value ends
// at the last input position, so index i stands on input position
// InputCount - length + i, and index 0 on the pad position before the text.
#include <algorithm>

#include "fields/field_engine.h"
#include "fields/field_engine_state.h"
#include "platform/console.h"
#include "screen/screen_services.h"
#include "screen/text_utils.h"

namespace {

FieldTable& Table() { return *Current_Field_Table(); }
InputField& Current() { return Table().Fields[Table().CurrentField]; }
bool ValidField(uint8_t id) { return id >= 1 && id <= Table().FieldCount; }

// Screen column of input position pos (clamped to the mask's input positions).
int InputPositionColumn(const InputField& f, int pos) {
  if (f.InputCount == 0) return f.X - 1 + static_cast<int>(f.Mask.size());
  pos = std::clamp(pos, 1, static_cast<int>(f.InputCount));
  int k = 0;
  for (size_t i = 0; i < f.Mask.size(); ++i)
    if (Is_Input_Position(f.Mask[i]) && ++k == pos) return f.X + static_cast<int>(i);
  return f.X - 1 + static_cast<int>(f.Mask.size());
}

void SetColumnFromIndex(InputField& f) {
  const int length = static_cast<int>(f.Value.size());
  const int pos = f.RightJustify ? f.InputCount - length + f.CursorIndex : f.CursorIndex;
  f.CursorColumn = static_cast<uint8_t>(InputPositionColumn(f, pos));
}

char MaskCharUnderCursor(const InputField& f) {
  const int i = f.CursorColumn - f.X;
  if (i < 0 || i >= static_cast<int>(f.Mask.size())) return '\0';
  return f.Mask[i];
}

void PutCursorOn(const InputField& f) {
  PlaceHardwareCursor(std::clamp(static_cast<int>(f.CursorColumn), 1, 80), std::clamp(static_cast<int>(f.Y), 1, 25));
}

// Merge_Mask for a mask of input positions only.
std::string MergeAllInput(const std::string& value, size_t width, bool rightJustify, uint8_t padChar) {
  const char pad = static_cast<char>(padChar);
  const size_t used = std::min(value.size(), width);
  if (rightJustify) return std::string(width - used, pad) + value.substr(value.size() - used);
  std::string shown = value.substr(0, used);
  shown.append(width - used, pad);
  return shown;
}

void DrawField(uint8_t id, bool active) {
  const FieldTable& table = Table();
  const InputField& f = table.Fields[id];
  if (f.Mask.empty() || f.X < 1 || f.Y < 1) return;
  // A field never runs on into the next row.
  std::string shown = f.InputCount == f.Mask.size()
                          ? MergeAllInput(f.Value, f.Mask.size(), f.RightJustify, table.PadChar)
                          : Merge_Mask(f.Value, f.Mask, f.RightJustify);
  if (shown.size() > static_cast<size_t>(81 - f.X)) shown.resize(static_cast<size_t>(81 - f.X));
  if (active)
    WriteInColours(f.X, f.Y, table.ActiveFore, table.ActiveBack, shown);
  else
    WriteInColours(f.X, f.Y, table.InactiveFore, table.InactiveBack, shown);
}

bool CursorRight(InputField& f) {
  const int length = static_cast<int>(f.Value.size());
  const bool allowed =
      f.CursorIndex < f.InputCount && (f.RightJustify ? f.CursorIndex < length : f.CursorIndex <= length);
  if (!allowed) return false;
  ++f.CursorIndex;
  SetColumnFromIndex(f);
  return true;
}

bool CursorLeft(InputField& f) {
  const bool notFull = f.Value.size() < f.InputCount;
  const bool allowed = f.CursorIndex > 1 || (f.RightJustify && notFull && f.CursorIndex == 1);
  if (!allowed) return false;
  --f.CursorIndex;
  SetColumnFromIndex(f);
  return true;
}

void CursorHome(InputField& f) {
  for (;;) {
    const uint8_t before = f.CursorColumn;
    if (!CursorLeft(f) || f.CursorColumn == before) return;
  }
}

// The prompt message on screen is put back only while its cells still show it
// as written: a screen redrawn since keeps what is on it now.
void EraseMessage() {
  ShownMessage& m = Engine.Message;
  if (!m.shown) return;
  m.shown = false;
  ScreenCopy now;
  now.Take(m.x1, m.y, m.x2, m.y);
  if (now.SameCells(m.written)) m.under.PutBackCells();
}

// Showing the message that is already shown, its cells as written, changes
// nothing, and is not done again.
void ShowMessage(uint8_t id) {
  InputField& f = Table().Fields[id];
  const bool shown = f.MessageX <= 80 && f.MessageY >= 1 && f.MessageY <= ScreenLines;
  const int length = static_cast<int>(f.Message.size());
  if (shown && f.MessageX == 0) f.MessageX = static_cast<uint8_t>(std::max(1, (80 - length) / 2));
  ShownMessage& m = Engine.Message;
  if (shown && m.shown && m.id == id && m.text == f.Message && m.x1 == f.MessageX && m.y == f.MessageY &&
      m.fore == Table().MessageFore && m.back == Table().MessageBack) {
    ScreenCopy now;
    now.Take(m.x1, m.y, m.x2, m.y);
    if (now.SameCells(m.written)) return;
  }
  EraseMessage();
  if (!shown) return;
  m.x1 = f.MessageX;
  m.x2 = std::min(80, m.x1 + length);
  m.y = f.MessageY;
  m.under.Take(m.x1, m.y, m.x2, m.y);
  WriteInColours(m.x1, m.y, Table().MessageFore, Table().MessageBack, f.Message.substr(0, 81 - m.x1));
  m.written.Take(m.x1, m.y, m.x2, m.y);
  m.shown = true;
  m.id = id;
  m.text = f.Message;
  m.fore = Table().MessageFore;
  m.back = Table().MessageBack;
}

void ShowCurrentActive() {
  const uint8_t id = Table().CurrentField;
  if (!ValidField(id)) return;
  DrawField(id, true);
  PutCursorOn(Table().Fields[id]);
}

void ClearField(uint8_t id) {
  Table().Fields[id].Value.clear();
  Store_Field(id);
  Place_Field_Cursor(id);
}

void CarryOut(uint8_t action) {
  FieldTable& table = Table();
  switch (action) {
    case RefreshField:
      if (ValidField(table.CurrentField)) {
        Load_Field_Value(table.CurrentField);
        Place_Field_Cursor(table.CurrentField);
        DrawField(table.CurrentField, false);
      }
      break;
    case RefreshAll: Display_All_Fields(); break;
    case RefreshAllAndFinish:
      Display_All_Fields();
      Engine.Finished = true;
      break;
    default: break;
  }
}

// Makes target current and runs the enter hook until it stays on one field;
// then shows that field ready for typing.
void EnterField(uint8_t target) {
  FieldTable& table = Table();
  for (;;) {
    table.CurrentField = target;
    uint8_t field = target, action = 0;
    table.FieldEnterHook(field, action);
    CarryOut(action);
    if (Engine.Finished) return;
    if (field == target || !ValidField(field)) break;
    target = field;
  }
  if (ValidField(table.CurrentField)) {
    Current().PointTyped = false;
    DrawField(table.CurrentField, true);
    ShowMessage(table.CurrentField);
    PutCursorOn(Current());
  }
}

// Leaves the current field for target: only a Value that passes validation is
// left; it is stored first. A target of 0 ends Process_Input.
void MoveTo(uint8_t target) {
  FieldTable& table = Table();
  const uint8_t here = table.CurrentField;
  if (Validate_Field(here) != 0) return;
  Store_Field(here);
  DrawField(here, false);
  EraseMessage();
  uint8_t field = here, action = 0;
  table.FieldLeaveHook(field, action);
  if (field == 0)
    target = here;
  else if (field != here && ValidField(field))
    target = field;
  CarryOut(action);
  if (Engine.Finished) return;
  if (target == 0) {
    Engine.Finished = true;
    return;
  }
  EnterField(target);
}

bool InHashSet(int key) { return key == '-' || key == '.' || (key >= '0' && key <= '9') || key == 'E' || key == 'e'; }

bool InAtSet(int key) {
  return key == ' ' || key == ',' || key == '.' || key == ':' || key == ';' || (key >= 'A' && key <= 'Z') ||
         (key >= 'a' && key <= 'z');
}

// What became of one character typed into a field: taken, ignored without a
// word (a rejected character), refused by the mask, or without room for it.
enum class Typed { Taken, Ignored, Refused, NoRoom };

// A real field whose mask fixes the decimals: its Value is digits only, the
// mask supplying the point, and the digits fill it from the right.
bool IsFixedPoint(const InputField& f) { return f.Kind == InputReal && f.Decimals >= 1 && f.Decimals != 255; }

// After a typed point the cursor stands on the next decimal to be typed, or
// on the last one once they are all typed.
void PlaceAfterPoint(InputField& f) {
  const size_t next = f.WholePart.size() + f.DecimalsTyped + 1;
  f.CursorIndex = static_cast<uint8_t>(std::min(next, f.Value.size()));
  SetColumnFromIndex(f);
}

// A point typed into a fixed-point Value ends its whole part: the digits
// there so far become the whole part, its decimals start as zeros, and the
// digits typed after the point fill them from the left (45.5 is 45.50).
Typed TypePointOrDecimal(InputField& f, int key) {
  if (key == '.') {
    if (f.PointTyped) return Typed::Refused;
    if (Engine.FirstKeyPending && f.EraseFirstKey) ClearField(Table().CurrentField);
    if (f.Value.size() + f.Decimals > f.InputCount) return Typed::NoRoom;
    Engine.FirstKeyPending = false;
    f.WholePart = f.Value;
    f.Value.append(f.Decimals, '0');
    f.PointTyped = true;
    f.DecimalsTyped = 0;
    PlaceAfterPoint(f);
    return Typed::Taken;
  }
  if (key < '0' || key > '9') return Typed::Refused;
  if (f.DecimalsTyped >= f.Decimals) return Typed::NoRoom;
  f.Value[f.WholePart.size() + f.DecimalsTyped] = static_cast<char>(key);
  ++f.DecimalsTyped;
  PlaceAfterPoint(f);
  return Typed::Taken;
}

// Backspace after a typed point takes back the last decimal typed, and then
// the point itself.
void TakeBackAfterPoint(InputField& f) {
  if (f.DecimalsTyped == 0) {
    f.Value = f.WholePart;
    Place_Field_Cursor(Table().CurrentField);
    return;
  }
  --f.DecimalsTyped;
  f.Value[f.WholePart.size() + f.DecimalsTyped] = '0';
  PlaceAfterPoint(f);
}

// Types one character into the current field, without a sound; a "!"
// position turns the key into its capital, and the key handed back is the
// one typed.
Typed TypeInto(int& key) {
  FieldTable& table = Table();
  InputField& f = Current();
  if (IsFixedPoint(f) && (key == '.' || f.PointTyped)) return TypePointOrDecimal(f, key);
  const char under = MaskCharUnderCursor(f);
  if (under == '!' && key >= 'a' && key <= 'z') key -= 32;
  if (f.RejectChars.test(static_cast<uint8_t>(key))) return Typed::Ignored;
  const bool accepted =
      under == '*' || under == '!' || (under == '#' && InHashSet(key)) || (under == '@' && InAtSet(key));
  if (!accepted) return Typed::Refused;
  if (Engine.FirstKeyPending && f.EraseFirstKey) ClearField(table.CurrentField);
  Engine.FirstKeyPending = false;
  const char ch = static_cast<char>(key);
  const int length = static_cast<int>(f.Value.size());
  if (table.InsertMode) {
    if (length < f.InputCount) {
      if (f.RightJustify) {
        f.Value.insert(static_cast<size_t>(std::min<int>(f.CursorIndex, length)), 1, ch);
        ++f.CursorIndex;
        SetColumnFromIndex(f);
      } else {
        f.Value.insert(static_cast<size_t>(std::clamp(f.CursorIndex - 1, 0, length)), 1, ch);
        SetColumnFromIndex(f);
        CursorRight(f);
      }
      return Typed::Taken;
    }
    if (f.InputCount != 1) return Typed::NoRoom;
    f.Value = std::string(1, ch);
    f.CursorIndex = 1;
    SetColumnFromIndex(f);
    return Typed::Taken;
  }
  if (f.RightJustify && f.CursorIndex == 0) {
    if (length >= f.InputCount) return Typed::NoRoom;
    f.Value.insert(f.Value.begin(), ch);
    f.CursorIndex = 1;
    SetColumnFromIndex(f);
    return Typed::Taken;
  }
  const int at = f.CursorIndex - 1;
  if (at >= 0 && at < length)
    f.Value[static_cast<size_t>(at)] = ch;
  else if (at == length && length < f.InputCount)
    f.Value += ch;
  else
    return Typed::Ignored;
  SetColumnFromIndex(f);
  CursorRight(f);
  return Typed::Taken;
}

// A typed key: a character refused or without room beeps.
void TypeCharacter(int& key) {
  const Typed typed = TypeInto(key);
  if (typed == Typed::Refused || typed == Typed::NoRoom) Engine_Beep();
}

// A paste goes into the current field as its characters typed one by one,
// where the cursor is, and never further: it stops where the field is full
// (a character written on its last position with the cursor unable to move
// on), and the characters the field refuses are left out. Either rings the
// bell once. Nothing in it moves to another field or acts as a key.
void PasteIntoField(const std::string& text) {
  InputField& f = Current();
  bool bell = false;
  for (size_t i = 0; i < text.size(); ++i) {
    int key = static_cast<uint8_t>(text[i]);
    const uint8_t cursorWas = f.CursorIndex;
    const Typed typed = TypeInto(key);
    if (typed == Typed::NoRoom) {
      bell = true;
      break;
    }
    if (typed == Typed::Refused) bell = true;
    const bool movesOn = f.RightJustify && Table().InsertMode;  // the text grows to the left
    if (typed == Typed::Taken && f.CursorIndex == cursorWas && !movesOn && i + 1 < text.size()) {
      bell = true;
      break;
    }
  }
  if (bell) Engine_Beep();
}

void DeleteUnderCursor(InputField& f) {
  if (f.CursorIndex < 1 || f.CursorIndex > f.Value.size()) return;
  f.Value.erase(static_cast<size_t>(f.CursorIndex - 1), 1);
  if (f.RightJustify) --f.CursorIndex;
  SetColumnFromIndex(f);
}

// In a fixed-point Value the cursor stands on the last digit typed, and
// Backspace takes that digit away (after a typed point, the last decimal).
void Backspace(InputField& f) {
  if (IsFixedPoint(f)) {
    if (f.PointTyped)
      TakeBackAfterPoint(f);
    else
      DeleteUnderCursor(f);
    return;
  }
  if (f.CursorIndex <= 1) return;
  if (f.RightJustify) {
    if (f.CursorIndex - 2 < static_cast<int>(f.Value.size())) f.Value.erase(static_cast<size_t>(f.CursorIndex - 2), 1);
    --f.CursorIndex;
    SetColumnFromIndex(f);
    return;
  }
  CursorLeft(f);
  if (f.CursorIndex >= 1 && f.CursorIndex <= f.Value.size()) f.Value.erase(static_cast<size_t>(f.CursorIndex - 1), 1);
  SetColumnFromIndex(f);
}

// Alt-E: after a Y to the question, every field is emptied and field 1 made
// current at once (no check, no hooks, the message left as it is).
void EraseAllFields() {
  FieldTable& table = Table();
  Engine_Beep();
  const int answer =
      ShowMessageReadKey(1, table.MessageRow, table.MessageFore, table.MessageBack,
                         AlignCentre("Erase all entries!  Are you sure? (Y/N)", 80, ' '), HelpPlace::EraseAllQuestion);
  if (answer != 'Y' && answer != 'y') return;
  for (int id = 1; id <= table.FieldCount; ++id) ClearField(static_cast<uint8_t>(id));
  Display_All_Fields();
  table.CurrentField = 1;
}

void DispatchKey(int& key) {
  FieldTable& table = Table();
  InputField& f = Current();
  if (key == table.FinishKey) {  // reached only when the Value was refused
    Engine_Beep();
    return;
  }
  if (keycode::IsCharacter(key)) {
    TypeCharacter(key);
    return;
  }
  // Moving the cursor or deleting at it ends the typing after a point: the
  // digits are then edited where they stand.
  if (key == keycode::Left || key == keycode::Right || key == keycode::Home || key == keycode::Del)
    f.PointTyped = false;
  if (keycode::IsCancelKey(key)) {
    if (table.EscAllowed)
      Engine.Finished = true;
    else
      Engine_Beep();
    return;
  }
  switch (key) {
    case keycode::Backspace: Backspace(f); break;
    case keycode::Tab:
    case keycode::Enter:
    case keycode::CtrlRight:
    case keycode::MouseRight:
    case keycode::LeftButton: MoveTo(f.Right); break;
    case keycode::ShiftTab:
    case keycode::CtrlLeft:
    case keycode::MouseLeft: MoveTo(f.Left); break;
    case keycode::Up:
    case keycode::MouseUp: MoveTo(f.Up); break;
    case keycode::Down:
    case keycode::MouseDown: MoveTo(f.Down); break;
    case keycode::Left: CursorLeft(f); break;
    case keycode::Right: CursorRight(f); break;
    case keycode::Home: CursorHome(f); break;
    case keycode::End: Place_Field_Cursor(table.CurrentField); break;
    case keycode::Del: DeleteUnderCursor(f); break;
    case keycode::Ins:
      table.InsertMode = !table.InsertMode;
      table.InsertModeHook(table.InsertMode);
      break;
    case keycode::AltOf('D'): ClearField(table.CurrentField); break;
    case keycode::AltOf('E'): EraseAllFields(); break;
    default: Engine_Beep(); break;
  }
}

void KeyStep() {
  FieldTable& table = Table();
  const uint8_t remembered = table.CurrentField;
  std::string pasted;
  int key = ReadKeyCodeOrPaste(pasted);
  uint8_t field = table.CurrentField, action = 0;
  table.FieldKeyHook(key, field, action);
  CarryOut(action);
  if (!Engine.Finished && field != table.CurrentField && (field == 0 || ValidField(field))) MoveTo(field);
  if (!Engine.Finished && key == table.FinishKey && Validate_Field(table.CurrentField) == 0) {
    Store_Field(table.CurrentField);
    Engine.Finished = true;
  }
  if (key == keycode::Paste && !Engine.Finished && ValidField(table.CurrentField))
    PasteIntoField(pasted);
  else if (key != 0 && !Engine.Finished)
    DispatchKey(key);
  ShowCurrentActive();
  if (!Engine.Finished && ValidField(table.CurrentField)) {
    const InputField& f = Current();
    if (!Engine.FirstKeyPending && f.AutoAdvance && f.CursorIndex == f.InputCount && f.Value.size() == f.InputCount &&
        table.InsertMode && keycode::IsCharacter(key))
      MoveTo(f.Right);
  }
  Engine.FirstKeyPending = table.CurrentField != remembered;
  Engine.LastKey = key;
}

}  // namespace

void Engine_Beep() {
  const FieldTable* table = Current_Field_Table();
  if (table == nullptr || table->BeepOn) platform::Bell();
}

std::string Merge_Mask(const std::string& value, const std::string& mask, bool rightJustify) {
  const FieldTable* table = Current_Field_Table();
  const char pad = static_cast<char>(table ? table->PadChar : 250);
  std::string shown = mask;
  if (!rightJustify) {
    size_t k = 0;
    for (char& c : shown)
      if (Is_Input_Position(c)) {
        c = k < value.size() ? value[k] : pad;
        ++k;
      }
  } else {
    size_t k = value.size();
    for (auto it = shown.rbegin(); it != shown.rend(); ++it)
      if (Is_Input_Position(*it)) *it = k > 0 ? value[--k] : pad;
  }
  return shown;
}

void Place_Field_Cursor(uint8_t id) {
  InputField& f = Checked_Field(id);
  f.PointTyped = false;
  const int length = static_cast<int>(f.Value.size());
  if (f.RightJustify)
    f.CursorIndex = static_cast<uint8_t>(std::min(length, 255));
  else if (length == 0)
    f.CursorIndex = 1;
  else
    f.CursorIndex = static_cast<uint8_t>(std::min<int>(length + 1, f.InputCount));
  SetColumnFromIndex(f);
}

void Display_All_Fields() {
  FieldTable& table = Table_Or_Error14();
  if (table.FieldsCreated) {
    for (int id = 1; id <= table.FieldCount; ++id) {
      Load_Field_Value(static_cast<uint8_t>(id));
      Place_Field_Cursor(static_cast<uint8_t>(id));
      DrawField(static_cast<uint8_t>(id), false);
    }
  }
  table.Displayed = true;
}

int Process_Input(uint8_t startField) {
  FieldTable& table = Table_Or_Error14();
  if (!table.FieldsCreated) Field_Error(3, 0);
  if (!table.Displayed) Display_All_Fields();
  Engine.Finished = false;
  if (!ValidField(startField)) startField = 1;
  EnterField(startField);
  if (Engine.Finished) return Engine.LastKey;
  Engine.FirstKeyPending = true;
  table.InsertModeHook(table.InsertMode);
  while (!Engine.Finished) KeyStep();
  return Engine.LastKey;
}
