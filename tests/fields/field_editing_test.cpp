// Editing in Process_Input: typing into masks, the cursor, moves along links,
// hooks, prompt messages, and the keys that clear, erase and finish.
#include <vector>

#include "field_fixture.h"
#include "fields/field_engine_state.h"
#include "screen/text_utils.h"

namespace {

// The hooks are plain functions with no fixture to write to, so they pass their results through
// these variables. SetUp clears the first two; hookText has to be pointed at a string before
// RestoreHook handles its key.
std::vector<int> lastKeysAtHook;
int enterCount[8];
std::string* hookText = nullptr;

void RecordLastKeyHook(int&, uint8_t&, uint8_t&) { lastKeysAtHook.push_back(Engine.LastKey); }

// Alt-R puts a text into the variable and asks for all fields to be redrawn.
void RestoreHook(int& key, uint8_t&, uint8_t& action) {
  if (key == keycode::AltOf('R')) {
    *hookText = "restored";
    // The hook has changed only the variable. The field keeps its own edited copy, and without
    // this request that copy would stay on the screen and be stored later.
    action = RefreshAll;
  }
}

void CountingEnterHook(uint8_t& field, uint8_t&) { ++enterCount[field]; }

// Counts the arrival under the field asked for and only then redirects it, so a move to field 2
// adds one to enterCount[2] and, as field 3 is entered in turn, one to enterCount[3].
void RedirectTwoToThreeHook(uint8_t& field, uint8_t&) {
  ++enterCount[field];
  if (field == 2) field = 3;
}

class FieldEditingTest : public FieldEngineTest {
 protected:
  void SetUp() override {
    FieldEngineTest::SetUp();
    lastKeysAtHook.clear();
    for (int& n : enterCount) n = 0;
  }

  // n fields at column 10 of rows 5, 6, ...: Right and Down to the next,
  // Left and Up to the previous, in a ring.
  void Ring(uint8_t n) {
    Create_Fields(n);
    for (uint8_t i = 1; i <= n; ++i) {
      const uint8_t prev = i == 1 ? n : i - 1, next = i == n ? 1 : i + 1;
      // The links are passed in the order up, down, left, right.
      Add_Field(i, prev, next, prev, next, 10, static_cast<uint8_t>(4 + i));
    }
  }

  std::string Shown(uint8_t id) {
    const InputField& f = Field(id);
    return RowText(f.Y, f.X, f.X + static_cast<int>(f.Mask.size()) - 1);
  }
  // The field as it stood when key k, counted from 0, was read: it shows the effect of the keys
  // before k, not of k itself.
  std::string ShownAtKey(size_t k, uint8_t id) {
    const InputField& f = Field(id);
    return RowAtKey(k, f.Y, f.X, f.X + static_cast<int>(f.Mask.size()) - 1);
  }

  // The fields store into these variables. Tests that loop over cases set them again themselves,
  // since SetUp runs once for the whole test.
  double value = 0;
  std::string text, other;
  JulianDay day = 0;
};

TEST_F(FieldEditingTest, FixedPointFieldGrowsFromTheRight) {
  Ring(2);
  Define_Real_Field(1, value, "#####.##", 0, 0);
  Define_String_Field(2, other, "*****");
  Type({"1250", "F10"});
  const int ended = Run();
  EXPECT_EQ(ShownAtKey(0, 1), Pads(5) + "." + Pads(2));
  EXPECT_EQ(ShownAtKey(1, 1), Pads(5) + "." + Pads(1) + "1");
  EXPECT_EQ(ShownAtKey(2, 1), Pads(5) + ".12");
  EXPECT_EQ(ShownAtKey(3, 1), Pads(4) + "1.25");
  EXPECT_EQ(ShownAtKey(4, 1), Pads(3) + "12.50");
  EXPECT_EQ(CursorAtKey(4).x, 17) << "the cursor stays on the last input position";
  EXPECT_EQ(value, 12.5);
  EXPECT_EQ(ended, keycode::F10);
  EXPECT_EQ(console.bells, 0);
}

TEST_F(FieldEditingTest, ARefusedValueKeepsTheUserInTheField) {
  Ring(2);
  Assign_Enter_Hook(CountingEnterHook);
  Define_Real_Field(1, value, "#####.##", 0, 0);
  Define_String_Field(2, other, "*****");
  // Tab (key 1) is refused, the x (key 2) only dismisses the message, and the 0 then completes
  // ".5" with its blank to ".50".
  Type({"5", "Tab", "x", "0", "F10"});
  Run();
  EXPECT_EQ(RowAtKey(2, 24), AlignCentre("Invalid number - press any key ... and make correction!", 80, ' '));
  // The cells are indexed from 0, row first: [23][0] is row 24, column 1.
  EXPECT_EQ(screensAtKeys.at(2).cells[23][0].attr, MessageAttr);
  EXPECT_EQ(RowText(24), std::string(80, ' ')) << "the message row is put back";
  EXPECT_EQ(screensAtKeys.at(3).cells[4][9].attr, ActiveAttr) << "the field is drawn active again";
  EXPECT_EQ(ShownAtKey(3, 1), Pads(5) + "." + Pads(1) + "5") << "the refused text stays for correction";
  // The value is checked before the move, so the enter hook never hears of field 2.
  EXPECT_EQ(enterCount[2], 0);
  EXPECT_EQ(value, 0.5);
  EXPECT_GE(console.bells, 1);
}

TEST_F(FieldEditingTest, ANegativeValueBelowTheLimitGetsTheRangeMessage) {
  Ring(1);
  Define_Real_Field(1, value, "#####.##", 0, 0);
  Type({"-500", "F10", "x", "Esc"});
  const int ended = Run();
  EXPECT_EQ(RowAtKey(5, 24),
            AlignCentre("Error value must be in the range 0.00 to 1.7E37 - press any key & correct", 80, ' '));
  EXPECT_EQ(value, 0) << "Esc stores nothing";
  EXPECT_EQ(ended, keycode::Esc);
}

TEST_F(FieldEditingTest, EscAtTheMessagePutsTheStoredValueBack) {
  value = 3.5;
  Ring(1);
  Define_Real_Field(1, value, "#####.##", 0, 0);
  Type({"-", "F10", "Esc", "F10"});
  const int ended = Run();
  EXPECT_EQ(ShownAtKey(1, 1), Pads(3) + "35.0-");
  EXPECT_EQ(ShownAtKey(3, 1), Pads(4) + "3.50");
  EXPECT_EQ(value, 3.5);
  EXPECT_EQ(ended, keycode::F10);
}

TEST_F(FieldEditingTest, DateFieldTakesADateAndRefusesOthers) {
  const std::string formatMessage =
      AlignCentre("Error format is MM/DD/YYYY  - press any key ... and make correction!", 80, ' ');
  const struct {
    std::string typed;
    bool accepted;
    JulianDay stored;
    std::string shown;
  } cases[] = {
      {"12251989", true, 32865, "12/25/1989"},
      {"02291900", false, 0, ""},
      {"02301999", false, 0, ""},
      {"13011990", false, 0, ""},
      {"1225", false, 0, ""},
  };
  for (const auto& c : cases) {
    FieldEngineStartUp();
    platform::ResetVideo();
    screensAtKeys.clear();
    day = 0;
    Ring(1);
    Define_Date_Field(1, day, 2, "##/##/####", 0, 0);
    if (c.accepted) {
      Type({c.typed, "F10"});
      Run();
      EXPECT_EQ(Shown(1), c.shown);
    } else {
      Type({c.typed, "F10", "Esc", "Esc"});
      Run();
      EXPECT_EQ(RowAtKey(c.typed.size() + 1, 24), formatMessage) << c.typed;
      EXPECT_EQ(Shown(1), Pads(2) + "/" + Pads(2) + "/" + Pads(4)) << "Esc at the message empties the field again";
    }
    EXPECT_EQ(day, c.stored) << c.typed;
  }
}

// Editing starts in insert mode, where a full field has no room for the b. Ins changes to
// overwrite, and the c replaces the last of the 40 characters, where the cursor stands.
TEST_F(FieldEditingTest, AFullFieldRefusesInsertButTakesOverwrite) {
  text = std::string(40, 'a');
  Ring(1);
  Define_String_Field(1, text, std::string(40, '*'));
  Type({"b"});
  Type({"Ins", "c", "F10"});
  Run();
  EXPECT_EQ(console.bells, 1) << "insert into the full field beeps";
  EXPECT_EQ(text, std::string(39, 'a') + "c");
  EXPECT_FALSE(Current_Field_Table()->InsertMode);
}

// Even in insert mode a single position never counts as full: b replaces a, and c replaces b,
// without a beep.
TEST_F(FieldEditingTest, AOnePositionFieldTakesEachCharacterAsItsValue) {
  Ring(1);
  Define_String_Field(1, text, "*");
  Type({"abc", "F10"});
  Run();
  EXPECT_EQ(text, "c");
  EXPECT_EQ(console.bells, 0);
}

// After "12" the field shows .12, with the 1 in column 16. Home goes one input position further
// left, past the point in column 15 to 14. Ins turns on overwriting, so the 9 takes the place of
// the pad and gives 9.12.
TEST_F(FieldEditingTest, HomeInARightJustifiedFieldGoesBeforeTheText) {
  Ring(1);
  Define_Real_Field(1, value, "#####.##", 0, 0);
  Type({"12", "Home", "Ins", "9", "F10"});
  Run();
  EXPECT_EQ(CursorAtKey(2).x, 17);
  EXPECT_EQ(CursorAtKey(3).x, 14) << "the pad position before the 1 (the point is skipped)";
  EXPECT_EQ(ShownAtKey(5, 1), Pads(4) + "9.12");
  EXPECT_EQ(CursorAtKey(5).x, 14);
  EXPECT_NEAR(value, 9.12, 1e-9);
}

TEST_F(FieldEditingTest, MaskPositionsAcceptTheirCharacters) {
  Ring(1);
  Assign_Key_Hook(RecordLastKeyHook);
  Define_String_Field(1, text, "!!/#@");
  // a and b become capitals; x is no "#" character; the "/" is skipped; 7 in
  // the "@" position is refused.
  Type({"ab", "x", "1", "7", "z", "F10"});
  Run();
  // The variable holds only what was typed, without the "/" of the mask; the screen shows both.
  EXPECT_EQ(text, "AB1z");
  EXPECT_EQ(Shown(1), "AB/1z");
  ASSERT_GE(lastKeysAtHook.size(), 2u);
  // At the second call the key in hand is the b, while LastFieldKey still holds the key before it,
  // already made a capital by the mask.
  EXPECT_EQ(lastKeysAtHook[1], 'A');
  EXPECT_EQ(ShownAtKey(3, 1), "AB/" + Pads(1) + Pads(1));
  EXPECT_EQ(CursorAtKey(3).x, 13) << "the cursor stands past the literal";
  EXPECT_GE(console.bells, 1);
}

// Backspace with nothing before the cursor changes nothing. Left-justified, the cursor starts
// after the text; right-justified, it starts on the last character. There Left moves it onto the
// c, so backspace takes the b, while two Dels take the d and then the c that has moved into its
// place.
TEST_F(FieldEditingTest, DeleteAndBackspace) {
  const struct {
    const char* what;
    bool rightJustify;
    std::initializer_list<std::string_view> keys;
    std::string result;
  } cases[] = {
      {"backspace on the first character", false, {"Home", "BS"}, "abcd"},
      {"delete under the cursor", false, {"Home", "Right", "Del"}, "acd"},
      {"backspace after the text", false, {"BS", "BS"}, "ab"},
      {"right-justified backspace", true, {"Left", "BS"}, "acd"},
      {"right-justified delete", true, {"Del", "Del"}, "ab"},
  };
  for (const auto& c : cases) {
    FieldEngineStartUp();
    text = "abcd";
    Create_Tables(1);
    // The defaults are set after Create_Tables and before Ring adds the field that is to have
    // them.
    Set_Field_Defaults(c.rightJustify ? DefaultAllowEmpty | DefaultRightJustify : DefaultAllowEmpty);
    Ring(1);
    Define_String_Field(1, text, "******");
    Type(c.keys);
    Type({"F10"});
    Run();
    EXPECT_EQ(text, c.result) << c.what;
  }
}

// A drawn field is its Value merged into its mask, whether the mask has
// literals or is all input positions, and whatever the Value's length.
TEST_F(FieldEditingTest, AFieldIsDrawnAsItsValueMergedIntoItsMask) {
  // Thirty combinations, with values shorter than, as long as and longer than the masks.
  // Merge_Mask supplies the expected text, so this checks that the screen agrees with it, not the
  // merging itself. The loop's value is a text and hides the fixture's number of that name.
  for (bool rightJustify : {false, true})
    for (const char* mask : {"******", "##/##", "!!!"})
      for (const char* value : {"", "ab", "abc", "abcdef", "abcdefgh"}) {
        FieldEngineStartUp();
        Create_Tables(1);
        Set_Field_Defaults(rightJustify ? DefaultAllowEmpty | DefaultRightJustify : DefaultAllowEmpty);
        Ring(1);
        text = value;
        Define_String_Field(1, text, mask);
        Type({"F10"});
        Run();
        const std::string merged = Merge_Mask(value, mask, rightJustify);
        EXPECT_EQ(RowText(5, 10, 9 + static_cast<int>(merged.size())), merged)
            << mask << " \"" << value << "\"" << (rightJustify ? ", right-justified" : "");
      }
}

TEST_F(FieldEditingTest, TabOnANoFieldLinkStoresAndEnds) {
  Create_Fields(2);
  Add_Field(1, 0, 2, 0, 0, 10, 5);
  Add_Field(2, 1, 0, 1, 0, 10, 6);
  Define_String_Field(1, text, "**********");
  Define_String_Field(2, other, "**********");
  Type({"hi", "Tab"});
  const int ended = Run();
  EXPECT_EQ(text, "hi");
  EXPECT_EQ(ended, keycode::Tab);
  EXPECT_EQ(AttrAt(10, 5), ActiveAttr);
}

TEST_F(FieldEditingTest, EscWhenNotAllowedBeepsAndEditingGoesOn) {
  Ring(1);
  Define_String_Field(1, text, "*****");
  Set_Esc_Allowed(false);
  Type({"Esc", "ok", "F10"});
  const int ended = Run();
  EXPECT_EQ(console.bells, 1);
  EXPECT_EQ(text, "ok");
  EXPECT_EQ(ended, keycode::F10);
}

TEST_F(FieldEditingTest, EscEndsWithoutStoringTheCurrentField) {
  text = "old";
  Ring(1);
  Define_String_Field(1, text, "*****");
  Type({"er", "Esc"});
  const int ended = Run();
  EXPECT_EQ(text, "old");
  EXPECT_EQ(Field(1).Value, "older") << "the edit stays in the field until it is reloaded";
  EXPECT_EQ(ended, keycode::Esc);
}

TEST_F(FieldEditingTest, AKeyTheHookHandledButTheMapDoesNotKnowStillBeeps) {
  Ring(1);
  hookText = &text;
  Assign_Key_Hook(RestoreHook);
  Define_String_Field(1, text, "**********");
  Type({"xyz", "A-r", "F10"});
  Run();
  // x, y, z and Alt-R are keys 0 to 3, so the screen at key 4 shows the hook's text in place of
  // the typed xyz. Alt-R still goes on to the engine, which has no use for it and beeps.
  EXPECT_EQ(ShownAtKey(4, 1), "restored" + Pads(2));
  EXPECT_EQ(console.bells, 1);
  EXPECT_EQ(text, "restored");
}

// In the second case Left is the first key and uses up the erasing, so the x is inserted before
// the o.
TEST_F(FieldEditingTest, EraseFirstKeyClearsOnlyOnTheFirstKey) {
  const struct {
    std::initializer_list<std::string_view> keys;
    std::string result;
  } cases[] = {
      {{"x"}, "x"},
      {{"Left", "x"}, "hellxo"},
  };
  for (const auto& c : cases) {
    FieldEngineStartUp();
    text = "hello";
    Create_Tables(1);
    Set_Field_Defaults(DefaultAllowEmpty | DefaultBlankZero | DefaultEraseFirstKey);
    Ring(1);
    Define_String_Field(1, text, "**********");
    Type(c.keys);
    Type({"F10"});
    Run();
    EXPECT_EQ(text, c.result);
  }
}

TEST_F(FieldEditingTest, AutoAdvanceMovesOnFromAFilledField) {
  Create_Tables(1);
  Set_Field_Defaults(DefaultAllowEmpty | DefaultBlankZero | DefaultAutoAdvance);
  Ring(2);
  Define_String_Field(1, text, "##");
  Define_String_Field(2, other, "***");
  // The 2 fills the mask of field 1, and the x lands in field 2 with no Tab between them.
  Type({"12", "x", "F10"});
  Run();
  EXPECT_EQ(text, "12");
  EXPECT_EQ(other, "x");
}

TEST_F(FieldEditingTest, MovesFollowTheLinksAndTheEnterHook) {
  Ring(3);
  Assign_Enter_Hook(RedirectTwoToThreeHook);
  Define_String_Field(1, text, "***");
  Define_String_Field(2, other, "***");
  std::string third;
  Define_String_Field(3, third, "***");
  // Tab from 1 asks for field 2 and lands on 3, where the c is typed. Up from 3 asks for 2 and
  // lands on 3 again; Down wraps round to 1, which takes the a. Field 1 is counted at the start
  // and on this return.
  Type({"Tab", "c", "Up", "Down", "a", "F10"});
  Run();
  EXPECT_EQ(third, "c") << "entering field 2 leads on to field 3";
  EXPECT_EQ(text, "a");
  EXPECT_EQ(other, "");
  EXPECT_EQ(enterCount[1], 2);
  EXPECT_EQ(enterCount[2], 2);
  EXPECT_EQ(enterCount[3], 2);
  // Up from 3 went to 2, which the hook sent to 3 again; Down from 3 reached 1.
  EXPECT_EQ(Current_Field_Table()->CurrentField, 1);
}

TEST_F(FieldEditingTest, PromptMessagesCoverAndRestore) {
  Ring(2);
  WriteInColours(1, 2, 7, 0, std::string(80, 'b'));
  WriteInColours(1, 3, 7, 0, std::string(80, 'c'));
  Add_Message(1, 1, 2, "Type the title");
  // Column 0 asks for centring: (80 - 20) / 2 = 30, so the message covers columns 30 to 49, with
  // 29 columns before it and 31 after.
  Add_Message(2, 0, 3, std::string(20, 'm'));
  Define_String_Field(1, text, "*****");
  Define_String_Field(2, other, "*****");
  Type({"Tab", "F10"});
  Run();
  EXPECT_EQ(RowAtKey(0, 2), "Type the title" + std::string(66, 'b'));
  EXPECT_EQ(screensAtKeys.at(0).cells[1][0].attr, MessageAttr);
  EXPECT_EQ(RowAtKey(1, 2), std::string(80, 'b')) << "leaving the field puts back what its message covered";
  EXPECT_EQ(RowAtKey(1, 3), std::string(29, 'c') + std::string(20, 'm') + std::string(31, 'c'));
  EXPECT_EQ(Field(2).MessageX, 30);
  EXPECT_EQ(RowText(3, 30, 49), std::string(20, 'm')) << "the last field's message stays";
}

TEST_F(FieldEditingTest, AltDClearsAndStoresAtOnce) {
  value = 7;
  Ring(1);
  Define_Real_Field(1, value, "#####.##", 0, 0);
  // Esc stores nothing, so the 0 in the variable can only come from Alt-D itself.
  Type({"A-d", "Esc"});
  Run();
  EXPECT_EQ(value, 0);
  EXPECT_EQ(Shown(1), Pads(5) + "." + Pads(2));
}

TEST_F(FieldEditingTest, AltEErasesEverythingAfterAYes) {
  const std::string question = AlignCentre("Erase all entries!  Are you sure? (Y/N)", 80, ' ');
  for (const char* answer : {"y", "n"}) {
    FieldEngineStartUp();
    screensAtKeys.clear();
    text = "title";
    value = 12.5;
    day = 32865;
    Ring(3);
    Define_String_Field(1, text, "*****");
    Define_Real_Field(2, value, "#####.##", 0, 0);
    Define_Date_Field(3, day, 2, "##/##/####", 0, 0);
    // Tab and Alt-E are keys 0 and 1, so the question is on the screen when the answer, key 2, is
    // read. Tab first moves to field 2, to tell the two outcomes apart: a yes goes back to field
    // 1, a no stays.
    Type({"Tab", "A-e", answer, "F10"});
    Run();
    EXPECT_EQ(RowAtKey(2, 24), question);
    EXPECT_EQ(RowText(24), std::string(80, ' '));
    if (answer[0] == 'y') {
      EXPECT_EQ(text, "");
      EXPECT_EQ(value, 0);
      EXPECT_EQ(day, 0);
      EXPECT_EQ(Current_Field_Table()->CurrentField, 1);
      EXPECT_EQ(Shown(3), Pads(2) + "/" + Pads(2) + "/" + Pads(4));
    } else {
      EXPECT_EQ(text, "title");
      EXPECT_EQ(value, 12.5);
      EXPECT_EQ(day, 32865);
      EXPECT_EQ(Current_Field_Table()->CurrentField, 2);
    }
  }
}

TEST_F(FieldEditingTest, FieldsAreDrawnActiveAndInactive) {
  text = "abc";
  Ring(2);
  Define_String_Field(1, text, "*****");
  Define_String_Field(2, other, "**/**");
  Display_All_Fields();
  EXPECT_EQ(RowText(5, 10, 14), "abc" + Pads(2));
  EXPECT_EQ(RowText(6, 10, 14), Pads(2) + "/" + Pads(2));
  EXPECT_EQ(AttrAt(10, 5), InactiveAttr);
  Type({"Tab", "F10"});
  Run();
  EXPECT_EQ(screensAtKeys.at(0).cells[4][9].attr, ActiveAttr);
  EXPECT_EQ(screensAtKeys.at(0).cells[5][9].attr, InactiveAttr);
  EXPECT_EQ(AttrAt(10, 5), InactiveAttr);
  EXPECT_EQ(AttrAt(10, 6), ActiveAttr);
  // The text takes columns 10 to 12, and the cursor starts just after it.
  EXPECT_EQ(CursorAtKey(0).x, 13);
  EXPECT_EQ(CursorAtKey(0).y, 5);
}

}  // namespace

namespace {

// Gives the key tests a name of their own along with Ring and the variables of the base fixture;
// the base's tests are not run again for it.
class FieldKeyMapTest : public FieldEditingTest {};

TEST_F(FieldKeyMapTest, MovementKeysFollowTheirLinks) {
  const struct {
    const char* key;
    uint8_t reached;
  } cases[] = {
      {"Tab", 2},    {"Enter", 2},  {"C-Right", 2}, {"M-Right", 2}, {"M-LButton", 2}, {"S-Tab", 3},
      {"C-Left", 3}, {"M-Left", 3}, {"Up", 4},      {"M-Up", 4},    {"Down", 5},      {"M-Down", 5},
  };
  for (const auto& c : cases) {
    FieldEngineStartUp();
    Create_Fields(5);
    Add_Field(1, 4, 5, 3, 2, 10, 5);
    std::string vars[6];
    for (uint8_t i = 2; i <= 5; ++i) Add_Field(i, 1, 1, 1, 1, 10, static_cast<uint8_t>(4 + i));
    for (uint8_t i = 1; i <= 5; ++i) Define_String_Field(i, vars[i], "***");
    Type({c.key, "F10"});
    Run();
    EXPECT_EQ(Current_Field_Table()->CurrentField, c.reached) << c.key;
  }
}

TEST_F(FieldKeyMapTest, TheRightButtonEndsLikeEsc) {
  Ring(1);
  Define_String_Field(1, text, "***");
  Type({"ab", "M-RButton"});
  const int ended = Run();
  EXPECT_EQ(ended, keycode::RightButton);
  EXPECT_EQ(text, "");
}

TEST_F(FieldKeyMapTest, InsShowsTheModeInTheCursorShape) {
  Ring(1);
  Define_String_Field(1, text, "***");
  // Key 0 sees the cursor before Ins has acted, which is the insert shape a new engine starts
  // with; the final cursor is that of overwriting.
  Type({"Ins", "F10"});
  Run();
  EXPECT_EQ(CursorAtKey(0).top, 6) << "insert: underline";
  EXPECT_EQ(Cursor().top, 0) << "overwrite: full block";
}

TEST_F(FieldKeyMapTest, AMessageAtTheRightEdgeIsCutAndRestored) {
  Ring(2);
  WriteInColours(1, 2, 7, 0, std::string(80, 'b'));
  // From column 75 only six of the ten characters fit up to column 80. Leaving the field must
  // restore just those six cells and touch nothing on the next row.
  Add_Message(1, 75, 2, "0123456789");
  Define_String_Field(1, text, "***");
  Define_String_Field(2, other, "***");
  Type({"Tab", "F10"});
  Run();
  EXPECT_EQ(RowAtKey(0, 2), std::string(74, 'b') + "012345");
  EXPECT_EQ(RowAtKey(1, 2), std::string(80, 'b'));
}

}  // namespace
