// Import and export: records move unchanged, in order; the picker's cancel,
// a missing file, importing the open file into itself and exporting onto it.
#include <algorithm>
#include <string>
#include <vector>

#include "card_file_test.h"
#include "core/card_record.h"
#include "core/card_store.h"
#include "operations/import_export.h"
#include "platform/clock.h"
#include "platform/file_replacement.h"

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
  // Export onto an existing file: type its name in the browser, Y to replace
  // it, and a key for the closing line.
  Type({"OLD.VQD", "Enter", "y", "Space"});
  Export_Cards();
  EXPECT_EQ(console.KeysLeft(), 0u);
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

  // No card file to list and no name typed: there is no file to write, and
  // the closing line says so.
  std::filesystem::create_directory(tempDir / "empty");
  std::filesystem::current_path(tempDir / "empty");
  console.keepScreens = true;
  Type({"Enter", "Space"});
  Export_Cards();
  EXPECT_EQ(console.KeysLeft(), 0u);
  EXPECT_EQ(MessagesShown().back(), "No file was named; nothing was exported");
}

// A file of another kind picked by mistake brings in no cards of junk; cards
// under another name than *.VQD still come in.
TEST_F(ImportExportTest, AFileOfAnotherKindIsNotImported) {
  const std::string two = CardBytes("alpha", false, 9) + CardBytes("beta", true, 8);
  WriteFileBytes(tempDir / "TWO.VQD", two);
  WriteFileBytes(tempDir / "notes.txt",
                 "Harbour photographs, 1989\nRolls 1 to 12 developed in May.\n" + std::string(2000, 'x'));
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
  Type({"OUT.VQD", "Enter", "Space"});
  Export_Cards();
  EXPECT_EQ(console.KeysLeft(), 0u);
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

namespace {

// Export over a file that is there: the question names what it holds, N and
// Esc leave it as it was, Y replaces it and keeps it as NAME~ (in place of an
// older backup), and the closing line says what went where.
TEST_F(ImportExportTest, ExportOverAFileAsksFirstAndKeepsTheFileItReplaces) {
  const std::string three = CardBytes("one", true, 1) + CardBytes("two", false, 2) + CardBytes("three", true, 3);
  std::string many;
  for (int i = 0; i < 1234; ++i) many += CardBytes("old", false, 4);
  const std::string sheet = std::string(12345, 'x');
  const std::string notes = "Rolls 1 to 12 developed in May.\n";
  WriteFileBytes(tempDir / "THREE.VQD", three);
  OpenStore(Path("THREE.VQD"));
  console.keepScreens = true;
  const std::string dir = tempDir.string() + "/";
  const struct {
    const char* name;
    const std::string& old;
    const char* answer;
    std::string question;
    std::string done;  // empty: nothing exported
  } cases[] = {
      {"OTHER.VQD", many, "n", "OTHER.VQD exists (1,234 cards); replace it? (Y/N)", ""},
      {"OTHER.VQD", many, "Esc", "OTHER.VQD exists (1,234 cards); replace it? (Y/N)", ""},
      {"OTHER.VQD", many, "y", "OTHER.VQD exists (1,234 cards); replace it? (Y/N)",
       "Exported 3 cards to " + dir + "OTHER.VQD; the file it replaced is kept in OTHER.VQD~"},
      {"keep.csv", sheet, "N", "keep.csv exists (12,345 bytes); replace it? (Y/N)", ""},
      {"keep.csv", sheet, "Y", "keep.csv exists (12,345 bytes); replace it? (Y/N)",
       "Exported 3 cards to " + dir + "keep.csv; the file it replaced is kept in keep.csv~"},
      {"notes.txt", notes, "y", "notes.txt exists (32 bytes); replace it? (Y/N)",
       "Exported 3 cards to " + dir + "notes.txt; the file it replaced is kept in notes.txt~"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.answer);
    WriteFileBytes(tempDir / c.name, c.old);
    WriteFileBytes(tempDir / (std::string(c.name) + "~"), "an older backup");
    console.screens.clear();
    Type({c.name, "Enter", c.answer});
    if (!c.done.empty()) Type({"Space"});
    Export_Cards();
    EXPECT_EQ(console.KeysLeft(), 0u);
    std::vector<std::string> told = {"Export To What File", c.question};
    if (!c.done.empty()) told.push_back(c.done);
    EXPECT_EQ(MessagesShown(), told);
    const std::string now = ReadFileBytes(tempDir / c.name);
    const std::string backup = ReadFileBytes(tempDir / (std::string(c.name) + "~"));
    if (c.done.empty()) {
      EXPECT_TRUE(now == c.old) << "the file was replaced";
      EXPECT_EQ(backup, "an older backup");
    } else {
      EXPECT_TRUE(now != c.old) << "the file was not replaced";
      EXPECT_TRUE(backup == c.old) << "the file replaced is not kept";
    }
  }
  EXPECT_EQ(Bytes("OTHER.VQD"), three);
  EXPECT_TRUE(ReadFileBytes(tempDir / "keep.csv").starts_with("Title,Subject,"));
  EXPECT_EQ(Bytes("THREE.VQD"), three);
  for (const auto& e : std::filesystem::directory_iterator(tempDir))
    EXPECT_EQ(e.path().filename().string().find("kelvane"), std::string::npos) << e.path();
}

// A new file, or an empty one, has nothing to keep: no question for the
// first, no backup for either (an older one stays), and the closing line.
TEST_F(ImportExportTest, ExportToANewOrEmptyFileKeepsNoBackup) {
  const std::string two = CardBytes("alpha", false, 9) + CardBytes("beta", true, 8);
  WriteFileBytes(tempDir / "TWO.VQD", two);
  WriteFileBytes(tempDir / "EMPTY.VQD", "");
  WriteFileBytes(tempDir / "EMPTY.VQD~", "an older backup");
  OpenStore(Path("TWO.VQD"));
  console.keepScreens = true;
  Type({"NEW.VQD", "Enter", "Space"});
  Export_Cards();
  Type({"EMPTY.VQD", "Enter", "y", "Space"});
  Export_Cards();
  EXPECT_EQ(console.KeysLeft(), 0u);
  const std::string dir = tempDir.string() + "/";
  EXPECT_EQ(MessagesShown(),
            (std::vector<std::string>{"Export To What File", "Exported 2 cards to " + dir + "NEW.VQD",
                                      "Export To What File", "EMPTY.VQD exists (0 cards); replace it? (Y/N)",
                                      "Exported 2 cards to " + dir + "EMPTY.VQD"}));
  EXPECT_EQ(Bytes("NEW.VQD"), two);
  EXPECT_EQ(Bytes("EMPTY.VQD"), two);
  EXPECT_FALSE(std::filesystem::exists(tempDir / "NEW.VQD~"));
  EXPECT_EQ(ReadFileBytes(tempDir / "EMPTY.VQD~"), "an older backup");
}

// When no backup can be kept (here the system fails both the second name and
// the copy), the export asks again: N leaves the file as it was, Y replaces
// it and the closing line says no backup was kept.
TEST_F(ImportExportTest, ExportOverAFileThatCannotBeKeptAsksWhetherToGoOnWithoutABackup) {
  const std::string two = CardBytes("alpha", false, 9) + CardBytes("beta", true, 8);
  const std::string old = CardBytes("old", false, 4);
  WriteFileBytes(tempDir / "TWO.VQD", two);
  OpenStore(Path("TWO.VQD"));
  platform::SetReplacementFaultHook(
      [](const char* step) { return std::string(step) == "linked" || std::string(step) == "copied" ? EIO : 0; });
  console.keepScreens = true;
  const std::string question = "OTHER.VQD exists (1 card); replace it? (Y/N)";
  const std::string noBackup =
      "No backup of OTHER.VQD can be kept in OTHER.VQD~: Input/output error. Replace it "
      "without one? (Y/N)";
  for (const char* answer : {"n", "y"}) {
    SCOPED_TRACE(answer);
    WriteFileBytes(tempDir / "OTHER.VQD", old);
    console.screens.clear();
    Type({"OTHER.VQD", "Enter", "y", answer});
    if (std::string(answer) == "y") Type({"Space"});
    Export_Cards();
    EXPECT_EQ(console.KeysLeft(), 0u);
    std::vector<std::string> told = {"Export To What File", question, noBackup};
    if (std::string(answer) == "y")
      told.push_back("Exported 2 cards to " + tempDir.string() +
                     "/OTHER.VQD; no backup of the file it replaced was kept");
    EXPECT_EQ(MessagesShown(), told);
    EXPECT_EQ(Bytes("OTHER.VQD"), std::string(answer) == "y" ? two : old);
    EXPECT_FALSE(std::filesystem::exists(tempDir / "OTHER.VQD~"));
    for (const auto& e : std::filesystem::directory_iterator(tempDir))
      EXPECT_EQ(e.path().filename().string().find("kelvane"), std::string::npos) << e.path();
  }
  platform::SetReplacementFaultHook(nullptr);
}

// A backup that is open as a card file would lose its name to the new one:
// the export is refused and the files stay as they were.
TEST_F(ImportExportTest, ExportOverAFileWhoseBackupIsTheOpenCardFileIsRefused) {
  const std::string two = CardBytes("alpha", false, 9) + CardBytes("beta", true, 8);
  const std::string old = CardBytes("old", false, 4);
  WriteFileBytes(tempDir / "OTHER.VQD~", two);
  WriteFileBytes(tempDir / "OTHER.VQD", old);
  OpenStore(Path("OTHER.VQD~"));
  console.keepScreens = true;
  Type({"OTHER.VQD", "Enter", "y", "Space"});
  Export_Cards();
  EXPECT_EQ(console.KeysLeft(), 0u);
  EXPECT_EQ(MessagesShown().back(), "OTHER.VQD~ is open as a card file; close it first. Nothing was exported");
  EXPECT_EQ(Bytes("OTHER.VQD"), old);
  EXPECT_EQ(Bytes("OTHER.VQD~"), two);
  WriteCard(2, CardsOfBytes(two)[0]);
  EXPECT_EQ(Bytes("OTHER.VQD~"), two + two.substr(0, CardRecordSize)) << "the open card file keeps its name";
}

}  // namespace
