// Field values by kind: making a field's Value from its variable
// (Format_Field), checking a Value when the user leaves a field or finishes
// (Validate_Field, with its three error pop-ups), and converting a Value back
// into the variable (Store_Field, Store_All_Fields).
#include <bit>
#include <cmath>

#include "fields/field_engine.h"
#include "fields/field_engine_state.h"
#include "screen/screen_services.h"
#include "screen/text_utils.h"
#include "support/number_text.h"

namespace {

const char* const DateFormatName[7] = {"", "MM/DD/YY", "MM/DD/YYYY", "MM/YY", "MM/YYYY", "DD/MM/YY", "DD/MM/YYYY"};

std::string FormatName(DateFormat format) { return format >= 1 && format <= 6 ? DateFormatName[format] : ""; }

// A number that does not fit the field's input positions is shown as a row of
// "*", which cannot be read as another number.
std::string FitOrOverflowMark(const std::string& text, const InputField& f) {
  if (text.size() > f.InputCount) return std::string(f.InputCount, '*');
  return text;
}

// A limit of the range message. A limit whose fixed-point text would not fit
// a message line (the default upper limit 1.7E37) is written as mantissa and
// power of ten.
std::string LimitText(double limit, uint8_t decimals) {
  std::string fixed = RealToText(limit, decimals);
  if (fixed.size() <= 16 || limit == 0) return fixed;
  int exponent = static_cast<int>(std::floor(std::log10(std::fabs(limit))));
  double mantissa = limit / std::pow(10.0, exponent);
  if (std::fabs(mantissa) >= 9.999995) {
    mantissa /= 10;
    ++exponent;
  }
  std::string m = RealToText(mantissa, 5);
  while (!m.empty() && m.back() == '0') m.pop_back();
  if (!m.empty() && m.back() == '.') m.pop_back();
  return m + "E" + LongToText(exponent);
}

// Shows an error pop-up on the message row and waits for its key: Esc (or
// the right button) puts the variable's value back into the field (2), any
// other key leaves the refused text for correction (1).
int ErrorPopUp(uint8_t id, std::string text) {
  FieldTable& table = *Current_Field_Table();
  Engine_Beep();
  if (text.size() > 80) text.resize(80);
  const int key = ShowMessageReadKey(1, table.MessageRow, table.MessageFore, table.MessageBack,
                                     AlignCentre(text, 80, ' '), HelpPlace::RefusedValue);
  if (keycode::IsCancelKey(key)) {
    Load_Field_Value(id);
    Place_Field_Cursor(id);
    return 2;
  }
  return 1;
}

// The standard decimal conversion, except that a number may start with its
// point: a fixed-point field holding fewer digits than its decimals shows
// ".50" or "-.50".
bool ParseFieldNumber(std::string text, double& value) {
  if (!text.empty() && text[0] == '.')
    text.insert(0, 1, '0');
  else if (text.size() >= 2 && text[0] == '-' && text[1] == '.')
    text.insert(1, 1, '0');
  return ParseDecimal(text, value);
}

}  // namespace

std::string Pad_Free_Text(const InputField& f) {
  const char pad = static_cast<char>(Current_Field_Table()->PadChar);
  return TrimChar('B', pad, Merge_Mask(f.Value, f.Mask, f.RightJustify));
}

std::string Format_Field(uint8_t id) {
  const InputField& f = Checked_Field(id);
  switch (f.Kind) {
    case InputText: return f.TextVariable ? f.TextVariable->substr(0, 80) : std::string();
    case InputDate: {
      const JulianDay day = f.DateVariable ? *f.DateVariable : 0;
      if (day == 0) return std::string();  // the blank template holds no digits
      return FitOrOverflowMark(DigitsOnly(DayToDateText(day, f.Format)), f);
    }
    case InputReal: {
      const double value = f.RealVariable ? *f.RealVariable : 0;
      if (f.BlankZero && value == 0) return std::string();
      std::string text = RealToText(value, f.Decimals);
      if (f.Decimals != 255) {
        const size_t point = text.rfind('.');
        if (point != std::string::npos) text.erase(point, 1);
      }
      return FitOrOverflowMark(text, f);
    }
    default: return f.Value;
  }
}

// A number or date whose variable holds what it held when it was last
// formatted is not formatted again (the same bits: -0 and 0 may differ).
void Load_Field_Value(uint8_t id) {
  InputField& f = Checked_Field(id);
  if (f.Kind == InputReal && f.RealVariable) {
    const double value = *f.RealVariable;
    if (!f.FormatKnown || std::bit_cast<uint64_t>(value) != std::bit_cast<uint64_t>(f.FormattedReal)) {
      f.FormattedValue = Format_Field(id);
      f.FormattedReal = value;
      f.FormatKnown = true;
    }
  } else if (f.Kind == InputDate && f.DateVariable) {
    if (!f.FormatKnown || *f.DateVariable != f.FormattedDay) {
      f.FormattedValue = Format_Field(id);
      f.FormattedDay = *f.DateVariable;
      f.FormatKnown = true;
    }
  } else {
    f.FormattedValue = Format_Field(id);
  }
  f.Value = f.FormattedValue;
  f.SyncedValue = f.FormattedValue;
}

bool Field_Was_Edited(uint8_t id) {
  const InputField& f = Checked_Field(id);
  return f.Value != f.FormattedValue;
}

namespace {

// What Validate_Field makes of a Value, before anything is shown: accepted,
// refused with only a beep, or refused with the message of an error pop-up.
struct Verdict {
  bool refused = false;
  std::string message;
};

Verdict Judge(const InputField& f) {
  if (f.Value.empty() && f.AllowEmpty) return {};
  switch (f.Kind) {
    case InputText:
      if (f.Value.empty()) return {true, ""};
      return {};
    case InputReal: {
      // A number or date the user has not touched is the variable's own value.
      if (!f.Value.empty() && f.Value == f.FormattedValue) return {};
      double value = 0;
      if (!ParseFieldNumber(Pad_Free_Text(f), value))
        return {true, "Invalid number - press any key ... and make correction!"};
      if (value < f.LowLimit || value > f.HighLimit)
        return {true, "Error value must be in the range " + LimitText(f.LowLimit, f.Decimals) + " to " +
                          LimitText(f.HighLimit, f.Decimals) + " - press any key & correct"};
      return {};
    }
    case InputDate: {
      if (!f.Value.empty() && f.Value == f.FormattedValue) return {};
      // Every digit of the layout must be there: the date conversion would
      // make a date of a shorter text by repeating its last character.
      const size_t digits = DigitsOnly(FormatDate(1, 1, 2000, f.Format)).size();
      if (DigitsOnly(f.Value).size() < digits || !IsValidDateText(f.Value, f.Format))
        return {true, "Error format is " + FormatName(f.Format) + "  - press any key ... and make correction!"};
      const JulianDay day = DateTextToDay(f.Value, f.Format);
      if (day < f.EarliestDay || day > f.LatestDay)
        return {true, "Error value must be in the range " + DayToDateText(f.EarliestDay, f.Format) + " to " +
                          DayToDateText(f.LatestDay, f.Format) + " - press any key & correct"};
      return {};
    }
    default: return {};
  }
}

}  // namespace

int Validate_Field(uint8_t id) {
  const Verdict verdict = Judge(Checked_Field(id));
  if (!verdict.refused) return 0;
  if (verdict.message.empty()) {
    Engine_Beep();
    return 1;
  }
  return ErrorPopUp(id, verdict.message);
}

bool Field_Would_Be_Accepted(uint8_t id) { return !Judge(Checked_Field(id)).refused; }

void Store_Field(uint8_t id) {
  InputField& f = Checked_Field(id);
  if (f.Value == f.SyncedValue) return;  // the variable already holds what the Value says
  switch (f.Kind) {
    case InputText:
      if (f.TextVariable) *f.TextVariable = f.Value;
      break;
    case InputReal:
      if (f.RealVariable) *f.RealVariable = TextToReal(Pad_Free_Text(f));
      break;
    case InputDate:
      if (f.DateVariable) *f.DateVariable = f.Value.empty() ? 0 : DateTextToDay(f.Value, f.Format);
      break;
    default: return;
  }
  f.SyncedValue = f.Value;
}

void Store_All_Fields() {
  FieldTable* table = Current_Field_Table();
  if (!Engine.TablesCreated || table == nullptr || !table->FieldsCreated) return;
  for (int id = 1; id <= table->FieldCount; ++id) Store_Field(static_cast<uint8_t>(id));
}
