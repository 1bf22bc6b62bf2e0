// Import and export: records move unchanged, in order; the picker's cancel,
// a missing file, importing the open file into itself and exporting onto it.
#include <algorithm>
#include <string>
#include <vector>

#include "core/card_record.h"
#include "core/card_store.h"
#include "card_file_test.h"
#include "operations/import_export.h"
#include "platform/clock.h"

namespace {

std::string CardBytes(const std::string& title, bool flagged, uint8_t stampLow) {
  CardRecord c;
  BlankCard(c);
  PutFieldText(1, title, c);
  if (flagged) SetCardFlag(c);
  c.bytes[StampOffset] = stampLow;
  c.bytes[StampOffset + 1] = 0x80;
  c.bytes[475] = 0x5A;
  return CardFileBytes({&c, 1});
}

class ImportExportTest : public CardFileTest {
 protected:
  std::string Path(const char* name) { return (tempDir / name).string(); }
  std::string Bytes(const char* name) {
    FlushStore();
    return ReadFileBytes(tempDir / name);
  }
};

TEST_F(ImportExportTest, ExportThenImportAppendsTheCardsUnchanged) {
  const std::string three = CardBytes("one", true, 1) + CardBytes("two", false, 2) + CardBytes("three", true, 3);
  const std::string two = CardBytes("alpha", false, 9) + CardBytes("beta", true, 8);
  WriteFileBytes(tempDir / "THREE.VQD", three);
  WriteFileBytes(tempDir / "TWO.VQD", two);
  WriteFileBytes(tempDir / "OLD.VQD", std::string(5000, 'x'));

  OpenStore(Path("THREE.VQD"));
  // Export onto an existing file: type its name in the browser.
  Type({"OLD.VQD", "Enter"});
  Export_Cards();
  EXPECT_EQ(Bytes("OLD.VQD"), three) << "the export replaces the old contents entirely";

  OpenStore(Path("TWO.VQD"));
  Type({"OLD.VQD", "Enter", "Space"});
  Import_Cards();
  EXPECT_EQ(CardCount(), 5);
  EXPECT_EQ(Bytes("TWO.VQD"), two + three);
  EXPECT_FALSE(std::filesystem::exists(tempDir / "$$$$$$$$.$$$"));
}

TEST_F(ImportExportTest, EscOrAMissingFileChangesNothing) {
  const std::string two = CardBytes("alpha", false, 9) + CardBytes("beta", true, 8);
  WriteFileBytes(tempDir / "TWO.VQD", two);
  OpenStore(Path("TWO.VQD"));

  Type({"Esc"});
  Import_Cards();
  Type({"Esc"});
  Export_Cards();
  EXPECT_EQ(Bytes("TWO.VQD"), two);

  // A typed name that does not exist: "File Not Found", then a key.
  Type({"NOSUCH.VQD", "Enter", "Enter"});
  Import_Cards();
  EXPECT_EQ(Bytes("TWO.VQD"), two);
  EXPECT_EQ(console.KeysLeft(), 0u);
  EXPECT_FALSE(std::filesystem::exists(tempDir / "NOSUCH.VQD"));
}

// A file of another kind picked by mistake brings in no cards of junk; cards
// under another name than *.VQD still come in.
TEST_F(ImportExportTest, AFileOfAnotherKindIsNotImported) {
  const std::string two = CardBytes("alpha", false, 9) + CardBytes("beta", true, 8);
  WriteFileBytes(tempDir / "TWO.VQD", two);
  WriteFileBytes(tempDir / "notes.txt", "Harbour photographs, 1989\nRolls 1 to 12 developed in May.\n" + std::string(2000, 'x'));
  WriteFileBytes(tempDir / "cards.bak", CardBytes("gamma", false, 7));
  OpenStore(Path("TWO.VQD"));
  Type({"notes.txt", "Enter", "Enter"});  // the last Enter takes the message away
  Import_Cards();
  EXPECT_EQ(console.KeysLeft(), 0u);
  EXPECT_EQ(Bytes("TWO.VQD"), two);
  EXPECT_FALSE(std::filesystem::exists(tempDir / "TWO.VQD~"));

  Type({"cards.bak", "Enter", "Space"});
  Import_Cards();
  EXPECT_EQ(console.KeysLeft(), 0u);
  EXPECT_EQ(Bytes("TWO.VQD"), two + CardBytes("gamma", false, 7));
}

TEST_F(ImportExportTest, ImportingTheOpenFileTakesOnlyItsCardsAtTheStart) {
  const std::string two = CardBytes("alpha", false, 9) + CardBytes("beta", true, 8);
  WriteFileBytes(tempDir / "TWO.VQD", two);
  OpenStore(Path("TWO.VQD"));
  Type({"TWO.VQD", "Enter", "Space"});
  Import_Cards();
  EXPECT_EQ(Bytes("TWO.VQD"), two + two);
}

TEST_F(ImportExportTest, ExportOntoTheOpenFileIsRefused) {
  const std::string two = CardBytes("alpha", false, 9) + CardBytes("beta", true, 8);
  WriteFileBytes(tempDir / "TWO.VQD", two);
  std::filesystem::create_hard_link(tempDir / "TWO.VQD", tempDir / "ALIAS.VQD");
  OpenStore(Path("TWO.VQD"));
  // The same file under another name: refused with a message (one key).
  Type({"ALIAS.VQD", "Enter", "Enter"});
  Export_Cards();
  EXPECT_EQ(Bytes("TWO.VQD"), two);
  EXPECT_EQ(CardCount(), 2);
  EXPECT_EQ(console.KeysLeft(), 0u);
}

TEST_F(ImportExportTest, ExportingAnEmptyFileGivesAnEmptyFile) {
  WriteFileBytes(tempDir / "EMPTY.VQD", "");
  OpenStore(Path("EMPTY.VQD"));
  Type({"OUT.VQD", "Enter"});
  Export_Cards();
  ASSERT_TRUE(std::filesystem::exists(tempDir / "OUT.VQD"));
  EXPECT_EQ(std::filesystem::file_size(tempDir / "OUT.VQD"), 0u);
  // No temporary file of the export stays behind.
  for (const auto& e : std::filesystem::directory_iterator(tempDir))
    EXPECT_EQ(e.path().filename().string().find("export"), std::string::npos) << e.path();
}

}  // namespace

namespace {

TEST_F(ImportExportTest, AnImportThatWouldPassTheLastCardTakesWhatFitsAndSaysSo) {
  std::string many, two = CardBytes("alpha", false, 9) + CardBytes("beta", true, 8);
  for (int i = 0; i < 65534; ++i) many += CardBytes("c", false, 1);
  WriteFileBytes(tempDir / "MANY.VQD", many);
  WriteFileBytes(tempDir / "TWO.VQD", two);
  OpenStore(Path("MANY.VQD"));
  // One of the two cards fits; the message waits for a key.
  Type({"TWO.VQD", "Enter", "Enter"});
  Import_Cards();
  EXPECT_EQ(CardCount(), 65535);
  EXPECT_EQ(Bytes("MANY.VQD"), many + two.substr(0, CardRecordSize));
  EXPECT_EQ(console.KeysLeft(), 0u);
  // Full: nothing more is taken, and that is said too.
  Type({"TWO.VQD", "Enter", "Enter"});
  Import_Cards();
  EXPECT_EQ(CardCount(), 65535);
  EXPECT_EQ(console.KeysLeft(), 0u);
}

}  // namespace
