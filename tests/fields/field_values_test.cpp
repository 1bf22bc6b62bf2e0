// Field values: made from the variables, validated with their pop-ups, and
// stored back.
#include <cmath>

#include "field_fixture.h"
#include "screen/text_utils.h"

namespace {

// Follows a value from the program's variable to the text of its field, through validation, and
// back. The helpers define one field on a variable of the fixture, so a test sets that variable
// first and the helper's definition then reads it. ValidateTyped replaces the field's text,
// answers a pop-up if one is expected and keeps its message for the test. Much depends on whether
// the text differs from the one made from the variable: an untouched value is neither refused nor
// rounded.
class FieldValuesTest : public FieldEngineTest {
 protected:
  // Limits of 0 and 0 select the built-in range, 0 to 1.7E37. The table must have no fields yet,
  // so loops call FieldEngineStartUp before they come here again.
  void OneRealField(const std::string& mask, double low = 0, double high = 0) {
    Create_Fields(1);
    Add_Field(1, 0, 0, 0, 0, 10, 5);
    Define_Real_Field(1, value, mask, low, high);
  }
  void OneDateField(JulianDay earliest = 0, JulianDay latest = 0) {
    Create_Fields(1);
    Add_Field(1, 0, 0, 0, 0, 10, 5);
    Define_Date_Field(1, day, 2, "##/##/####", earliest, latest);
  }
  // Sets the field's Value as typing would and validates it; a pop-up gets
  // the given key. The message shown is returned in message.
  int ValidateTyped(const std::string& typed, const char* popUpKey = nullptr) {
    Field(1).Value = typed;
    Place_Field_Cursor(1);
    // The key must be queued before Validate_Field runs, since the pop-up reads it inside that
    // call. A null popUpKey means that no pop-up is expected.
    if (popUpKey) Type({popUpKey});
    // Drops the screens of earlier calls, so that index 0 below is the pop-up of this validation.
    screensAtKeys.clear();
    // The result is 0 for an accepted text, 1 for a refused one and 2 when Esc has put the old
    // value back.
    const int result = Validate_Field(1);
    EXPECT_EQ(console.KeysLeft(), 0u) << typed << ": no pop-up read its key";
    // Removes a key that no pop-up read, so that one failed case does not upset the next.
    console.ClearKeys();
    message = screensAtKeys.empty() ? "" : TrimChar('B', ' ', RowAtKey(0, 24));
    return result;
  }

  // The field stays tied to its variable after the helper returns: Format_Field reads it again and
  // Store_Field writes to it. These are therefore members and not locals of the helpers.
  double value = 0;
  JulianDay day = 0;
  std::string message;
};

const std::string InvalidNumber = "Invalid number - press any key ... and make correction!";
// The low limit is written with the decimals of the field, here two, but the built-in high limit
// as 1.7E37.
const std::string CardRange = "Error value must be in the range 0.00 to 1.7E37 - press any key & correct";

// Format_Field gives the bare characters and Merge_Mask puts them into the mask. 12.5 in
// "#####.##" is "1250", which fills four of the seven places from the right and leaves three pads.
// 123456.78 would need eight digits, so all seven places become "*".
TEST_F(FieldValuesTest, RealValuesByMask) {
  const struct {
    double variable;
    std::string mask;
    bool blankZero;
    std::string formatted;
    std::string shown;
  } cases[] = {
      {12.5, "#####.##", true, "1250", Pads(3) + "12.50"},
      {12.5, "############", true, "12.5", "12.5" + Pads(8)},
      {0, "#####.##", true, "", Pads(5) + "." + Pads(2)},
      {0, "#####.##", false, "000", Pads(4) + "0.00"},
      {-5, "#####.##", true, "-500", Pads(3) + "-5.00"},
      {12, "#####.", true, "12", "12" + Pads(3)},
      {99999.99, "#####.##", true, "9999999", "99999.99"},
      // Too large for the mask: a row of "*" that no one can read as a number.
      {123456.78, "#####.##", true, "*******", "*****.**"},
      {1e15, "############", true, "************", "************"},
  };
  for (const auto& c : cases) {
    FieldEngineStartUp();
    // Set_Field_Defaults needs a table, and the defaults must be set before OneRealField defines
    // the field, or they would not reach it.
    Create_Tables(1);
    Set_Field_Defaults(c.blankZero ? DefaultAllowEmpty | DefaultBlankZero : DefaultAllowEmpty);
    value = c.variable;
    OneRealField(c.mask);
    EXPECT_EQ(Format_Field(1), c.formatted) << c.variable << " in " << c.mask;
    EXPECT_EQ(Merge_Mask(Field(1).Value, Field(1).Mask, Field(1).RightJustify), c.shown) << c.variable;
  }
}

TEST_F(FieldValuesTest, DateValues) {
  OneDateField();
  EXPECT_EQ(Format_Field(1), "");
  // The variable changes after the definition, and Format_Field follows it without a new one.
  day = 32865;
  EXPECT_EQ(Format_Field(1), "12251989");
  day = 65535;
  EXPECT_EQ(Format_Field(1), "06062079");
}

// The last two digits are the decimals, so "50" is 0.50, but "5" is too short to be a number here.
// "-500" does read as -5 and fails only on the range. Store_Field does not validate: it stores
// that -5 all the same, and 0 for a text that is no number.
TEST_F(FieldValuesTest, FixedPointValidation) {
  const struct {
    std::string typed;
    int result;
    std::string message;
    double stored;
  } cases[] = {
      {"1250", 0, "", 12.5},
      {"50", 0, "", 0.5},
      {"500", 0, "", 5},
      {"5", 1, InvalidNumber, 0},
      {"-500", 1, CardRange, -5},
      {"-50", 1, CardRange, -0.5},
      {"1E3", 1, InvalidNumber, 0},
      {"", 0, "", 0},
  };
  for (const auto& c : cases) {
    FieldEngineStartUp();
    // The field starts as "100", which no case types, so each text counts as an edit and is really
    // validated and stored.
    value = 1;
    OneRealField("#####.##");
    EXPECT_EQ(ValidateTyped(c.typed, c.result ? "x" : nullptr), c.result) << c.typed;
    EXPECT_EQ(message, c.message) << c.typed;
    EXPECT_EQ(Field(1).Value, c.typed) << "a key other than Esc keeps the refused text";
    Store_Field(1);
    EXPECT_NEAR(value, c.stored, 1e-9) << c.typed;
  }
}

// With one decimal, "5" is 0.5 and lies below 10. "1001" is 100.1 and too large, while "1000" is
// exactly 100.0 and accepted, so the limit itself belongs to the range.
TEST_F(FieldValuesTest, TheRangeMessageShowsTheLimits) {
  value = 20;
  OneRealField("####.#", 10, 100);
  EXPECT_EQ(ValidateTyped("5", "x"), 1);
  EXPECT_EQ(message, "Error value must be in the range 10.0 to 100.0 - press any key & correct");
  EXPECT_EQ(ValidateTyped("1001", "x"), 1);
  EXPECT_EQ(ValidateTyped("1000"), 0);
}

TEST_F(FieldValuesTest, EscAtAPopUpRevertsTheValue) {
  value = 3.5;
  OneRealField("#####.##");
  EXPECT_EQ(ValidateTyped("5", "Esc"), 2);
  EXPECT_EQ(Field(1).Value, "350");
  // The cursor index is 3, the length of the restored "350", so the cursor stands behind its last
  // character.
  EXPECT_EQ(Field(1).CursorIndex, 3);
  EXPECT_FALSE(Field_Was_Edited(1));
}

TEST_F(FieldValuesTest, DateValidation) {
  const std::string format = "Error format is MM/DD/YYYY  - press any key ... and make correction!";
  // A message longer than the row is cut to its 80 characters.
  const std::string DateRange =
      std::string("Error value must be in the range 01/01/1987 to 12/31/1999 - press any key & correct").substr(0, 80);
  const struct {
    std::string typed;
    int result;
    std::string message;
  } cases[] = {
      {"12251989", 0, ""},
      {"02291900", 1, format},
      {"02291992", 0, ""},
      {"02301999", 1, format},
      {"1225", 1, format},
      // A short text would be read by repeating its last digit (05/17/1988, 05/17/1999).
      {"0517198", 1, format},
      {"051719", 1, format},
      {"12251985", 1, DateRange},
      {"01012000", 1, DateRange},
      {"01011987", 0, ""},
  };
  for (const auto& c : cases) {
    FieldEngineStartUp();
    OneDateField(DateTextToDay("01/01/1987", 2), DateTextToDay("12/31/1999", 2));
    EXPECT_EQ(ValidateTyped(c.typed, c.result ? "x" : nullptr), c.result) << c.typed;
    EXPECT_EQ(message, c.message) << c.typed;
  }
}

TEST_F(FieldValuesTest, DatesAreStoredAsDayNumbers) {
  OneDateField();
  Field(1).Value = "12251989";
  Store_Field(1);
  EXPECT_EQ(day, 32865);
  Field(1).Value = "";
  Store_Field(1);
  EXPECT_EQ(day, 0);
  // Storing all fields validates nothing: a refused text still gives a day.
  Field(1).Value = "02301999";
  Store_All_Fields();
  EXPECT_EQ(day, DateTextToDay("02301999", 2));
  // The day was 0 before this store, so a value other than 0 shows that the text was converted and
  // written.
  EXPECT_NE(day, 0);
}

TEST_F(FieldValuesTest, AnEmptyTextFieldCanBeRequired) {
  std::string text;
  Create_Tables(1);
  // Turns AllowEmpty off, which is on by default. This refusal rings the bell and reads no key, so
  // ValidateTyped gets none.
  Set_Field_Defaults(0);
  Create_Fields(1);
  Add_Field(1, 0, 0, 0, 0, 10, 5);
  Define_String_Field(1, text, "*****");
  EXPECT_EQ(ValidateTyped(""), 1);
  EXPECT_EQ(console.bells, 1);
  EXPECT_EQ(ValidateTyped("a"), 0);
}

// A value the field cannot show must survive the user passing over it.
TEST_F(FieldValuesTest, AnUntouchedValueKeepsItsExactVariable) {
  // Six digits before the point do not fit the five places of the mask, so the field shows
  // "*******". Storing that text would destroy the number, hence the exact comparison below.
  const double large = 123456.789;
  value = large;
  OneRealField("#####.##");
  EXPECT_FALSE(Field_Was_Edited(1));
  EXPECT_EQ(ValidateTyped("*******"), 0) << "no message for the value the program gave";
  Store_All_Fields();
  EXPECT_EQ(value, large);

  // Three decimals in a two-decimal field are kept as well.
  value = 2.126;
  // Makes the Value again from the changed variable. 2.126 becomes "213", the text that later
  // edits are compared with.
  Display_All_Fields();
  Store_Field(1);
  EXPECT_EQ(value, 2.126);

  // Edited, the Value is what counts; the same text typed again is no edit.
  Field(1).Value = "100";
  EXPECT_TRUE(Field_Was_Edited(1));
  Store_Field(1);
  EXPECT_EQ(value, 1);
  // The text matches the one from Display_All_Fields, but the variable has been 1 since the last
  // store. Store_Field must therefore convert the text, which gives 2.13 and not the original
  // 2.126.
  Field(1).Value = "213";
  EXPECT_FALSE(Field_Was_Edited(1));
  Store_Field(1);
  EXPECT_NEAR(value, 2.13, 1e-9) << "stored again after the earlier store changed the variable";
}

// The range starts at 0, yet -5 passes as long as it is the program's own value. Once changed to
// "-400", it is checked like any other entry.
TEST_F(FieldValuesTest, AnUntouchedNegativeValueIsNotRefused) {
  value = -5;
  OneRealField("#####.##");
  EXPECT_EQ(ValidateTyped("-500"), 0);
  EXPECT_EQ(ValidateTyped("-400", "x"), 1);
  EXPECT_EQ(message, CardRange);
}

TEST_F(FieldValuesTest, StoringAnEmptyRealGivesZero) {
  value = 42;
  OneRealField("#####.##");
  Field(1).Value = "";
  Store_Field(1);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(Format_Field(1), "");
}

}  // namespace
