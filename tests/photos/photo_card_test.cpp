// The card a photograph's facts make, field by field, and what had to give
// to fit the card: texts cut at a word, characters the code page lacks.
#include "photos/photo_card.h"

#include <gtest/gtest.h>

#include <string>

#include "core/card_record.h"
#include "support/iso_dates.h"

namespace {

constexpr JulianDay Today = 46000;

class PhotoCardTest : public ::testing::Test {
 protected:
  CardRecord Make(const PhotoFacts& facts, const std::string& name = "IMG_0001", const std::string& link = "IMG_0001") {
    CardRecord card;
    changes = PhotoCardChanges{};
    MakePhotoCard(facts, name, link, Today, card, changes);
    return card;
  }
  PhotoCardChanges changes;
};

TEST_F(PhotoCardTest, EveryFieldComesFromItsFact) {
  const CardRecord card = Make({.taken = "2023-06-14",
                                .make = "Canon",
                                .model = "Canon EOS 5D Mark IV",
                                .lens = "EF24-70mm f/2.8L II USM",
                                .iso = "400",
                                .film = "Kodak Tri-X 400",
                                .developer = "HC-110",
                                .title = "Harbour at dawn",
                                .caption = "Boats leaving the harbour",
                                .keywords = {"boats", "harbour"}});
  EXPECT_EQ(FieldText(1, card), "Harbour at dawn");
  EXPECT_EQ(FieldText(2, card), "boats, harbour");
  EXPECT_EQ(FieldText(3, card), "Boats leaving the harbour");
  EXPECT_EQ(FieldText(4, card), "");
  EXPECT_EQ(FieldText(5, card), "IMG_0001");
  EXPECT_EQ(FieldReal(6, card), 0.0);
  EXPECT_EQ(FieldText(7, card), "");
  EXPECT_EQ(FieldText(8, card), "06/14/2023");
  EXPECT_EQ(FieldText(9, card), "Canon EOS 5D Mark IV, EF24-70mm f/2.8L II USM");
  EXPECT_EQ(FieldText(10, card), "Kodak Tri-X 400, ISO 400, HC-110");
  EXPECT_EQ(FieldText(11, card), "");
  EXPECT_EQ(CardStamp(card), Today);
  EXPECT_FALSE(IsCardFlagged(card));
  EXPECT_EQ(changes.textsCut + changes.charactersReplaced + changes.datesLeftOut, 0u);
}

TEST_F(PhotoCardTest, APhotographWithoutFactsIsTitledByItsName) {
  const CardRecord card = Make({}, "scan-07", "scan-07");
  EXPECT_EQ(FieldText(1, card), "scan-07");
  EXPECT_EQ(FieldWord(8, card), 0);
  EXPECT_EQ(FieldText(9, card), "");
  EXPECT_EQ(FieldText(10, card), "");
}

TEST_F(PhotoCardTest, TheCameraIsNamedOnceWithoutTheMakersCompanyWords) {
  const struct {
    const char *make, *model, *name;
  } cases[] = {
      {"Canon", "Canon EOS R5", "Canon EOS R5"},
      {"NIKON CORPORATION", "NIKON D850", "NIKON D850"},
      {"SONY", "ILCE-7M3", "SONY ILCE-7M3"},
      {"OLYMPUS IMAGING CORP.", "E-M5", "OLYMPUS E-M5"},
      {"FUJIFILM", "X-T4", "FUJIFILM X-T4"},
      {"Phase One", "IQ4", "Phase One IQ4"},
      {"", "Pixel 7", "Pixel 7"},
      {"Epson", "", "Epson"},
  };
  for (const auto& c : cases) EXPECT_EQ(CameraName(c.make, c.model), c.name) << c.make << " / " << c.model;
}

// A long caption goes on into Desc [2] after its last whole word that fits;
// what even that cannot hold is cut and counted.
TEST_F(PhotoCardTest, ALongCaptionGoesOnIntoTheSecondDescription) {
  const std::string first = "Fishing boats leave the harbour at first light while the";       // 56
  const std::string second = "gulls follow them out past the breakwater and the lighthouse";  // 60
  CardRecord card = Make({.caption = first + " " + second});
  EXPECT_EQ(FieldText(3, card), first);
  EXPECT_EQ(FieldText(4, card), second);
  EXPECT_EQ(changes.textsCut, 0u);

  card = Make({.caption = first + " " + second + " on a calm sea"});
  EXPECT_EQ(FieldText(3, card), first);
  EXPECT_EQ(FieldText(4, card).substr(0, 10), "gulls foll");
  EXPECT_EQ(changes.textsCut, 1u);

  // Line breaks and tabs in a caption are blanks; runs of blanks are one.
  card = Make({.caption = "Two lines\r\nof\ttext  here"});
  EXPECT_EQ(FieldText(3, card), "Two lines of text here");
}

TEST_F(PhotoCardTest, KeywordsAreKeptWholeAsFarAsTheyFit) {
  std::vector<std::string> words;
  for (int i = 0; i < 12; ++i) words.push_back("keyword" + std::to_string(i));  // 8 or 9 letters each
  const CardRecord card = Make({.keywords = words});
  const std::string subject = FieldText(2, card);
  EXPECT_LE(subject.size(), 60u);
  EXPECT_EQ(subject.substr(subject.size() - 8), "keyword5");  // the sixth ends the field; no part of a seventh
  EXPECT_EQ(changes.textsCut, 1u);
}

TEST_F(PhotoCardTest, WhatTheCodePageOrTheFieldsLackIsCounted) {
  // é is in code page 437; the euro sign and ø are not.
  const CardRecord card = Make({.taken = "1899-12-31",
                                .model = std::string(70, 'M'),
                                .title = "Caf\xC3\xA9 \xE2\x82\xAC"
                                         "5 at S\xC3\xB8ndre"});
  EXPECT_EQ(FieldText(1, card), "Caf\x82 ?5 at S?ndre");
  EXPECT_EQ(changes.charactersReplaced, 2u);
  EXPECT_EQ(FieldText(9, card), std::string(60, 'M'));
  EXPECT_EQ(changes.textsCut, 1u);
  EXPECT_EQ(FieldWord(8, card), 0);
  EXPECT_EQ(changes.datesLeftOut, 1u);
}

}  // namespace
