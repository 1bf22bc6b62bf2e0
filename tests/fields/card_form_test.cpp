// The card form: its texts, and how its Value and Date fields behave.
#include "fields/card_form.h"

#include <cstring>

#include "core/card_record.h"
#include "field_fixture.h"
#include "screen/text_utils.h"

namespace {

// Each test starts from emptied values and a newly declared form. The values are reset before
// Init_Card_Form, so nothing of an earlier test is in the variables when the fields are declared
// on them.
class CardFormTest : public FieldEngineTest {
 protected:
  void SetUp() override {
    FieldEngineTest::SetUp();
    CardFormValues = CardFormValuesRecord{};
    Init_Card_Form();
  }
  // The screen cells under the field's mask. RowText takes the last column inclusively: the eight
  // positions of Value, from column 15, end at 22.
  std::string Shown(uint8_t id) {
    const InputField& f = Field(id);
    return RowText(f.Y, f.X, f.X + static_cast<int>(f.Mask.size()) - 1);
  }
};

TEST_F(CardFormTest, PromptsAndMasks) {
  for (int i = 1; i <= 11; ++i) EXPECT_EQ(std::strlen(FieldOf(i).Prompt), 66u) << "prompt " << i;
  EXPECT_EQ(std::string(FieldOf(8).Prompt), "Enter Date Photo was taken         MMDDYYYY" + std::string(23, ' '));
  EXPECT_EQ(std::string(FieldOf(1).Prompt), "Enter the Title of the Photo" + std::string(38, ' '));
  EXPECT_EQ(std::string(FieldOf(11).Prompt), "What method of printing, or on what paper was this photo produced?");

  EXPECT_EQ(std::string(FieldOf(6).Mask), "#####.##");
  EXPECT_EQ(std::string(FieldOf(8).Mask), "##/##/####");
  // A text field takes exactly as many characters as its card field holds.
  for (int i = 1; i <= 11; ++i) {
    if (i == 6 || i == 8) continue;
    const std::string mask = FieldOf(i).Mask;
    EXPECT_EQ(mask, std::string(FieldCapacity(i), '*')) << "field " << i;
  }
  EXPECT_EQ(std::strlen(FieldOf(1).Mask), 40u);
  EXPECT_EQ(std::strlen(FieldOf(5).Mask), 14u);
  EXPECT_EQ(std::strlen(FieldOf(9).Mask), 60u);
}

// Digits fill the mask from the right: 1250 becomes 12.50 and -500 becomes -5.00, which is below
// the low limit. A lone 5 leaves a blank between the point and itself, which is no number.
TEST_F(CardFormTest, ValueField) {
  const struct {
    const char* typed;
    bool accepted;
    double stored;
    std::string message;
  } cases[] = {
      {"1250", true, 12.5, ""},
      {"5", false, 0, "Invalid number - press any key ... and make correction!"},
      {"-500", false, 0, "Error value must be in the range 0.00 to 1.7E37 - press any key & correct"},
  };
  for (const auto& c : cases) {
    // The cases share one test, so the engine and the form are set up again by hand, and
    // screensAtKeys is emptied to make key numbers count from this case's first key.
    FieldEngineStartUp();
    Init_Card_Form();
    CardFormValues.Value = 0;
    Display_All_Fields();
    screensAtKeys.clear();
    if (c.accepted)
      Type({c.typed, "Tab", "Esc"});
    else
      Type({c.typed, "Tab", "x", "Esc"});
    Run(6);
    EXPECT_EQ(CardFormValues.Value, c.stored) << c.typed;
    if (c.accepted) {
      EXPECT_EQ(Shown(6), Pads(3) + "12.50");
      EXPECT_EQ(Current_Field_Table()->CurrentField, 7);
    } else {
      // Screens are kept as each key is read, from 0. For "5" the digit is key 0, Tab is 1, and
      // the x that meets the message is 2, the typed length plus one.
      EXPECT_EQ(RowAtKey(std::strlen(c.typed) + 1, 24), AlignCentre(c.message, 80, ' ')) << c.typed;
      EXPECT_EQ(Current_Field_Table()->CurrentField, 6) << c.typed;
    }
  }
}

// Digits typed alone fill the Value from the right; a typed point ends the
// whole part and the digits after it are the cents; Backspace takes away the
// last digit typed.
TEST_F(CardFormTest, ATypedPointEndsTheWholePartOfTheValue) {
  const struct {
    double before;
    std::vector<std::string_view> keys;
    double stored;
    std::string shown;
    int bells;
  } cases[] = {
      {0, {"45.5"}, 45.50, Pads(3) + "45.50", 0},
      {0, {"7", ".", "25"}, 7.25, Pads(4) + "7.25", 0},
      {0, {"4550"}, 45.50, Pads(3) + "45.50", 0},
      {0, {".5"}, 0.50, Pads(5) + ".50", 0},
      {0, {"1234.57", "BS", "6"}, 1234.56, Pads(1) + "1234.56", 0},
      {0, {"123457", "BS", "6"}, 1234.56, Pads(1) + "1234.56", 0},
      // Backspace takes back the decimals, then the point, then the whole part.
      {0, {"45.1", "BS", "BS", "BS", "6"}, 0.46, Pads(5) + ".46", 0},
      // A third decimal, a second point, a whole part too long for the point.
      {0, {"45.505"}, 45.50, Pads(3) + "45.50", 1},
      {0, {"4.5.6"}, 4.56, Pads(4) + "4.56", 1},
      {0, {"123456."}, 1234.56, Pads(1) + "1234.56", 1},
      // A Value already there: its cents taken back, new ones typed.
      {12.50, {"BS", "BS", ".75"}, 12.75, Pads(3) + "12.75", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.keys.front()));
    FieldEngineStartUp();
    Init_Card_Form();
    CardFormValues.Value = c.before;
    Display_All_Fields();
    platform::InstallConsole(&console);  // bells of the case before are not counted against this one
    console.bells = 0;
    for (std::string_view key : c.keys) console.Type(key);
    Type({"F10"});
    Run(6);
    EXPECT_NEAR(CardFormValues.Value, c.stored, 1e-9);
    EXPECT_EQ(Shown(6), c.shown);
    EXPECT_EQ(console.bells, c.bells);
  }
}

TEST_F(CardFormTest, DateField) {
  Display_All_Fields();
  Type({"12251989", "Tab", "Esc"});
  Run(8);
  EXPECT_EQ(CardFormValues.Date, 32865);
  EXPECT_EQ(Shown(8), "12/25/1989");

  screensAtKeys.clear();
  // Alt-D is key 0, the eight digits are 1 to 8 and F10 is 9, so the message about month 13 is on
  // the screen when the x, key 10, is read.
  Type({"A-d", "13011990", "F10", "x", "Esc"});
  Run(8);
  EXPECT_EQ(RowAtKey(10, 24),
            AlignCentre("Error format is MM/DD/YYYY  - press any key ... and make correction!", 80, ' '));
  EXPECT_EQ(CardFormValues.Date, 0) << "Alt-D stored the empty date; the refused one was never stored";
}

TEST_F(CardFormTest, LinksRunInARing) {
  Display_All_Fields();
  Type({"Up", "Printing", "Tab", "Sunset", "F10"});
  Run(1);
  EXPECT_EQ(CardFormValues.Text[11], "Printing");
  EXPECT_EQ(CardFormValues.Text[1], "Sunset");
  EXPECT_EQ(RowText(2, 1, 66), FieldOf(1).Prompt);
}

TEST_F(CardFormTest, TextFieldsTakeNoMoreThanTheirMask) {
  Display_All_Fields();
  Type({std::string(65, 'e'), "F10"});
  Run(9);
  EXPECT_EQ(CardFormValues.Text[9], std::string(60, 'e'));
  EXPECT_EQ(console.bells, 1) << "the five characters too many beep (one tone)";
}

// 123456.78 needs six digits before the point and the mask has five, so stars are shown. Eleven
// Tabs go once round the ring and leave every field, the Value field too; neither that nor
// Store_All_Fields may write the stars back over the number. Field_Was_Edited staying false marks
// the field as untouched.
TEST_F(CardFormTest, ACardPagedOverKeepsAValueTooLargeForTheForm) {
  CardFormValues.Value = 123456.78;
  CardFormValues.Text[1] = "Old mill";
  CardFormValues.Date = 32865;
  Display_All_Fields();
  EXPECT_EQ(Shown(6), "*****.**");
  Type({"Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "F10"});
  Run(1);
  Store_All_Fields();
  EXPECT_EQ(CardFormValues.Value, 123456.78);
  EXPECT_EQ(CardFormValues.Text[1], "Old mill");
  EXPECT_EQ(CardFormValues.Date, 32865);
  EXPECT_EQ(console.bells, 0);
  EXPECT_FALSE(Field_Was_Edited(6));

  // Cleared, the field takes a new value the ordinary way.
  Type({"A-d", "995", "F10"});
  Run(6);
  EXPECT_TRUE(Field_Was_Edited(6));
  EXPECT_NEAR(CardFormValues.Value, 9.95, 1e-9);
}

}  // namespace
