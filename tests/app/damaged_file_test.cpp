// Damaged and hostile card files: one of random bytes (ending in a torn card)
// and one whose every text claims 255 characters. Paging through, searching,
// locating, sorting, printing and exporting them must not crash, must never
// show or print a byte from outside the field being read, and must leave every
// card whole. Run under the sanitizer build this also proves no read outside
// a buffer.
#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "app/main_loop.h"
#include "core/card_record.h"
#include "core/card_store.h"
#include "operations/deleting.h"
#include "operations/flagging.h"
#include "operations/import_export.h"
#include "operations/locating.h"
#include "operations/printing.h"
#include "operations/sorting.h"
#include "platform/cp437.h"
#include "platform/printer.h"

namespace {

constexpr int Cards = 120;

// The byte every character of field f holds in the file of long texts: a
// glyph no label, prompt or frame uses, and a different one for each field.
uint8_t FieldByte(int f) { return static_cast<uint8_t>(0xE0 + f); }

std::string RandomCards() {
  std::mt19937 rng(2026);
  std::string bytes(Cards * CardRecordSize + 100, '\0');  // a torn card at the end
  for (char& b : bytes) b = static_cast<char>(rng());
  return bytes;
}

std::string LongTextCards() {
  std::mt19937 rng(77);
  std::vector<CardRecord> cards(Cards);
  for (CardRecord& card : cards) {
    for (auto& b : card.bytes) b = static_cast<uint8_t>(rng());
    for (int f = 1; f <= CardFieldCount; ++f) {
      if (FieldOf(f).Kind != KindText) continue;
      card.bytes[FieldOf(f).Offset] = 255;
      std::fill_n(card.bytes.begin() + FieldOf(f).Offset + 1, FieldCapacity(f), FieldByte(f));
    }
  }
  return CardFileBytes(cards);
}

// The whole records of a file, as a sorted list (the order sorting may change).
std::vector<std::string> SortedRecords(const std::string& bytes) {
  std::vector<std::string> out;
  for (size_t off = 0; off + CardRecordSize <= bytes.size(); off += CardRecordSize)
    out.push_back(bytes.substr(off, CardRecordSize));
  std::sort(out.begin(), out.end());
  return out;
}

// The records with their flag words cleared.
std::string WithoutFlags(std::string bytes) {
  for (size_t off = 0; off + CardRecordSize <= bytes.size(); off += CardRecordSize)
    bytes[off + FlagsOffset] = bytes[off + FlagsOffset + 1] = 0;
  return bytes;
}

struct DamagedFile {
  const char* name;
  std::string bytes;
  bool longTexts;
};

class DamagedFileTest : public AppTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    platform::SetPrinterDestination((tempDir / "printer.txt").string());
  }

  void Open(const DamagedFile& file) {
    CloseStore();
    WriteFileBytes(tempDir / "CARDS.VQD", file.bytes);
    OpenStore((tempDir / "CARDS.VQD").string());
  }
  std::string OnFile() { return FileBytesAfterFlush((tempDir / "CARDS.VQD").string()); }

  // Both files hold the same number of whole cards, each showing the same
  // fields and carrying the same flag word, stamp and reserved bytes.
  static void ExpectSameCards(const std::string& now, const std::string& before, const char* after) {
    const std::vector<CardRecord> nowCards = CardsOfBytes(now), beforeCards = CardsOfBytes(before);
    ASSERT_EQ(nowCards.size(), beforeCards.size()) << after;
    for (size_t i = 0; i < nowCards.size(); ++i) {
      const CardRecord &a = nowCards[i], &b = beforeCards[i];
      for (int f = 1; f <= CardFieldCount; ++f)
        ASSERT_TRUE(FieldText(f, a) == FieldText(f, b) && FieldReal(f, a) == FieldReal(f, b))
            << after << ": card " << i << ", field " << f;
      ASSERT_TRUE(std::equal(a.bytes.begin() + FlagsOffset, a.bytes.end(), b.bytes.begin() + FlagsOffset))
          << after << ": card " << i << " lost its flag, stamp or reserved bytes";
    }
  }

  // No row of the screen shows the glyphs of two fields: nothing was read
  // from outside the field shown.
  void ExpectFieldsKeptApart(const char* where) {
    for (int y = 1; y <= 25; ++y) {
      std::set<int> fields;
      for (int x = 1; x <= 80; ++x)
        for (int f = 1; f <= CardFieldCount; ++f)
          if (CharAt(x, y) == FieldByte(f)) fields.insert(f);
      EXPECT_LE(fields.size(), 1u) << where << ", row " << y << ": " << RowText(y);
    }
  }
};

TEST_F(DamagedFileTest, EveryCommandOverAHostileFileKeepsItsCardsWhole) {
  const DamagedFile files[] = {{"random bytes", RandomCards(), false}, {"texts of 255", LongTextCards(), true}};
  for (const auto& file : files) {
    SCOPED_TRACE(file.name);
    Open(file);
    ASSERT_EQ(CardCount(), Cards) << "only whole cards count";

    // Paging through every card to the last and back to the menu keeps what
    // every card shows, its flag, stamp and reserved bytes, and the count.
    // (A card whose stored form is not the program's own, a text claiming more
    // characters than its field holds, may be written back in the own form.)
    CurrentCardNo = 0;
    for (int i = 0; i < Cards / 2; ++i) Type({"PgUp"});
    Type({"Esc"});
    RunCommand(2, 1);
    EXPECT_EQ(console.KeysLeft(), 0u);
    EXPECT_EQ(CurrentCardNo, Cards / 2);
    if (file.longTexts) ExpectFieldsKeptApart("card screen");
    for (int i = Cards / 2; i < Cards - 1; ++i) Type({"PgUp"});
    Type({"Esc"});
    RunCommand(2, 1);
    EXPECT_EQ(CurrentCardNo, Cards - 1);
    ExpectSameCards(OnFile(), file.bytes, "paging through");

    // A search in each field, and in all of them, changes flags only.
    for (int f = 0; f <= CardFieldCount; ++f) {
      for (int i = 0; i < f; ++i) Type({"Down"});
      Type({"Enter", "1", "Enter", "n", "n", "n", "Space", "Space"});  // the last for the closing line
      Flag_Search();
      EXPECT_EQ(console.KeysLeft(), 0u);
    }
    ExpectSameCards(WithoutFlags(OnFile()), WithoutFlags(file.bytes), "searching");

    // Each locate finds a card or says it found none (a Space for each
    // message, the keys left over dropped) and never leads past the end.
    for (int f = 0; f <= CardFieldCount; ++f) {
      for (int i = 0; i < f; ++i) Type({"Down"});
      Type({"Enter", "a", "Enter", "Space"});
      EXPECT_LT(Locate_Search(), Cards);
      Type({"Space"});
      EXPECT_LT(Locate_Next(), Cards);
      console.ClearKeys();
    }
    Type({"Space"});
    EXPECT_LT(Locate_Blank(), Cards);
    console.ClearKeys();

    // Printing shows each field's own characters, never more than it holds.
    std::filesystem::remove(tempDir / "printer.txt");
    Type({"Space"});  // the closing line
    Print_All();
    const std::string printed = ReadFileBytes(tempDir / "printer.txt");
    EXPECT_GT(printed.size(), 0u);
    if (file.longTexts) {
      for (int f = 1; f <= CardFieldCount; ++f) {
        if (FieldOf(f).Kind != KindText) continue;
        std::string line = FieldOf(f).Label;
        for (int i = 0; i < FieldCapacity(f); ++i) line += platform::Cp437GlyphUtf8(FieldByte(f));
        EXPECT_NE(printed.find(line + "\r\n"), std::string::npos) << "field " << f << " printed otherwise";
      }
    }

    // Export gives exactly the whole cards; sorting keeps every card once.
    const std::string flagged = OnFile();
    Type({"OUT.VQD", "Enter", "Space"});  // the name, then the closing line
    Export_Cards();
    EXPECT_TRUE(ReadFileBytes(tempDir / "OUT.VQD") == flagged.substr(0, Cards * CardRecordSize))
        << "the export differs";
    Type({"Space"});  // the closing line of a sort that moved cards
    Sort_Records();
    console.ClearKeys();
    EXPECT_EQ(CardCount(), Cards);
    EXPECT_TRUE(SortedRecords(OnFile()) == SortedRecords(flagged)) << "sorting lost or changed a card";
    std::filesystem::remove(tempDir / "OUT.VQD");
  }
}

// The program never makes a file of more than 65,535 cards, but one can be
// joined from others. The cards past the 65,535th cannot be shown, and a
// command that rebuilds the file would drop them: it is refused instead, with
// a message, and the file kept as it is.
TEST_F(DamagedFileTest, AFileOfMoreCardsThanTheProgramMakesIsNeverRebuilt) {
  std::vector<CardRecord> cards;
  for (int i = 0; i < 65600; ++i) cards.push_back(Card(i % 10 == 3 ? "" : "card " + std::to_string(65600 - i)));
  const std::string bytes = CardFileBytes(cards);
  struct Case {
    const char* what;
    std::vector<std::string_view> keys;
    void (*command)();
  };
  const Case cases[] = {
      {"optimize", {"Enter", "Space"}, Optimize_Cards},
      {"delete current", {"Enter", "Space"}, [] { Delete_Current(0); }},
      {"delete range", {"0", "Enter", "10", "Enter", "Enter", "Space"}, Delete_Range},
      {"sort", {"Space"}, Sort_Records},
      {"import", {"CARDS.VQD", "Enter", "Space"}, Import_Cards},
  };
  const std::string opened =
      "CARDS.VQD holds 65,600 records; only the first 65,535 can be shown, and it will not be rebuilt";
  const std::string refused =
      "CARDS.VQD holds 65,600 records, and only the first 65,535 can be read: rebuilding it "
      "would lose the other 65, so nothing was changed";
  console.keepScreens = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    console.screens.clear();
    Type({"Space"});
    Open({"long", bytes, false});
    for (auto k : c.keys) console.Type(k);
    c.command();
    EXPECT_EQ(console.KeysLeft(), 0u) << "no message";
    const std::vector<std::string> shown = MessagesShown();
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown.front(), opened) << "said once when it is opened";
    EXPECT_EQ(shown.back(), refused);
    EXPECT_TRUE(OnFile() == bytes) << "the file holds " << OnFile().size() / CardRecordSize << " cards";
    EXPECT_FALSE(std::filesystem::exists(tempDir / "$$$$$$$$.$$$"));
  }
}

}  // namespace
