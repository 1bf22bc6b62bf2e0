// The field engine: tables of masked input fields bound to program variables,
// their links, editing (Process_Input), validation and conversion.
//
// A field's Value holds only the characters typed into the mask's input
// positions ("*", "!", "#", "@"); every other mask character is a literal that
// the display supplies. Field IDs run from 1 to the table's field count; 0 in
// a link means "no field".
#pragma once
#include <bitset>
#include <cstdint>
#include <string>

#include "screen/key_codes.h"
#include "support/dates.h"

constexpr int MaxInputFields = 40;
constexpr int MaxFieldTables = 10;

// FieldAction values returned by the hooks.
constexpr uint8_t RefreshField = 1;
constexpr uint8_t RefreshAll = 2;
constexpr uint8_t RefreshAllAndFinish = 99;

// InputKind of a field.
using InputKind = uint8_t;
constexpr InputKind KindUndefined = 0;
constexpr InputKind InputText = 1;
constexpr InputKind InputReal = 6;
constexpr InputKind InputDate = 9;

// Flag bits of Set_Field_Defaults.
constexpr uint16_t DefaultAllowEmpty = 1, DefaultBlankZero = 2, DefaultRightJustify = 4, DefaultEraseFirstKey = 8,
                   DefaultAutoAdvance = 16;

using FieldKeyHookProc = void (*)(int& key, uint8_t& field, uint8_t& action);
using FieldEnterHookProc = void (*)(uint8_t& field, uint8_t& action);
using FieldLeaveHookProc = void (*)(uint8_t& field, uint8_t& action);
using InsertModeHookProc = void (*)(bool insertMode);

struct InputField {
  uint8_t Up = 0, Down = 0, Left = 0, Right = 0;
  uint8_t X = 0, Y = 0;
  std::string Message;    // at most 80 characters
  uint8_t MessageX = 81;  // 0 centred, 1..80 that column, 81 no message
  uint8_t MessageY = 0;
  uint8_t CursorColumn = 0;  // screen column of the cursor
  uint8_t CursorIndex = 0;   // position in Value, from 1 (0: before the first, right-justified)
  uint8_t InputCount = 0;    // input positions in Mask
  std::string Value;         // the edit text, at most 80 characters
  std::string Mask;          // the picture, at most 80 characters
  bool RightJustify = false;
  uint8_t Decimals = 255;  // real fields: digits after the point; 255 no point in the mask
  bool AllowEmpty = false;
  bool BlankZero = false;
  bool EraseFirstKey = false;
  bool AutoAdvance = false;
  std::bitset<256> RejectChars;
  // A fixed-point real field after a typed point: the Value as it stood
  // before the point (the whole part), and how many decimals have been typed
  // since. Placing the field's cursor ends it.
  bool PointTyped = false;
  uint8_t DecimalsTyped = 0;
  std::string WholePart;
  bool AttributesApplied = false;
  InputKind Kind = KindUndefined;
  std::string* TextVariable = nullptr;
  double* RealVariable = nullptr;
  JulianDay* DateVariable = nullptr;
  DateFormat Format = 0;
  JulianDay EarliestDay = 0, LatestDay = 0;
  double LowLimit = 0, HighLimit = 0;
  // The Value as last made from the variable (Format_Field), and as last
  // exchanged with the variable in either direction. See Field_Was_Edited.
  std::string FormattedValue;
  std::string SyncedValue;
  // The number or day FormattedValue was made from, while FormatKnown.
  bool FormatKnown = false;
  double FormattedReal = 0;
  JulianDay FormattedDay = 0;
};

struct FieldTable {
  InputField Fields[MaxInputFields + 1];  // [0] is the record of field ID 0, never shown
  uint8_t FieldCount = 40;
  uint8_t CurrentField = 1;
  uint8_t ActiveFore = 15, ActiveBack = 1;
  uint8_t InactiveFore = 1, InactiveBack = 7;
  uint8_t MessageFore = 14, MessageBack = 4;
  bool EscAllowed = true;
  bool FieldsCreated = false;
  bool Displayed = false;
  bool BeepOn = true;
  uint8_t PadChar = 250;
  uint8_t MessageRow = 24;
  bool InsertMode = true;
  FieldLeaveHookProc FieldLeaveHook;
  FieldEnterHookProc FieldEnterHook;
  FieldKeyHookProc FieldKeyHook;
  InsertModeHookProc InsertModeHook;
  int FinishKey = keycode::F10;
  FieldTable();
};

// Resets the engine state (no tables, the default flags).
void FieldEngineStartUp();

void Create_Tables(uint8_t n);
// Makes table n (1 to MaxFieldTables) the one every operation works on, so
// that a dialog can lay out fields of its own without touching the card
// form's table; a table Create_Tables did not make is made now, with the
// defaults. Error 12 before any table exists, Error 13 for n out of range.
void Activate_Table(uint8_t n);
void Create_Fields(uint8_t n);
void Add_Field(uint8_t id, uint8_t up, uint8_t down, uint8_t left, uint8_t right, uint8_t x, uint8_t y);
void Add_Message(uint8_t id, uint8_t x, uint8_t y, const std::string& text);
void Define_String_Field(uint8_t id, std::string& variable, const std::string& mask);
void Define_Date_Field(uint8_t id, JulianDay& variable, DateFormat format, const std::string& mask, JulianDay earliest,
                       JulianDay latest);
void Define_Real_Field(uint8_t id, double& variable, const std::string& mask, double low, double high);
void Set_Field_Defaults(uint16_t flags);
void Assign_Key_Hook(FieldKeyHookProc hook);
void Assign_Enter_Hook(FieldEnterHookProc hook);
void Set_Esc_Allowed(bool allowed);
void Display_All_Fields();
// Runs the edit loop on the current table until it is finished; gives the
// key that ended it: the finish key, a cancel key (Esc, the right button), or
// the key for which a hook asked to refresh all and finish.
int Process_Input(uint8_t startField);
void Store_All_Fields();
[[noreturn]] void Field_Error(int code, double value);

// The message Field_Error shows for a code and its value.
std::string Field_Error_Message(int code, double value);

// The current table, or nullptr while it does not exist.
FieldTable* Current_Field_Table();

// The text drawn for a field: exactly as long as the mask, literals copied,
// input positions filled from value (from the right when rightJustify) and
// otherwise with the current table's PadChar.
std::string Merge_Mask(const std::string& value, const std::string& mask, bool rightJustify);
inline bool Is_Input_Position(char maskChar) {
  return maskChar == '*' || maskChar == '!' || maskChar == '#' || maskChar == '@';
}

// Conversion and validation of one field of the current table.
std::string Format_Field(uint8_t id);
// 0 accepted, 1 refused, 2 refused and the Value reverted to the variable.
int Validate_Field(uint8_t id);
// Whether Validate_Field would accept the field's Value now; shows nothing,
// rings nothing and waits for nothing.
bool Field_Would_Be_Accepted(uint8_t id);
// Sets the variable from the Value, without validating. A Value the user has
// not changed since it was last exchanged with the variable leaves the
// variable exactly as it is (a real keeps every digit, a Value too large for
// the mask is kept).
void Store_Field(uint8_t id);
// True when the field's Value differs from the one Format_Field last made from
// the variable (Display_All_Fields, RefreshField, definition, a revert): the
// user typed, deleted or cleared something in it since.
bool Field_Was_Edited(uint8_t id);

// Places the cursor of a field for its Value (end of the text).
void Place_Field_Cursor(uint8_t id);
