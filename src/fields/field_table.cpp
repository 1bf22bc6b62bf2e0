// The field engine's tables and their lifecycle: creating tables and fields,
// placing and defining fields, the defaults copied into new fields, the hooks,
// and the fatal report of a programming error (Field_Error).
#include <memory>
#include <new>

#include "fields/field_engine.h"
#include "fields/field_engine_state.h"
#include "platform/console.h"
#include "platform/memory.h"
#include "platform/program_end.h"
#include "screen/screen_services.h"
#include "support/number_text.h"

FieldEngineState Engine;

namespace {

// These do nothing, so a table's hook pointers are never null after construction; assigning a null
// hook puts the matching one back.
void NoLeaveHook(uint8_t&, uint8_t&) {}
void NoEnterHook(uint8_t&, uint8_t&) {}
void NoKeyHook(int&, uint8_t&, uint8_t&) {}

// Insert mode shows an underline cursor, overwrite a full block.
void CursorShapeForMode(bool insertMode) {
  if (insertMode)
    CursorUnderline();
  else
    CursorFullBlock();
}

uint8_t CountInputPositions(const std::string& mask) {
  int n = 0;
  for (char c : mask)
    if (Is_Input_Position(c)) ++n;
  // The count fits a byte because callers pass masks already cut to 80 characters. "##/##/##"
  // gives 6.
  return static_cast<uint8_t>(n);
}

std::string Cut80(const std::string& text) { return text.size() > 80 ? text.substr(0, 80) : text; }

// The largest block the heap could give now, for the memory message.
double LargestFreeBlock() { return static_cast<double>(platform::AvailableMemoryBytes()); }

// The first definition of a field copies the engine defaults into it; a later
// one keeps the field's own flags.
void ApplyAttributes(InputField& f) {
  // Create_Fields clears this mark, so the next definition after it takes the defaults again.
  if (f.AttributesApplied) return;
  f.AllowEmpty = Engine.DefaultAllowEmpty;
  f.BlankZero = Engine.DefaultBlankZero;
  f.RightJustify = Engine.DefaultRightJustify;
  f.EraseFirstKey = Engine.DefaultEraseFirstKey;
  f.AutoAdvance = Engine.DefaultAutoAdvance;
  f.RejectChars = Engine.DefaultRejectChars;
  f.AttributesApplied = true;
}

void UnbindVariables(InputField& f) {
  f.TextVariable = nullptr;
  f.RealVariable = nullptr;
  f.DateVariable = nullptr;
  // Without this, Load_Field_Value could keep text formatted for the earlier variable or mask when
  // the new number happens to be equal.
  f.FormatKnown = false;
}

}  // namespace

FieldTable::FieldTable()
    : FieldLeaveHook(NoLeaveHook),
      FieldEnterHook(NoEnterHook),
      FieldKeyHook(NoKeyHook),
      InsertModeHook(CursorShapeForMode) {}

void FieldEngineStartUp() { Engine = FieldEngineState{}; }

FieldTable* Current_Field_Table() { return Engine.Tables[Engine.CurrentTable].get(); }

FieldTable& Table_Or_Error14() {
  FieldTable* table = Current_Field_Table();
  if (!Engine.TablesCreated || table == nullptr) Field_Error(14, 0);
  return *table;
}

InputField& Checked_Field(uint8_t id) {
  if (!Engine.TablesCreated) Field_Error(14, 0);
  FieldTable* table = Current_Field_Table();
  if (table == nullptr || !table->FieldsCreated) Field_Error(3, 0);
  // ID 0 is refused although its record exists, because 0 in a link means no field. With 5 fields,
  // IDs 1 to 5 pass.
  if (id < 1 || id > table->FieldCount) Field_Error(4, id);
  return table->Fields[id];
}

void Create_Tables(uint8_t n) {
  if (n >= 1 && n <= MaxFieldTables) {
    for (int i = 1; i <= n; ++i) {
      // The nothrow form gives null on failure, so a shortage is reported as Error 2 rather than
      // as an exception.
      std::unique_ptr<FieldTable> table(new (std::nothrow) FieldTable());
      if (!table) Field_Error(2, sizeof(FieldTable));
      // A table already in this slot is destroyed along with its fields and hooks.
      Engine.Tables[i] = std::move(table);
    }
  }
  Engine.TablesCreated = true;
}

void Activate_Table(uint8_t n) {
  if (!Engine.TablesCreated) Field_Error(12, 0);
  if (n < 1 || n > MaxFieldTables) Field_Error(13, n);
  if (!Engine.Tables[n]) {
    std::unique_ptr<FieldTable> table(new (std::nothrow) FieldTable());
    if (!table) Field_Error(2, sizeof(FieldTable));
    Engine.Tables[n] = std::move(table);
  }
  Engine.CurrentTable = n;
}

void Create_Fields(uint8_t n) {
  if (Current_Field_Table() == nullptr) Create_Tables(1);
  if (n < 1 || n > MaxInputFields) Field_Error(1, n);
  FieldTable& table = *Current_Field_Table();
  // Links, position and flags are left as they are; everything else starts anew.
  for (int id = 0; id <= n; ++id) {
    InputField& f = table.Fields[id];
    f.Message.clear();
    f.MessageX = 81;
    f.MessageY = 0;
    f.Kind = KindUndefined;
    UnbindVariables(f);
    f.InputCount = 0;
    f.Value.clear();
    f.FormattedValue.clear();
    f.SyncedValue.clear();
    f.Mask.clear();
    f.RightJustify = false;
    f.AttributesApplied = false;
  }
  table.FieldCount = n;
  table.FieldsCreated = true;
  table.Displayed = false;
}

void Add_Field(uint8_t id, uint8_t up, uint8_t down, uint8_t left, uint8_t right, uint8_t x, uint8_t y) {
  InputField& f = Checked_Field(id);
  if (x < 1 || x > 80 || y < 1 || y > ScreenLines) Field_Error(6, id);
  const uint8_t count = Current_Field_Table()->FieldCount;
  // A link beyond the field count is ignored and the old one stays; 0 is accepted and removes the
  // link. With 5 fields, up = 9 leaves Up unchanged.
  if (up <= count) f.Up = up;
  if (down <= count) f.Down = down;
  if (left <= count) f.Left = left;
  if (right <= count) f.Right = right;
  f.X = x;
  f.Y = y;
}

void Add_Message(uint8_t id, uint8_t x, uint8_t y, const std::string& text) {
  InputField& f = Checked_Field(id);
  // Column 0 is allowed here, unlike in Add_Field, because it asks for a centred message.
  if (x > 80 || y < 1 || y > 25) Field_Error(9, id);
  f.MessageX = x;
  f.MessageY = y;
  f.Message = Cut80(text);
}

void Define_String_Field(uint8_t id, std::string& variable, const std::string& mask) {
  InputField& f = Checked_Field(id);
  f.Kind = InputText;
  UnbindVariables(f);
  f.TextVariable = &variable;
  f.Mask = Cut80(mask);
  f.InputCount = CountInputPositions(f.Mask);
  ApplyAttributes(f);
  // Loading comes after binding, since it reads the variable through the pointer set above.
  Load_Field_Value(id);
  Place_Field_Cursor(id);
}

void Define_Date_Field(uint8_t id, JulianDay& variable, DateFormat format, const std::string& mask, JulianDay earliest,
                       JulianDay latest) {
  InputField& f = Checked_Field(id);
  f.Kind = InputDate;
  ApplyAttributes(f);
  UnbindVariables(f);
  f.DateVariable = &variable;
  std::string m = mask;
  if (m.empty()) {
    switch (format) {
      case 1:
      case 5: m = "##/##/##"; break;
      case 2:
      case 6: m = "##/##/####"; break;
      case 3: m = "##/##"; break;
      case 4: m = "##/####"; break;
      default: break;
    }
  }
  f.Mask = Cut80(m);
  f.LatestDay = (latest == 0 || latest < earliest) ? 65535 : latest;
  f.EarliestDay = earliest;
  f.Format = format;
  f.InputCount = CountInputPositions(f.Mask);
  Load_Field_Value(id);
  Place_Field_Cursor(id);
}

void Define_Real_Field(uint8_t id, double& variable, const std::string& mask, double low, double high) {
  InputField& f = Checked_Field(id);
  f.Kind = InputReal;
  // The defaults go in first, because the mask may override RightJustify and RejectChars below;
  // the other order would lose those settings on a first definition.
  ApplyAttributes(f);
  UnbindVariables(f);
  f.RealVariable = &variable;
  f.Mask = Cut80(mask.empty() ? std::string(12, '#') : mask);
  const size_t point = f.Mask.rfind('.');
  if (point == std::string::npos) {
    f.Decimals = 255;
  } else {
    // For "####.##" the point is at index 4 and the size is 7, giving 2 decimals.
    f.Decimals = static_cast<uint8_t>(f.Mask.size() - (point + 1));
    // A mask ending in its point loses it, yet Decimals stays 0 rather than 255, so the point is
    // still rejected below.
    if (f.Decimals == 0) f.Mask.erase(point, 1);
  }
  // A high limit of 0, or one below low, counts as not given. This is settled first because the
  // next line compares low with the result.
  f.HighLimit = (high == 0 || high < low) ? 1.7E37 : high;
  f.LowLimit = low > f.HighLimit ? 2.9E-38 : low;
  // The Value holds no point, so its last digits must land behind the mask's point. 12.5 in
  // "####.##" is stored as "1250" and reads 12.50 only when filled from the right.
  if (f.Decimals != 0 && f.Decimals != 255) f.RightJustify = true;
  if (f.Decimals != 255) {
    // This replaces the copied default set on each definition; a mask without a point keeps the
    // set it has.
    f.RejectChars.reset();
    f.RejectChars.set(static_cast<uint8_t>('.'));
  }
  f.InputCount = CountInputPositions(f.Mask);
  Load_Field_Value(id);
  Place_Field_Cursor(id);
}

void Set_Field_Defaults(uint16_t flags) {
  if (!Engine.TablesCreated) Field_Error(14, 0);
  // Each call sets all five flags, so a missing bit switches its default off: flags 5 turns on
  // AllowEmpty and RightJustify and clears the other three. Fields already defined keep their own
  // flags.
  Engine.DefaultAllowEmpty = (flags & DefaultAllowEmpty) != 0;
  Engine.DefaultBlankZero = (flags & DefaultBlankZero) != 0;
  Engine.DefaultRightJustify = (flags & DefaultRightJustify) != 0;
  Engine.DefaultEraseFirstKey = (flags & DefaultEraseFirstKey) != 0;
  Engine.DefaultAutoAdvance = (flags & DefaultAutoAdvance) != 0;
}

void Assign_Key_Hook(FieldKeyHookProc hook) { Table_Or_Error14().FieldKeyHook = hook ? hook : NoKeyHook; }

// No table to install into is a programming error like the others.
void Assign_Enter_Hook(FieldEnterHookProc hook) { Table_Or_Error14().FieldEnterHook = hook ? hook : NoEnterHook; }

void Set_Esc_Allowed(bool allowed) { Table_Or_Error14().EscAllowed = allowed; }

std::string Field_Error_Message(int code, double value) {
  const std::string v = RealToText(value, 0);
  switch (code) {
    case 1:
      return "Error 1: Invalid value of " + v + " in Create_Fields with a MaxInputFields of " +
             std::to_string(MaxInputFields);
    case 2:
      return "Error 2 : Insufficient Memory on Heap. Available " + RealToText(LargestFreeBlock(), 0) + ". Required " +
             v;
    case 3: return "Error 3 : Field operation not allowed before before Create_Fields";
    case 4: return "Error 4 : Field ID: " + v + " out of range";
    case 5: return "Error 5 : cannot change fields, invalid target field ID: " + v;
    case 6: return "Error 6 : Invalid X or Y value defined in Add_Field ID: " + v;
    case 7: return "Error 7 : Cannot Add_message before calling Add_Field";
    case 8: return "Error 8 : Cannot Add_Message, invalid Field ID: " + v;
    case 9: return "Error 9 : Invalid X or Y coordinate defined in Add_Message ID: " + v;
    case 10: return "Error 10 : Cannot Dispose_fields, no fields exist";
    case 11: return "Error 11 : Cannot Create_Fields - fields already created, reset with Dispose_fields";
    case 12: return "Error 12 : Use Create_Tables before Activate_Table";
    case 13: return "Error 13 : Cannot Activate_Table - Table outside range";
    case 14: return "Error 14 : call Create_Tables or Create_Fields first";
    default: return "Aborting";
  }
}

void Field_Error(int code, double value) {
  WriteInColours(1, 12, 0, 7, Field_Error_Message(code, value));
  // Waiting for a key keeps the message readable before the program ends.
  platform::ReadBiosKey();
  platform::EndProgram(10);
}
