// What the files of photographs say about them, as cameras, scanners and
// cataloguers write it: the day taken (never the file's own time), the
// camera, the film, the titles, captions and keywords, and files that
// cannot be read told from the rest.
#include "photos/photo_facts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "file_bytes.h"
#include "headless_test.h"
#include "made_images.h"

namespace {

constexpr Rgb Grey{128, 128, 128};

class PhotoFactsTest : public HeadlessTest {
 protected:
  PhotoFacts Read(const std::string& path) {
    PhotoFacts facts;
    std::string reason;
    EXPECT_TRUE(ReadPhotoFacts(path, facts, reason)) << path << ": " << reason;
    return facts;
  }
};

TEST_F(PhotoFactsTest, AJpegGivesEveryFactItsMetadataHolds) {
  WriteJpeg("IMG_0001.jpg", 32, 16, Grey);
  WriteMetadata("IMG_0001.jpg", {.dateTimeOriginal = "2023:06:14 12:34:56",
                                 .dateTimeDigitized = "2024:01:02 03:04:05",
                                 .make = "Canon",
                                 .model = "Canon EOS 5D Mark IV",
                                 .lens = "EF24-70mm f/2.8L II USM",
                                 .iso = 400,
                                 .film = "Kodak Tri-X 400",
                                 .developer = "HC-110",
                                 .xmpTitle = "Harbour at dawn",
                                 .iptcTitle = "Not this title",
                                 .xmpDescription = "Boats leaving",
                                 .iptcCaption = "Not this caption",
                                 .exifDescription = "Nor this one",
                                 .xmpKeywords = {"boats", "Harbour"},
                                 .iptcKeywords = {"harbour", "dawn"},
                                 .orientation = 6});
  const PhotoFacts f = Read("IMG_0001.jpg");
  EXPECT_EQ(f.taken, "2023-06-14");
  EXPECT_EQ(f.make, "Canon");
  EXPECT_EQ(f.model, "Canon EOS 5D Mark IV");
  EXPECT_EQ(f.lens, "EF24-70mm f/2.8L II USM");
  EXPECT_EQ(f.iso, "400");
  EXPECT_EQ(f.film, "Kodak Tri-X 400");
  EXPECT_EQ(f.developer, "HC-110");
  EXPECT_EQ(f.title, "Harbour at dawn");
  EXPECT_EQ(f.caption, "Boats leaving");
  // XMP's keywords first, IPTC's after, each once whatever its case.
  EXPECT_EQ(f.keywords, (std::vector<std::string>{"boats", "Harbour", "dawn"}));
  EXPECT_EQ(f.orientation, 6);
}

// Where one kind of metadata lacks a fact, the next gives it.
TEST_F(PhotoFactsTest, EachFactComesFromTheFirstPlaceThatHasIt) {
  const struct {
    const char* what;
    MadeMetadata metadata;
    std::string taken, title, caption;
  } cases[] = {
      {"the digitized day when the taken one is missing",
       {.dateTimeDigitized = "1998:03:07 10:00:00"},
       "1998-03-07",
       "",
       ""},
      {"no day at all: no guess from the file's time", {.make = "Nikon"}, "", "", ""},
      {"a day of zeros is no day", {.dateTimeOriginal = "0000:00:00 00:00:00"}, "", "", ""},
      {"IPTC's title and caption without XMP",
       {.iptcTitle = "Pier", .iptcCaption = "Low tide"},
       "",
       "Pier",
       "Low tide"},
      {"EXIF's description last", {.exifDescription = "Fog over the bay"}, "", "", "Fog over the bay"},
      {"a camera's own placeholder is no caption", {.exifDescription = "OLYMPUS DIGITAL CAMERA         "}, "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove("case.jpg");
    WriteJpeg("case.jpg", 16, 16, Grey);
    WriteMetadata("case.jpg", c.metadata);
    const PhotoFacts f = Read("case.jpg");
    EXPECT_EQ(f.taken, c.taken);
    EXPECT_EQ(f.title, c.title);
    EXPECT_EQ(f.caption, c.caption);
  }
}

// EXIF texts are often Latin-1: they come out as UTF-8 all the same.
TEST_F(PhotoFactsTest, ALatinOneTextComesOutAsUtf8) {
  WriteJpeg("latin.jpg", 16, 16, Grey);
  WriteMetadata("latin.jpg", {.exifDescription = "Caf\xE9 at night"});
  EXPECT_EQ(Read("latin.jpg").caption, "Caf\xC3\xA9 at night");
}

TEST_F(PhotoFactsTest, ARawLikeTiffAndAPngWithoutMetadataAreRead) {
  WriteTiff("DSC_0042.NEF", 24, 16, Grey, Grey);
  WriteMetadata(
      "DSC_0042.NEF",
      {.dateTimeOriginal = "2019:11:30 08:00:00", .make = "NIKON CORPORATION", .model = "NIKON D850", .iso = 64});
  const PhotoFacts raw = Read("DSC_0042.NEF");
  EXPECT_EQ(raw.taken, "2019-11-30");
  EXPECT_EQ(raw.model, "NIKON D850");
  EXPECT_EQ(raw.iso, "64");

  WritePng("scan.png", 8, 8, Grey, Grey);
  const PhotoFacts png = Read("scan.png");
  EXPECT_EQ(png.taken, "");
  EXPECT_EQ(png.title, "");
  EXPECT_TRUE(png.keywords.empty());
}

TEST_F(PhotoFactsTest, AFileThatIsNoImageIsNotReadAndSaysWhy) {
  WriteJpeg("whole.jpg", 64, 64, Grey);
  const std::string bytes = ReadFileBytes("whole.jpg");
  WriteFileBytes("damaged.jpg", bytes.substr(0, 40));
  WriteFileBytes("notes.jpg", "shopping list\n");
  for (const char* name : {"damaged.jpg", "notes.jpg", "missing.jpg"}) {
    PhotoFacts facts;
    std::string reason;
    EXPECT_FALSE(ReadPhotoFacts(name, facts, reason)) << name;
    EXPECT_FALSE(reason.empty()) << name;
  }
}

// Two files of one photograph make one set of facts, the first's first.
TEST_F(PhotoFactsTest, MissingFactsAreTakenFromTheOtherFile) {
  PhotoFacts raw{.taken = "2020-05-05", .model = "X-T4", .title = "", .keywords = {}};
  const PhotoFacts jpeg{.taken = "2021-01-01", .title = "Orchard", .keywords = {"trees"}, .orientation = 8};
  AddMissingFacts(raw, jpeg);
  EXPECT_EQ(raw.taken, "2020-05-05");
  EXPECT_EQ(raw.model, "X-T4");
  EXPECT_EQ(raw.title, "Orchard");
  EXPECT_EQ(raw.keywords, std::vector<std::string>{"trees"});
  EXPECT_EQ(raw.orientation, 8);
}

}  // namespace
