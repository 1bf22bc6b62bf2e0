// The link between a card and its photograph: a name that fits the Cat/Neg #
// field, a short form of one that does not, the photo index beside the card
// file, and the search of the photo folders that finds a card typed by hand.
#include "photos/photo_links.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "file_bytes.h"
#include "headless_test.h"
#include "photos/photo_file_names.h"
#include "platform/directory.h"

namespace {

namespace fs = std::filesystem;

class PhotoLinksTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    PhotoLinksStartUp();
    cardFile = (tempDir / "CARDS.VQD").string();
    WriteFileBytes(cardFile, "");
  }
  // An (empty) file at a path below the test folder, its folders made.
  std::string Touch(const std::string& relative) {
    const fs::path path = tempDir / relative;
    fs::create_directories(path.parent_path());
    WriteFileBytes(path.string(), "x");
    return path.string();
  }
  // Where the card of that Cat/Neg # finds its photograph ("" for nowhere),
  // from the test folder.
  std::string Found(const std::string& catNeg) {
    PhotoPlace place;
    if (!FindCardPhoto(cardFile, catNeg, place)) return "";
    const std::string folder = fs::relative(place.folder, tempDir).string();
    return (folder == "." ? "" : folder + "/") + place.stem;
  }
  std::string cardFile;
};

TEST(PhotoFileNamesTest, KindsAndStemsOfNames) {
  const struct {
    const char* name;
    PhotoKind kind;
    const char* stem;
  } cases[] = {
      {"IMG_1234.JPG", PhotoKind::Jpeg, "IMG_1234"},
      {"scan.tiff", PhotoKind::Tiff, "scan"},
      {"a.b.png", PhotoKind::Png, "a.b"},
      {"x.WebP", PhotoKind::Webp, "x"},
      {"phone.HEIC", PhotoKind::Heif, "phone"},
      {"IMG_1.CR3", PhotoKind::Raw, "IMG_1"},
      {"DSC_1.NEF", PhotoKind::Raw, "DSC_1"},
      {"_1.ARW", PhotoKind::Raw, "_1"},
      {"IMG_1.xmp", PhotoKind::Sidecar, "IMG_1"},
      {"IMG_1.CR2.xmp", PhotoKind::Sidecar, "IMG_1"},
      {"notes.txt", PhotoKind::None, "notes"},
      {"MVI_0001.MOV", PhotoKind::None, "MVI_0001"},
      {"jpg", PhotoKind::None, "jpg"},
      {".jpg", PhotoKind::None, ".jpg"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PhotoKindOfName(c.name), c.kind) << c.name;
    EXPECT_EQ(PhotoStem(c.name), c.stem) << c.name;
  }
}

TEST(PhotoLinkTest, ANameThatFitsAndIsFreeIsItsOwnLinkElseAShortForm) {
  const std::set<std::string> taken = {"img_1234", "pxl_20230614~1", "long name of~1"};
  const auto isTaken = [&](const std::string& folded) { return taken.count(folded) > 0; };
  const struct {
    const char *stem, *link;
  } cases[] = {
      {"DSC_0042", "DSC_0042"},
      {"IMG_1234", "IMG_1234~1"},                    // the same name on another card
      {"img_1234", "img_1234~1"},                    // in other letters it is the same name
      {"PXL_20230614_123456789", "PXL_20230614~2"},  // too long, and ~1 is somebody's
      {"14 characters.", "14 characters."},
      {"15 characters..", "15 character~1"},
      {"Long name of a scan", "Long name of~2"},
      {"Caf\xC3\xA9", "Caf\x82"},            // é is in code page 437
      {"\xE5\x86\x99\xE7\x9C\x9F", "__~1"},  // characters it lacks
      {" padded", " padded~1"},
  };
  for (const auto& c : cases) EXPECT_EQ(MakePhotoLink(c.stem, isTaken), c.link) << c.stem;
}

TEST_F(PhotoLinksTest, TheIndexIsWrittenWholeAndReadBack) {
  PhotoIndex index;
  index.Put("IMG_0001", (tempDir / "roll 1" / "IMG_0001.JPG").string());
  index.Put("PXL_20230614~1", "/media/phone/PXL_20230614_123456789.jpg");
  index.Put("Tab\x82", (tempDir / "odd\tname\\x.png").string());
  index.Put("IMG_0001", (tempDir / "roll 2" / "IMG_0001.JPG").string());  // in place of the first
  std::string problem;
  ASSERT_TRUE(WritePhotoIndex(cardFile, index, problem)) << problem;
  EXPECT_FALSE(fs::exists(tempDir / "CARDS.VQD.photos.new"));
  const std::string text = ReadFileBytes((tempDir / "CARDS.VQD.photos").string());
  // Below the card file's folder a file is named from there; the Cat/Neg # is UTF-8.
  EXPECT_NE(text.find("\nIMG_0001\troll 2/IMG_0001.JPG\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nPXL_20230614~1\t/media/phone/PXL_20230614_123456789.jpg\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nTab\xC3\xA9\todd\\tname\\\\x.png\n"), std::string::npos) << text;

  PhotoIndex back;
  ASSERT_TRUE(ReadPhotoIndex(cardFile, back, problem)) << problem;
  ASSERT_EQ(back.links.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(back.links[i].catNeg, index.links[i].catNeg);
    EXPECT_EQ(back.links[i].file, index.links[i].file);
  }
  ASSERT_NE(back.Find("pxl_20230614~1"), nullptr);  // in other letters too
  EXPECT_EQ(back.Find("pxl_20230614~1")->catNeg, "PXL_20230614~1");
  EXPECT_EQ(back.Find("IMG_0002"), nullptr);
  // The backup opened shares the card file's index.
  EXPECT_EQ(PhotoIndexPathOf(cardFile + "~"), PhotoIndexPathOf(cardFile));
  // A card file without an index has an empty one.
  ASSERT_TRUE(ReadPhotoIndex((tempDir / "OTHER.VQD").string(), back, problem));
  EXPECT_TRUE(back.links.empty());
}

// A card typed by hand finds its photograph by name, in any folder below the
// card file's, a folder's own files first; the files of one name are one
// photograph whatever their kinds.
TEST_F(PhotoLinksTest, ACardTypedByHandFindsItsPhotographByName) {
  Touch("IMG_1234.CR2");
  Touch("IMG_1234.JPG");
  Touch("2023/roll 12/DSC_0042.NEF");
  Touch("2023/IMG_0007.jpg");
  Touch("2024/IMG_0007.jpg");
  Touch("IMG_0007.txt");          // no photograph
  Touch(".hidden/IMG_0099.jpg");  // passed over
  EXPECT_EQ(Found("IMG_1234"), "IMG_1234");
  EXPECT_EQ(Found(" img_1234  "), "IMG_1234");
  EXPECT_EQ(Found("DSC_0042"), "2023/roll 12/DSC_0042");
  EXPECT_EQ(Found("IMG_0007"), "2023/IMG_0007");
  EXPECT_EQ(Found("IMG_0099"), "");
  EXPECT_EQ(Found(""), "");
  EXPECT_EQ(FilesOfPlace(PlaceOfFile((tempDir / "IMG_1234.JPG").string())),
            (std::vector<std::string>{"IMG_1234.CR2", "IMG_1234.JPG"}));
  // A photograph that came after the folders were last looked at is found too.
  Touch("new/IMG_2000.png");
  EXPECT_EQ(Found("IMG_2000"), "new/IMG_2000");
}

// The index comes first: a short form finds its long name, and one name in
// two folders links each card to its own; a link to a file gone falls back
// on the search.
TEST_F(PhotoLinksTest, TheIndexLinksShortFormsAndTwinNames) {
  const std::string phone = Touch("phone/PXL_20230614_123456789.jpg");
  Touch("a/IMG_0001.jpg");
  const std::string second = Touch("b/IMG_0001.jpg");
  const std::string gone = (tempDir / "c" / "DSC_0001.jpg").string();
  Touch("d/DSC_0001.jpg");
  PhotoIndex index;
  index.Put("PXL_20230614~1", phone);
  index.Put("IMG_0001~1", second);
  index.Put("DSC_0001", gone);
  std::string problem;
  ASSERT_TRUE(WritePhotoIndex(cardFile, index, problem)) << problem;
  EXPECT_EQ(Found("PXL_20230614~1"), "phone/PXL_20230614_123456789");
  EXPECT_EQ(Found("IMG_0001"), "a/IMG_0001");
  EXPECT_EQ(Found("IMG_0001~1"), "b/IMG_0001");
  EXPECT_EQ(Found("DSC_0001"), "d/DSC_0001");
}

TEST_F(PhotoLinksTest, GivenFoldersAreSearchedAfterTheCardFilesOwn) {
  fs::create_directories(tempDir / "cards");
  cardFile = (tempDir / "cards" / "CARDS.VQD").string();
  WriteFileBytes(cardFile, "");
  Touch("cards/IMG_0001.jpg");
  Touch("elsewhere/IMG_0001.jpg");
  Touch("elsewhere/IMG_0002.jpg");
  Touch("more/IMG_0003.jpg");
  PhotoSettings.GivenFolders = FoldersOfList(":" + (tempDir / "elsewhere").string() + "::more/");
  EXPECT_EQ(PhotoSettings.GivenFolders.size(), 2u);
  EXPECT_EQ(Found("IMG_0001"), "cards/IMG_0001");
  EXPECT_EQ(Found("IMG_0002"), "elsewhere/IMG_0002");
  EXPECT_EQ(Found("IMG_0003"), "more/IMG_0003");
  EXPECT_EQ(PhotoFoldersOf(cardFile),
            (std::vector<std::string>{(tempDir / "cards").string(), (tempDir / "elsewhere").string(),
                                      (tempDir / "more").string()}));
}

TEST_F(PhotoLinksTest, TheFoldersAreNamedShortWithTheHomeFolderAsATilde) {
  const std::string home = platform::HomeDirectory();
  PhotoSettings.GivenFolders = {home + "/scans"};
  const std::string text = PhotoFoldersText(cardFile);
  EXPECT_EQ(text.substr(text.find(", ")), ", ~/scans") << text;
}

}  // namespace
