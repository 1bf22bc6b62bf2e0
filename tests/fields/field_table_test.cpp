// Tables, fields and their definitions, and the fatal report of a
// programming error.
#include <functional>

#include "field_fixture.h"
#include "screen/text_utils.h"

namespace {

// Checks how field tables and their fields are built, in what order the calls must come, and which
// message a wrong call ends with. The error tests go through FatalMessageOf, which queues one key,
// runs a call that must end the program and returns the text of row 12. A test that sets up the
// engine for several cases calls FieldEngineStartUp between them, so that no case meets the tables
// or fields of the one before. The other tests make fields through the engine's calls and then
// read the records of the current table directly.
class FieldTableTest : public FieldEngineTest {
 protected:
  // Runs f, which must end the program through Field_Error: the message on
  // row 12 in black on light grey, a key awaited, exit code 10.
  std::string FatalMessageOf(const std::function<void()>& f) {
    // Starts from a reset screen, so that the text read below comes from this call and not from an
    // earlier report in the same test.
    platform::ResetVideo();
    // The report waits for a key before the program ends. This one lets it go on, and KeysLeft
    // below proves that it was read.
    Type({"x"});
    const int code = ExpectProgramEnd(f);
    EXPECT_EQ(code, 10);
    EXPECT_EQ(console.KeysLeft(), 0u) << "no key was awaited";
    EXPECT_EQ(AttrAt(1, 12), 0x70);
    // Only the right end is trimmed, so a message that did not start at column 1 would keep its
    // leading blanks and fail the comparison.
    return TrimChar('R', ' ', RowText(12));
  }
};

// Compares the texts literally, odd spellings and doubled words included. The value is a double
// but appears as a whole number, as 41 does for code 1. Codes 0 and 15 lie on either side of the
// known ones and both give "Aborting".
TEST_F(FieldTableTest, EveryErrorCodeHasItsMessage) {
  const struct {
    int code;
    double value;
    std::string message;
  } cases[] = {
      {1, 41, "Error 1: Invalid value of 41 in Create_Fields with a MaxInputFields of 40"},
      {3, 0, "Error 3 : Field operation not allowed before before Create_Fields"},
      {4, 12, "Error 4 : Field ID: 12 out of range"},
      {5, 7, "Error 5 : cannot change fields, invalid target field ID: 7"},
      {6, 3, "Error 6 : Invalid X or Y value defined in Add_Field ID: 3"},
      {7, 0, "Error 7 : Cannot Add_message before calling Add_Field"},
      {8, 9, "Error 8 : Cannot Add_Message, invalid Field ID: 9"},
      {9, 2, "Error 9 : Invalid X or Y coordinate defined in Add_Message ID: 2"},
      {10, 0, "Error 10 : Cannot Dispose_fields, no fields exist"},
      {11, 0, "Error 11 : Cannot Create_Fields - fields already created, reset with Dispose_fields"},
      {12, 0, "Error 12 : Use Create_Tables before Activate_Table"},
      {13, 0, "Error 13 : Cannot Activate_Table - Table outside range"},
      {14, 0, "Error 14 : call Create_Tables or Create_Fields first"},
      {15, 0, "Aborting"},
      {0, 0, "Aborting"},
  };
  for (const auto& c : cases) EXPECT_EQ(Field_Error_Message(c.code, c.value), c.message) << c.code;
  // Code 2 stands apart from the table because the amount of available memory in the middle of its
  // text is not fixed. Only the start and the end can be compared; rfind with position 0 succeeds
  // only if the text begins with the given words.
  const std::string memory = Field_Error_Message(2, 1234);
  EXPECT_EQ(memory.rfind("Error 2 : Insufficient Memory on Heap. Available ", 0), 0u) << memory;
  EXPECT_TRUE(memory.ends_with(". Required 1234")) << memory;

  // The message reaches the screen as it is, at column 1 of row 12.
  EXPECT_EQ(FatalMessageOf([] { Field_Error(4, 12); }), "Error 4 : Field ID: 12 out of range");
}

// Tries both sides of the range: 0 and 41 are refused, and 40, the maximum named in the message,
// is accepted.
TEST_F(FieldTableTest, CreateFieldsChecksItsCount) {
  EXPECT_EQ(FatalMessageOf([] { Create_Fields(0); }),
            "Error 1: Invalid value of 0 in Create_Fields with a MaxInputFields of 40");
  FieldEngineStartUp();
  EXPECT_EQ(FatalMessageOf([] { Create_Fields(41); }),
            "Error 1: Invalid value of 41 in Create_Fields with a MaxInputFields of 40");
  FieldEngineStartUp();
  Create_Fields(40);
  EXPECT_EQ(Current_Field_Table()->FieldCount, 40);
}

TEST_F(FieldTableTest, CreateFieldsMakesTheTableItNeeds) {
  // Proves that a fresh engine has no table, so the one found below can only come from
  // Create_Fields.
  ASSERT_EQ(Current_Field_Table(), nullptr);
  Create_Fields(3);
  const FieldTable* table = Current_Field_Table();
  ASSERT_NE(table, nullptr);
  EXPECT_TRUE(table->FieldsCreated);
  EXPECT_EQ(table->FieldCount, 3);
  // Fields is indexed by the field ID itself, so this is field 2, which has no message yet. Its 81
  // is a column that Add_Message refuses, while 0 is a valid argument there and could not mark a
  // missing message.
  EXPECT_EQ(table->Fields[2].MessageX, 81);
  // The table's built-in settings.
  EXPECT_EQ(table->PadChar, 250);
  EXPECT_EQ(table->MessageRow, 24);
  EXPECT_EQ(table->FinishKey, keycode::F10);
  EXPECT_TRUE(table->InsertMode);
  EXPECT_TRUE(table->EscAllowed);
  EXPECT_TRUE(table->BeepOn);
}

// The second Add_Field for the same ID overwrites the links and the position, except a link to a
// field that cannot exist. With 11 fields, the Down link of 12 is ignored and the 4 from the first
// call stays, while Up changes from 2 to 1 and the position from 15,8 to 20,9.
TEST_F(FieldTableTest, AddFieldKeepsALinkBeyondTheFieldCount) {
  Create_Fields(11);
  Add_Field(3, 2, 4, 2, 4, 15, 8);
  Add_Field(3, 1, 12, 5, 6, 20, 9);
  const InputField& f = Field(3);
  EXPECT_EQ(f.Up, 1);
  EXPECT_EQ(f.Down, 4);
  EXPECT_EQ(f.Left, 5);
  EXPECT_EQ(f.Right, 6);
  EXPECT_EQ(f.X, 20);
  EXPECT_EQ(f.Y, 9);
}

// Each refused argument lies just outside its range: row 0 or 26, column 81, and field 0 or 6 in a
// table of 5. The ID check of Add_Message reports field 0 with Error 4, not with the Error 8 text
// that also speaks of an invalid ID.
TEST_F(FieldTableTest, ProgrammingErrorsNameTheField) {
  const struct {
    const char* what;
    std::function<void()> call;
    std::string message;
  } cases[] = {
      {"Add_Field row 0", [] { Add_Field(3, 0, 0, 0, 0, 10, 0); },
       "Error 6 : Invalid X or Y value defined in Add_Field ID: 3"},
      {"Add_Field column 81", [] { Add_Field(4, 0, 0, 0, 0, 81, 5); },
       "Error 6 : Invalid X or Y value defined in Add_Field ID: 4"},
      {"Add_Message to field 0", [] { Add_Message(0, 1, 2, "x"); }, "Error 4 : Field ID: 0 out of range"},
      {"Add_Message row 26", [] { Add_Message(2, 1, 26, "x"); },
       "Error 9 : Invalid X or Y coordinate defined in Add_Message ID: 2"},
      {"Add_Message column 81", [] { Add_Message(2, 81, 3, "x"); },
       "Error 9 : Invalid X or Y coordinate defined in Add_Message ID: 2"},
      {"a field beyond the count", [] { Add_Field(6, 0, 0, 0, 0, 1, 1); }, "Error 4 : Field ID: 6 out of range"},
  };
  for (const auto& c : cases) {
    // Every case needs its own five fields, because Create_Fields may not be called again while
    // fields exist.
    FieldEngineStartUp();
    Create_Fields(5);
    EXPECT_EQ(FatalMessageOf(c.call), c.message) << c.what;
  }
}

// Column 0 asks for centring and is stored as 0, so the column is not worked out when the message
// is added. The text is cut to the 80 characters of a row: of the 90 given here, 10 are dropped.
TEST_F(FieldTableTest, AddMessageAcceptsACentredMessageOnTheLastRow) {
  Create_Fields(2);
  Add_Message(1, 0, 25, std::string(90, 'm'));
  EXPECT_EQ(Field(1).MessageX, 0);
  EXPECT_EQ(Field(1).MessageY, 25);
  EXPECT_EQ(Field(1).Message.size(), 80u);
}

// The state of the engine decides the error, whatever the arguments: even a null hook or a valid
// field ID ends in Error 14 while no table exists.
TEST_F(FieldTableTest, CallsOutOfOrderAreReported) {
  const struct {
    const char* what;
    std::function<void()> call;
    std::string message;
  } noTables[] = {
      {"Set_Field_Defaults", [] { Set_Field_Defaults(0); }, "Error 14 : call Create_Tables or Create_Fields first"},
      {"Assign_Key_Hook", [] { Assign_Key_Hook(nullptr); }, "Error 14 : call Create_Tables or Create_Fields first"},
      {"Set_Esc_Allowed", [] { Set_Esc_Allowed(false); }, "Error 14 : call Create_Tables or Create_Fields first"},
      {"Display_All_Fields", [] { Display_All_Fields(); }, "Error 14 : call Create_Tables or Create_Fields first"},
      {"Process_Input", [] { Process_Input(1); }, "Error 14 : call Create_Tables or Create_Fields first"},
      {"Add_Field", [] { Add_Field(1, 0, 0, 0, 0, 1, 1); }, "Error 14 : call Create_Tables or Create_Fields first"},
  };
  for (const auto& c : noTables) {
    FieldEngineStartUp();
    EXPECT_EQ(FatalMessageOf(c.call), c.message) << c.what;
  }
  // Tables but no fields: the common check stops first with Error 3.
  FieldEngineStartUp();
  Create_Tables(1);
  EXPECT_EQ(FatalMessageOf([] { Add_Message(1, 1, 2, "x"); }),
            "Error 3 : Field operation not allowed before before Create_Fields");
}

TEST_F(FieldTableTest, ATableCountOutOfRangeMakesNoTable) {
  Create_Tables(11);
  EXPECT_EQ(Current_Field_Table(), nullptr);
  EXPECT_EQ(FatalMessageOf([] { Assign_Enter_Hook(nullptr); }), "Error 14 : call Create_Tables or Create_Fields first");
  // Create_Fields still makes the table it works on.
  FieldEngineStartUp();
  Create_Tables(0);
  Create_Fields(2);
  EXPECT_NE(Current_Field_Table(), nullptr);
}

TEST_F(FieldTableTest, DefaultsReachOnlyFieldsDefinedAfterThem) {
  std::string a, b;
  Create_Fields(2);
  Add_Field(1, 0, 0, 0, 0, 1, 1);
  Add_Field(2, 0, 0, 0, 0, 1, 2);
  Define_String_Field(1, a, "****");
  // The new set replaces the old one instead of adding to it: AllowEmpty and BlankZero, which
  // field 1 got from the built-in defaults, are off in field 2.
  Set_Field_Defaults(DefaultRightJustify | DefaultEraseFirstKey | DefaultAutoAdvance);
  Define_String_Field(2, b, "****");
  Define_String_Field(1, a, "****");  // a second definition keeps the field's flags

  const InputField& first = Field(1);
  EXPECT_TRUE(first.AllowEmpty);
  EXPECT_TRUE(first.BlankZero);
  EXPECT_FALSE(first.RightJustify);
  EXPECT_FALSE(first.EraseFirstKey);
  EXPECT_FALSE(first.AutoAdvance);
  const InputField& second = Field(2);
  EXPECT_FALSE(second.AllowEmpty);
  EXPECT_FALSE(second.BlankZero);
  EXPECT_TRUE(second.RightJustify);
  EXPECT_TRUE(second.EraseFirstKey);
  EXPECT_TRUE(second.AutoAdvance);
}

// The point in the mask decides how a real is entered. "#####.##" gives two decimals, right
// justification and no typed point, as the mask supplies it. "#####." means whole numbers and is
// stored without its point. A mask with no point gets 255 decimals, which stands for no fixed
// number, so there the user may type the point.
TEST_F(FieldTableTest, RealDefinitionsFollowTheirMask) {
  const struct {
    std::string mask;
    std::string storedMask;
    uint8_t decimals;
    bool rightJustify;
    bool pointRejected;
  } cases[] = {
      {"#####.##", "#####.##", 2, true, true},
      {"#####.", "#####", 0, false, true},
      {"############", "############", 255, false, false},
      {"", "############", 255, false, false},
  };
  for (const auto& c : cases) {
    FieldEngineStartUp();
    double v = 0;
    Create_Fields(1);
    Add_Field(1, 0, 0, 0, 0, 10, 5);
    Define_Real_Field(1, v, c.mask, 0, 0);
    const InputField& f = Field(1);
    EXPECT_EQ(f.Mask, c.storedMask) << c.mask;
    EXPECT_EQ(f.Decimals, c.decimals) << c.mask;
    EXPECT_EQ(f.RightJustify, c.rightJustify) << c.mask;
    EXPECT_EQ(f.RejectChars.test('.'), c.pointRejected) << c.mask;
    EXPECT_EQ(f.Kind, InputReal);
  }
}

// A high limit that does not make a range with the low one is replaced by the largest value: 5 to
// 3 becomes 5 to 1.7E37, and days 100 to 50 become 100 to 65535. The low limit is kept as given.
// For dates the expected mask also varies with the format number.
TEST_F(FieldTableTest, LimitsGetTheirDefaults) {
  const struct {
    double low, high, wantLow, wantHigh;
  } reals[] = {{0, 0, 0, 1.7E37}, {5, 3, 5, 1.7E37}, {-10, 10, -10, 10}};
  for (const auto& c : reals) {
    FieldEngineStartUp();
    double v = 0;
    Create_Fields(1);
    Add_Field(1, 0, 0, 0, 0, 10, 5);
    Define_Real_Field(1, v, "####", c.low, c.high);
    EXPECT_EQ(Field(1).LowLimit, c.wantLow);
    EXPECT_EQ(Field(1).HighLimit, c.wantHigh);
  }
  const struct {
    JulianDay earliest, latest, wantLatest;
    DateFormat format;
    const char* mask;
  } dates[] = {{0, 0, 65535, 2, "##/##/####"},
               {100, 50, 65535, 1, "##/##/##"},
               {100, 200, 200, 4, "##/####"},
               {0, 0, 65535, 3, "##/##"}};
  for (const auto& c : dates) {
    FieldEngineStartUp();
    JulianDay d = 0;
    Create_Fields(1);
    Add_Field(1, 0, 0, 0, 0, 10, 5);
    Define_Date_Field(1, d, c.format, "", c.earliest, c.latest);
    EXPECT_EQ(Field(1).EarliestDay, c.earliest);
    EXPECT_EQ(Field(1).LatestDay, c.wantLatest);
    EXPECT_EQ(Field(1).Mask, c.mask) << "format " << int(c.format);
  }
}

// The variables are set first because a definition reads them at once. Value holds only the
// characters a user would type, without the point or slashes of the mask: 12.5 becomes "1250" and
// day 32865, which is 12/25/1989, becomes "12251989". InputCount counts the places to fill, so
// "#####.##" gives 7 and not 8.
TEST_F(FieldTableTest, DefinitionTakesTheVariablesValue) {
  std::string title = "Sunset";
  double value = 12.5;
  JulianDay day = 32865;
  Create_Fields(3);
  Add_Field(1, 0, 0, 0, 0, 10, 5);
  Add_Field(2, 0, 0, 0, 0, 10, 6);
  Add_Field(3, 0, 0, 0, 0, 10, 7);
  Define_String_Field(1, title, "**********");
  Define_Real_Field(2, value, "#####.##", 0, 0);
  Define_Date_Field(3, day, 2, "##/##/####", 0, 0);
  EXPECT_EQ(Field(1).Value, "Sunset");
  EXPECT_EQ(Field(1).InputCount, 10);
  EXPECT_EQ(Field(2).Value, "1250");
  EXPECT_EQ(Field(2).InputCount, 7);
  EXPECT_EQ(Field(3).Value, "12251989");
  EXPECT_EQ(Field(3).InputCount, 8);
}

// A dialog's fields live on a table of their own: the form on table 1 keeps
// its fields, values and links while another table is worked on.
TEST_F(FieldTableTest, AnotherTableLeavesTheFirstAsItWas) {
  std::string title = "Sunset", other = "x";
  Create_Tables(1);
  Create_Fields(2);
  Add_Field(1, 2, 2, 2, 2, 10, 5);
  Define_String_Field(1, title, "**********");
  Activate_Table(2);
  EXPECT_FALSE(Current_Field_Table()->FieldsCreated);
  Create_Fields(1);
  Add_Field(1, 0, 0, 0, 0, 20, 9);
  Define_String_Field(1, other, "***");
  EXPECT_EQ(Current_Field_Table()->FieldCount, 1);
  Activate_Table(1);
  EXPECT_EQ(Current_Field_Table()->FieldCount, 2);
  EXPECT_EQ(Field(1).Value, "Sunset");
  EXPECT_EQ(Field(1).X, 10);
  EXPECT_EQ(Field(1).Down, 2);
  Activate_Table(2);
  EXPECT_EQ(Field(1).Value, "x");

  EXPECT_EQ(FatalMessageOf([] { Activate_Table(11); }), "Error 13 : Cannot Activate_Table - Table outside range");
  FieldEngineStartUp();
  EXPECT_EQ(FatalMessageOf([] { Activate_Table(1); }), "Error 12 : Use Create_Tables before Activate_Table");
}

}  // namespace
