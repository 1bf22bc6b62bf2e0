// Setting one field of every flagged card: the flagged cards get the value in
// that field and nothing else changes, the cards as they were are kept as
// CARDS.VQD~ byte for byte, and nothing flagged or a given-up prompt leaves
// everything as it was.
#include "operations/field_setting.h"

#include <filesystem>
#include <string>
#include <vector>

#include "card_ops_fixture.h"
#include "core/card_store.h"

namespace fs = std::filesystem;

namespace {

constexpr int ValueField = 6, DateField = 8, EquipmentField = 9;

class FieldSettingTest : public CardOpsTest {
 protected:
  void SetUp() override {
    CardOpsTest::SetUp();
    console.keepScreens = true;
  }
  fs::path Backup() const { return tempDir / "CARDS.VQD~"; }

  // Four cards, 0 and 2 flagged, each with an Equipment of its own and stray
  // bytes past the end of its Equipment text.
  static std::vector<CardRecord> FourCards() {
    std::vector<CardRecord> cards = {
        Card({.title = "Harbour", .value = 12.5, .date = 32865, .flagged = true}),
        Card({.title = "Mill", .value = 3, .date = 30000}),
        Card({.title = "Bridge", .flagged = true, .stamp = 41000}),
        Card({.title = "Alps", .value = 99, .date = 35000}),
    };
    const char* equipment[] = {"Rolleiflex", "Nikon F3", "", "Leica M6"};
    for (size_t i = 0; i < cards.size(); ++i) {
      PutFieldText(EquipmentField, equipment[i], cards[i]);
      cards[i].bytes[FieldOf(EquipmentField).Offset + 59] = 0x77;
    }
    cards[0].bytes[475] = 0x12;  // a reserved byte, carried along
    return cards;
  }
  std::string Run(std::initializer_list<std::string_view> keys) { return RunOverKeys(Set_Field_Of_Flagged, keys); }
};

// Down from Title to the field in the field list.
std::vector<std::string_view> ToField(int field) {
  return std::vector<std::string_view>(static_cast<size_t>(field - 1), "Down");
}

TEST_F(FieldSettingTest, EveryFlaggedCardGetsTheValueInThatFieldAndTheOldFileIsTheBackup) {
  const struct {
    const char* what;
    int field;
    std::vector<std::string_view> value;  // typed into the box
    const char* question;
    const char* done;
    void (*put)(CardRecord&);
  } cases[] = {
      {"a text",
       EquipmentField,
       {"Hasselblad 500C/M"},
       "Set Equipment of 2 flagged cards to \"Hasselblad 500C/M\"? (Y/N)",
       "Set Equipment of 2 cards to \"Hasselblad 500C/M\"",
       [](CardRecord& c) { PutFieldText(EquipmentField, "Hasselblad 500C/M", c); }},
      {"a Value",
       ValueField,
       {"4550"},
       "Set Value of 2 flagged cards to \"45.50\"? (Y/N)",
       "Set Value of 2 cards to \"45.50\"",
       [](CardRecord& c) { PutFieldReal(ValueField, 45.5, c); }},
      {"a date",
       DateField,
       {"07041976"},
       "Set Date of 2 flagged cards to \"07/04/1976\"? (Y/N)",
       "Set Date of 2 cards to \"07/04/1976\"",
       [](CardRecord& c) { PutFieldText(DateField, "07/04/1976", c); }},
      {"an empty text",
       EquipmentField,
       {},
       "Empty Equipment of 2 flagged cards? (Y/N)",
       "Emptied Equipment of 1 card; 1 flagged card held none already",
       [](CardRecord& c) { PutFieldText(EquipmentField, "", c); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OpenCards(FourCards());
    const std::string before = ReadFileBytes(CardFilePath());
    std::vector<CardRecord> expected = FourCards();
    for (size_t i : {0u, 2u})
      if (!(c.field == EquipmentField && i == 2 && c.value.empty())) c.put(expected[i]);
    std::vector<std::string_view> keys = ToField(c.field);
    keys.push_back("Enter");
    keys.insert(keys.end(), c.value.begin(), c.value.end());
    keys.insert(keys.end(), {"Enter", "y"});
    for (auto k : keys) console.Type(k);
    const std::string line = ClosingLineOf(Set_Field_Of_Flagged);
    EXPECT_EQ(console.KeysLeft(), 0u);
    EXPECT_TRUE(MessageShown(c.question)) << testing::PrintToString(MessagesShown());
    EXPECT_EQ(line, std::string(c.done) + "; the previous cards are kept in CARDS.VQD~");
    EXPECT_EQ(CardsOnFile(), expected);
    EXPECT_TRUE(ReadFileBytes(Backup()) == before) << "the backup is not the old file byte for byte";
    EXPECT_FALSE(TempFileExists());
    console.screens.clear();
  }
}

TEST_F(FieldSettingTest, WithNothingFlaggedItSaysSoAndAsksNothing) {
  std::vector<CardRecord> cards = NumberedCards(3);
  OpenCards(cards);
  EXPECT_EQ(Run({}), "No card is flagged; nothing was changed");
  EXPECT_EQ(CardsOnFile(), cards);
  EXPECT_FALSE(fs::exists(Backup()));
  OpenCards({});
  EXPECT_EQ(Run({}), "There are no cards to change");
}

TEST_F(FieldSettingTest, GivenUpAnywhereNothingChanges) {
  const struct {
    const char* what;
    std::initializer_list<std::string_view> keys;
  } cases[] = {
      {"Esc in the field list", {"Esc"}},
      {"Esc in the box", {"Enter", "Harbour", "Esc"}},
      {"N to the question", {"Enter", "Harbour", "Enter", "n"}},
      {"Esc at the question", {"Down", "Enter", "x", "Enter", "Esc"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OpenCards(FourCards());
    const std::string before = ReadFileBytes(CardFilePath());
    EXPECT_EQ(Run(c.keys), "");
    EXPECT_EQ(ReadFileBytes(CardFilePath()), before);
    EXPECT_FALSE(fs::exists(Backup()));
    EXPECT_FALSE(TempFileExists());
  }
}

// Cards that hold the value already are not rewritten, and when all do, the
// file and the backup before are left as they are.
TEST_F(FieldSettingTest, CardsThatHoldTheValueAlreadyAreLeftAsTheyAre) {
  std::vector<CardRecord> cards = FourCards();
  PutFieldText(EquipmentField, "Leica M6", cards[0]);
  cards[0].bytes[FieldOf(EquipmentField).Offset + 59] = 0x77;
  OpenCards(cards);
  std::vector<std::string_view> keys = ToField(EquipmentField);
  for (auto k : {"Enter", "Leica M6", "Enter", "y"}) keys.push_back(k);
  for (auto k : keys) console.Type(k);
  EXPECT_EQ(ClosingLineOf(Set_Field_Of_Flagged),
            "Set Equipment of 1 card to \"Leica M6\"; 1 flagged card held it already; the previous cards are kept in "
            "CARDS.VQD~");
  std::vector<CardRecord> now = CardsOnFile();
  EXPECT_EQ(now[0], cards[0]) << "a card that held the value was rewritten";
  EXPECT_EQ(Title(now[2]), "Bridge");
  EXPECT_EQ(FieldText(EquipmentField, now[2]), "Leica M6");

  WriteFileBytes(Backup(), "the backup before");
  for (auto k : keys) console.Type(k);
  EXPECT_EQ(ClosingLineOf(Set_Field_Of_Flagged),
            "The 2 flagged cards hold \"Leica M6\" in Equipment already; nothing was changed");
  EXPECT_EQ(CardsOnFile(), now);
  EXPECT_EQ(ReadFileBytes(Backup()), "the backup before");
}

// A letter such as ü (code 129) is the message box's highlight switch: the
// question shows it as the letter.
TEST_F(FieldSettingTest, TheQuestionShowsTheValueAsTyped) {
  OpenCards(FourCards());
  console.Type({"Down", "Enter", "M\x81nchen", "Enter", "n"});
  EXPECT_EQ(ClosingLineOf(Set_Field_Of_Flagged), "");
  bool shown = false;
  for (const auto& s : console.screens)
    shown = shown || RowOf(s, 2).find("to \"M\x81nchen\"? (Y/N)") != std::string::npos;
  EXPECT_TRUE(shown);
}

}  // namespace
