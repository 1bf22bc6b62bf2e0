// Cards made from the photographs of a folder: a handful of files as
// cameras, scanners and phones leave them, checked field by field; a second
// import that adds nothing; a card typed by hand that a photograph finds;
// Esc, and the command line.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <filesystem>
#include <string>

#include "card_ops_fixture.h"
#include "core/card_store.h"
#include "made_images.h"
#include "operations/photo_commands.h"
#include "operations/photo_import.h"
#include "photos/photo_links.h"

namespace {

namespace fs = std::filesystem;

constexpr Rgb Grey{120, 120, 120};

class PhotoImportTest : public CardOpsTest {
 protected:
  void SetUp() override {
    CardOpsTest::SetUp();
    PhotoLinksStartUp();
  }

  std::string At(const std::string& relative) {
    const fs::path path = tempDir / relative;
    fs::create_directories(path.parent_path());
    return path.string();
  }

  // The shoot the issue of photographs is about: a camera's JPEG with EXIF
  // and XMP, a raw-like TIFF, a PNG without metadata, a damaged JPEG, a
  // phone's name of 20 characters, one name in two folders, and a note.
  void MakeShoot() {
    WriteJpeg(At("shoot/IMG_0001.jpg"), 60, 40, Grey);
    WriteMetadata(At("shoot/IMG_0001.jpg"),
                  {.dateTimeOriginal = "2023:06:14 06:12:00",
                   .make = "Canon",
                   .model = "Canon EOS 5D Mark IV",
                   .lens = "EF24-70mm f/2.8L II USM",
                   .iso = 400,
                   .film = "Kodak Tri-X 400",
                   .developer = "HC-110",
                   .xmpTitle = "Harbour at dawn",
                   .xmpDescription = "Fishing boats leave the harbour at first light while the gulls follow them out",
                   .xmpKeywords = {"boats", "harbour", "dawn"}});
    WriteTiff(At("shoot/DSC_0042.NEF"), 30, 20, Grey, Grey);
    WriteMetadata(
        At("shoot/DSC_0042.NEF"),
        {.dateTimeOriginal = "2019:11:30 08:00:00", .make = "NIKON CORPORATION", .model = "NIKON D850", .iso = 64});
    WritePng(At("shoot/scan-07.png"), 20, 20, Grey, Grey);
    WriteFileBytes(At("shoot/broken.jpg"), std::string("\xFF\xD8\xFF\xE0", 4) + "cut short");
    WriteJpeg(At("shoot/PXL_20230614_1234567.jpg"), 40, 30, Grey);
    WriteMetadata(At("shoot/PXL_20230614_1234567.jpg"),
                  {.dateTimeOriginal = "2023:06:14 19:01:02", .model = "Pixel 7"});
    WriteJpeg(At("shoot/a/IMG_0100.jpg"), 20, 20, Grey);
    WriteMetadata(At("shoot/a/IMG_0100.jpg"), {.xmpTitle = "First of two"});
    WriteJpeg(At("shoot/b/IMG_0100.jpg"), 20, 20, Grey);
    WriteMetadata(At("shoot/b/IMG_0100.jpg"), {.xmpTitle = "Second of two"});
    WriteFileBytes(At("shoot/notes.txt"), "roll 12\n");
  }

  bool Import(const std::string& folder, PhotoImportSummary& summary, const PhotoImportProgress& progress = {}) {
    PhotoImportProblem problem;
    const bool done = ImportPhotosIntoStore(folder, progress, summary, problem);
    lastProblem = problem;
    return done;
  }
  std::string Report(const PhotoImportSummary& summary) {
    std::string line;
    for (const std::string& part : PhotoImportReport(summary)) line += (line.empty() ? "" : "; ") + part;
    return line;
  }
  // Where the card of a Cat/Neg # finds its photograph, from the test folder.
  std::string PhotoOf(const std::string& catNeg) {
    PhotoPlace place;
    if (!FindCardPhoto(CardFilePath(), catNeg, place)) return "";
    return fs::relative(fs::path(place.folder) / place.stem, tempDir).string();
  }
  PhotoImportProblem lastProblem;
};

TEST_F(PhotoImportTest, EveryPhotographOfTheFolderBecomesACardFieldByField) {
  MakeShoot();
  OpenCards({Card("Typed by hand")});
  PhotoImportSummary summary;
  ASSERT_TRUE(Import("shoot", summary)) << lastProblem.text;
  EXPECT_EQ(Report(summary),
            "Made 6 cards from 8 files; 1 not readable: broken.jpg; 1 not a photograph: notes.txt; "
            "the previous cards are kept in CARDS.VQD~");
  const std::vector<CardRecord> cards = CardsOnFile();
  ASSERT_EQ(cards.size(), 7u);
  EXPECT_EQ(Title(cards[0]), "Typed by hand");
  // The folder's own files in the order of their names, then its folders'.
  EXPECT_EQ(Titles(cards),
            (std::vector<std::string>{"Typed by hand", "DSC_0042", "Harbour at dawn", "PXL_20230614_1234567", "scan-07",
                                      "First of two", "Second of two"}));
  const CardRecord& jpeg = cards[2];
  EXPECT_EQ(FieldText(2, jpeg), "boats, harbour, dawn");
  EXPECT_EQ(FieldText(3, jpeg), "Fishing boats leave the harbour at first light while the");
  EXPECT_EQ(FieldText(4, jpeg), "gulls follow them out");
  EXPECT_EQ(FieldText(5, jpeg), "IMG_0001");
  EXPECT_EQ(FieldText(8, jpeg), "06/14/2023");
  EXPECT_EQ(FieldText(9, jpeg), "Canon EOS 5D Mark IV, EF24-70mm f/2.8L II USM");
  EXPECT_EQ(FieldText(10, jpeg), "Kodak Tri-X 400, ISO 400, HC-110");
  EXPECT_EQ(CardStamp(jpeg), Today());

  EXPECT_EQ(FieldText(8, cards[1]), "11/30/2019");
  EXPECT_EQ(FieldText(9, cards[1]), "NIKON D850");
  EXPECT_EQ(FieldText(10, cards[1]), "ISO 64");
  EXPECT_EQ(FieldText(9, cards[3]), "Pixel 7");
  EXPECT_EQ(FieldWord(8, cards[4]), 0);  // the scan gives no day: none is guessed
  EXPECT_EQ(FieldText(9, cards[4]), "");

  // Each card is linked to its own file, the long name and the twin too.
  const std::vector<std::string> links = {"DSC_0042", "IMG_0001", "PXL_20230614~1",
                                          "scan-07",  "IMG_0100", "IMG_0100~1"};
  const std::vector<std::string> files = {"shoot/DSC_0042", "shoot/IMG_0001",   "shoot/PXL_20230614_1234567",
                                          "shoot/scan-07",  "shoot/a/IMG_0100", "shoot/b/IMG_0100"};
  for (size_t i = 0; i < links.size(); ++i) {
    EXPECT_EQ(FieldText(5, cards[i + 1]), links[i]);
    EXPECT_EQ(PhotoOf(links[i]), files[i]) << links[i];
  }
  EXPECT_TRUE(fs::exists(tempDir / "CARDS.VQD.photos"));
}

TEST_F(PhotoImportTest, ImportingTheFolderAgainAddsOnlyWhatIsNew) {
  MakeShoot();
  OpenCards({});
  PhotoImportSummary summary;
  ASSERT_TRUE(Import("shoot", summary));
  const std::string cardsBefore = FileBytesAfterFlush(CardFilePath());
  const std::string indexBefore = ReadFileBytes((tempDir / "CARDS.VQD.photos").string());
  ASSERT_TRUE(Import("shoot", summary));
  EXPECT_EQ(Report(summary),
            "Made 0 cards from 8 files; 6 already on cards; 1 not readable: broken.jpg; 1 not a photograph: notes.txt");
  EXPECT_EQ(FileBytesAfterFlush(CardFilePath()), cardsBefore);
  EXPECT_EQ(ReadFileBytes((tempDir / "CARDS.VQD.photos").string()), indexBefore);

  // After the next shoot, only its photograph; one deleted card's photograph comes back.
  WriteJpeg(At("shoot/IMG_0002.jpg"), 20, 20, Grey);
  std::vector<CardRecord> cards = CardsOnFile();
  cards.erase(cards.begin() + 2);  // PXL_20230614~1
  OpenCards(cards);
  ASSERT_TRUE(Import("shoot", summary));
  EXPECT_EQ(summary.cards, 2u);
  cards = CardsOnFile();
  ASSERT_EQ(cards.size(), 7u);
  EXPECT_EQ(FieldText(5, cards[5]), "IMG_0002");
  EXPECT_EQ(FieldText(5, cards[6]), "PXL_20230614~1");  // its short form again
}

// A card typed by hand for a photograph is that photograph's card: the
// import links it, even from a folder outside the photo folders, and makes
// no second one.
TEST_F(PhotoImportTest, ACardTypedByHandIsTheCardOfItsPhotograph) {
  CardRecord typed = Card("Negative 1234");
  PutFieldText(5, "IMG_1234", typed);
  fs::create_directories(tempDir / "cards");
  OpenCards((tempDir / "cards" / "CARDS.VQD").string(), {typed});
  WriteJpeg(At("card/DCIM/IMG_1234.JPG"), 20, 20, Grey);
  WriteTiff(At("card/DCIM/IMG_1234.NEF"), 20, 20, Grey, Grey);
  WriteJpeg(At("card/DCIM/IMG_1235.JPG"), 20, 20, Grey);
  PhotoImportSummary summary;
  ASSERT_TRUE(Import(At("card/DCIM"), summary)) << lastProblem.text;
  EXPECT_EQ(Report(summary), "Made 1 card from 3 files; 2 already on cards; the previous cards are kept in CARDS.VQD~");
  const std::vector<CardRecord> cards = CardsOnFile((tempDir / "cards" / "CARDS.VQD").string());
  ASSERT_EQ(cards.size(), 2u);
  EXPECT_EQ(Title(cards[0]), "Negative 1234");
  EXPECT_EQ(FieldText(5, cards[1]), "IMG_1235");
  PhotoPlace place;
  ASSERT_TRUE(FindCardPhoto(StoreFileName(), "IMG_1234", place));
  EXPECT_EQ(place.folder, (tempDir / "card" / "DCIM").string());
}

// The files of one name in one folder are one photograph; its sidecar's
// title and keywords win over the camera's.
TEST_F(PhotoImportTest, ARawFileItsJpegAndItsSidecarMakeOneCard) {
  WriteTiff(At("roll/IMG_0200.NEF"), 20, 20, Grey, Grey);
  WriteMetadata(At("roll/IMG_0200.NEF"), {.dateTimeOriginal = "2021:04:01 10:00:00", .model = "NIKON Z 6"});
  WriteJpeg(At("roll/IMG_0200.jpg"), 20, 20, Grey);
  WriteMetadata(At("roll/IMG_0200.jpg"), {.dateTimeOriginal = "2022:01:01 00:00:00", .xmpTitle = "Camera's title"});
  WriteXmpSidecar(At("roll/IMG_0200.NEF.xmp"), {.xmpTitle = "Lighthouse", .xmpKeywords = {"coast"}});
  WriteXmpSidecar(At("roll/IMG_0999.xmp"), {.xmpTitle = "Of no photograph"});
  OpenCards({});
  PhotoImportSummary summary;
  ASSERT_TRUE(Import("roll", summary));
  EXPECT_EQ(Report(summary), "Made 1 card from 4 files; 1 not a photograph: IMG_0999.xmp");
  const std::vector<CardRecord> cards = CardsOnFile();
  ASSERT_EQ(cards.size(), 1u);
  EXPECT_EQ(Title(cards[0]), "Lighthouse");
  EXPECT_EQ(FieldText(2, cards[0]), "coast");
  EXPECT_EQ(FieldText(8, cards[0]), "04/01/2021");
  EXPECT_EQ(FieldText(9, cards[0]), "NIKON Z 6");
}

// The folder offered at first is the card file's own: the card file, its
// backup and its index are no photographs to name.
TEST_F(PhotoImportTest, TheCardFilesOwnFilesAreNotCounted) {
  OpenCards({Card("one")});
  WriteJpeg(At("IMG_0001.jpg"), 20, 20, Grey);
  WriteFileBytes(At("notes.txt"), "roll 12\n");
  PhotoImportSummary summary;
  ASSERT_TRUE(Import(tempDir.string(), summary));
  EXPECT_EQ(Report(summary),
            "Made 1 card from 2 files; 1 not a photograph: notes.txt; "
            "the previous cards are kept in CARDS.VQD~");
  WriteJpeg(At("IMG_0002.jpg"), 20, 20, Grey);
  ASSERT_TRUE(Import(tempDir.string(), summary));
  EXPECT_EQ(Report(summary),
            "Made 1 card from 3 files; 1 already on a card; 1 not a photograph: notes.txt; "
            "the previous cards are kept in CARDS.VQD~");
}

TEST_F(PhotoImportTest, StoppingLeavesTheCardsAndTheIndexAsTheyWere) {
  MakeShoot();
  OpenCards({Card("one")});
  const std::string before = FileBytesAfterFlush(CardFilePath());
  for (int stopAt : {1, 2, 3}) {
    int asked = 0;
    PhotoImportProgress progress;
    progress.stop = [&] { return ++asked == stopAt; };
    PhotoImportSummary summary;
    EXPECT_FALSE(Import("shoot", summary, progress)) << stopAt;
    EXPECT_TRUE(lastProblem.stopped);
    EXPECT_EQ(lastProblem.text, "Stopped: no card was made");
    EXPECT_EQ(FileBytesAfterFlush(CardFilePath()), before);
    EXPECT_FALSE(fs::exists(tempDir / "CARDS.VQD.photos"));
    EXPECT_FALSE(fs::exists(tempDir / "CARDS.VQD~"));
    EXPECT_FALSE(TempFileExists());
  }
}

// From the menu: the folder asked for (the card file's own offered first,
// then the one used last), the closing line in a message; Esc typed while
// it reads stops it.
TEST_F(PhotoImportTest, FromTheMenuTheFolderIsAskedForAndEscStops) {
  MakeShoot();
  OpenCards({});
  console.keepScreens = true;
  Type({"shoot", "Enter", "Enter"});
  Import_Photos();
  EXPECT_EQ(console.KeysLeft(), 0u);
  EXPECT_EQ(CardsOnFile().size(), 6u);
  ASSERT_FALSE(MessagesShown().empty());
  EXPECT_EQ(MessagesShown().back().substr(0, 25), "Made 6 cards from 8 files");

  // The folder used last is offered: Enter takes it.
  WriteJpeg(At("shoot/IMG_0003.jpg"), 20, 20, Grey);
  console.screens.clear();
  Type({"Enter", "Enter"});
  Import_Photos();
  EXPECT_EQ(MessagesShown().back().substr(0, 25), "Made 1 card from 9 files;");

  WriteJpeg(At("shoot/IMG_0004.jpg"), 20, 20, Grey);
  console.screens.clear();
  console.typeAhead = true;
  Type({"Enter", "Esc", "Enter"});
  Import_Photos();
  EXPECT_EQ(console.KeysLeft(), 0u);
  EXPECT_EQ(MessagesShown().back(), "Stopped: no card was made");
  EXPECT_EQ(CardsOnFile().size(), 7u);
}

TEST_F(PhotoImportTest, FromTheShellTheExitStatusSaysWhetherItWasDone) {
  WriteJpeg(At("shoot/IMG_0001.jpg"), 20, 20, Grey);
  ShellPhotoResult result = ImportPhotosFromShell("shoot", "NEW.VQD");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.message, "Made 1 card from 1 file");
  EXPECT_EQ(CardsOnFile("NEW.VQD").size(), 1u);

  result = ImportPhotosFromShell("nowhere", "OTHER.VQD");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.message, "nowhere: no such folder");
  EXPECT_FALSE(fs::exists(tempDir / "OTHER.VQD"));

  chmod("NEW.VQD", 0444);
  WriteJpeg(At("shoot/IMG_0002.jpg"), 20, 20, Grey);
  AsOrdinaryUser(tempDir, [&] {
    const ShellPhotoResult refused = ImportPhotosFromShell("shoot", "NEW.VQD");
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.message, "The card file is read-only: no card was made");
  });
}

}  // namespace
