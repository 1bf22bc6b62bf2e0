// The prompt for one value of a card field: typed as the card form takes it,
// checked as the card form checks it, stored in the field of the kind.
#include "fields/card_value_prompt.h"

#include "field_fixture.h"
#include "fields/card_form.h"
#include "fields/dialog_settings.h"
#include "screen/fw.h"
#include "screen/screenio.h"
#include "screen/text_utils.h"

namespace {

constexpr int EquipmentField = 9, ValueField = 6, DateField = 8, CatField = 5;

class CardValuePromptTest : public FieldEngineTest {
 protected:
  void SetUp() override {
    FieldEngineTest::SetUp();
    ScreenioStartUp();
    FWStartUp();
    CardFormValues = CardFormValuesRecord{};
    Init_Card_Form();
    AdjustDialogSettings();
    console.keepScreens = true;
  }
  // Runs the prompt, which must use up its keys exactly.
  bool Ask(int field, CardRecord& card) {
    const bool taken = Read_Card_Value(field, 10, "Set it", card);
    EXPECT_EQ(console.KeysLeft(), 0u) << "the prompt ended before its last key";
    console.ClearKeys();
    return taken;
  }
  // What the message row showed before each key.
  std::vector<std::string> MessageRows() const {
    std::vector<std::string> rows;
    for (const auto& s : console.screens) rows.push_back(TrimChar('B', ' ', RowOf(s, 24)));
    return rows;
  }
  static bool Shows(const std::vector<std::string>& rows, const std::string& text) {
    for (const auto& r : rows)
      if (r.find(text) != std::string::npos) return true;
    return false;
  }
};

// Only the bytes of the field change; the rest of the card stays byte for byte.
TEST_F(CardValuePromptTest, EachKindIsStoredInItsFieldAlone) {
  CardRecord before;
  before.bytes.fill(0x5A);  // every byte something, so that a stray write shows
  PutFieldText(EquipmentField, "Rolleiflex", before);
  const struct {
    const char* what;
    int field;
    std::initializer_list<std::string_view> keys;
    std::string shown;  // FieldText of the field afterwards
  } cases[] = {
      {"a text, typed over the one proposed", EquipmentField, {"A-d", "Leica M6", "Enter"}, "Leica M6"},
      {"a text as long as the field", CatField, {"A-d", "12345678901234567", "Enter"}, "12345678901234"},
      {"digits fill the Value from the right", ValueField, {"4550", "Enter"}, "45.50"},
      {"a point ends the dollars", ValueField, {"45.5", "Tab"}, "45.50"},
      {"a date as MMDDYYYY", DateField, {"12251989", "Enter"}, "12/25/1989"},
      {"an empty Value", ValueField, {"Enter"}, "0.00"},
      {"an empty date", DateField, {"F10"}, "  /  /    "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CardRecord card = before;
    if (c.field == ValueField) PutFieldReal(ValueField, 0, card);
    if (c.field == DateField) PutFieldWord(DateField, 0, card);
    const CardRecord start = card;
    Type(c.keys);
    ASSERT_TRUE(Ask(c.field, card));
    EXPECT_EQ(FieldText(c.field, card), c.shown);
    const int from = FieldOf(c.field).Offset, to = from + FieldOf(c.field).Size;
    for (int i = 0; i < CardRecordSize; ++i) {
      if (i >= from && i < to) continue;
      ASSERT_EQ(card.bytes[i], start.bytes[i]) << "byte " << i;
    }
  }
}

TEST_F(CardValuePromptTest, TheBoxStartsWithTheCardsValue) {
  CardRecord card;
  PutFieldText(EquipmentField, "Rolleiflex", card);
  Type({"Enter"});
  ASSERT_TRUE(Ask(EquipmentField, card));
  EXPECT_EQ(FieldText(EquipmentField, card), "Rolleiflex");
  EXPECT_EQ(RowOf(console.screens.front(), 11, 9, 18), "Rolleiflex");
}

// The card form's checks and messages; Esc gives up with the card unchanged.
TEST_F(CardValuePromptTest, TheFormsChecksRefuseWhatItRefuses) {
  CardRecord card;
  Type({"13011990", "Enter", "Space", "A-d", "02291988", "Enter"});
  ASSERT_TRUE(Ask(DateField, card));
  EXPECT_TRUE(Shows(MessageRows(), "Error format is MM/DD/YYYY  - press any key ... and make correction!"));
  EXPECT_EQ(FieldText(DateField, card), "02/29/1988");

  console.screens.clear();
  Type({"5", "Enter", "Space", "A-d", "-500", "Enter", "Space", "Esc"});
  const CardRecord before = card;
  EXPECT_FALSE(Ask(ValueField, card));
  EXPECT_TRUE(Shows(MessageRows(), "Invalid number - press any key ... and make correction!"));
  EXPECT_TRUE(Shows(MessageRows(), "Error value must be in the range 0.00 to"));
  EXPECT_EQ(card, before);

  Type({"Nikon F3", "Esc"});
  EXPECT_FALSE(Ask(EquipmentField, card));
  EXPECT_EQ(card, before);
}

// The card form on table 1 keeps its fields and values, and fields defined
// afterwards get the dialogs' defaults again.
TEST_F(CardValuePromptTest, TheCardFormAndTheDialogDefaultsAreLeftAsTheyWere) {
  CardFormValues.Text[1] = "Harbour";
  Display_All_Fields();
  const FieldTable& form = *Current_Field_Table();
  CardRecord card;
  Type({"Leica", "Enter"});
  ASSERT_TRUE(Ask(EquipmentField, card));
  ASSERT_EQ(Current_Field_Table(), &form);
  EXPECT_EQ(form.FieldCount, 11);
  EXPECT_EQ(form.Fields[1].Value, "Harbour");
  EXPECT_EQ(form.Fields[9].Mask, FieldOf(9).Mask);

  Activate_Table(3);
  std::string text;
  Create_Fields(1);
  Add_Field(1, 0, 0, 0, 0, 1, 1);
  Define_String_Field(1, text, "***");
  EXPECT_TRUE(Field(1).EraseFirstKey);
  EXPECT_TRUE(Field(1).AutoAdvance);
  EXPECT_FALSE(Field(1).BlankZero);
  Activate_Table(1);
}

TEST_F(CardValuePromptTest, F1ShowsTheKeysOfTheKindAndTypingGoesOn) {
  CardRecord card;
  Type({"45", "F1", "Space", ".5", "Enter"});
  ASSERT_TRUE(Ask(ValueField, card));
  EXPECT_EQ(FieldText(ValueField, card), "45.50");
  bool helpShown = false;
  for (const auto& s : console.screens)
    for (int row = 1; row <= 22; ++row)
      if (RowOf(s, row).find("Keys of the value") != std::string::npos) helpShown = true;
  EXPECT_TRUE(helpShown);
  EXPECT_EQ(console.bells, 0);
}

}  // namespace
