// Photographs as a user meets them: a folder made into cards from the shell,
// then in a real terminal Alt-V on an imported card shows its picture as
// character art in colour, and any key gives the card screen back.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "made_images.h"
#include "tmux_session.h"

namespace {

using e2e::RunProgram;
using e2e::TmuxSession;

TEST(PhotosInATerminal, AltVOnAnImportedCardShowsItsPictureAndAnyKeyPutsTheCardBack) {
  TmuxSession tmux;
  std::filesystem::create_directories(tmux.Dir() / "shoot");
  const std::string photo = (tmux.Dir() / "shoot" / "IMG_0001.jpg").string();
  WriteJpeg(photo, 300, 200, Rgb{230, 20, 20}, Rgb{20, 20, 230});
  WriteMetadata(photo, {.dateTimeOriginal = "2023:06:14 06:12:00", .xmpTitle = "Harbour at dawn"});

  const e2e::ProcessResult made = RunProgram(
      {e2e::KelvaneBinary(), "--import-photos", (tmux.Dir() / "shoot").string(), (tmux.Dir() / "CARDS.VQD").string()});
  ASSERT_EQ(made.code, 0) << made.err;
  EXPECT_EQ(made.out, "Made 1 card from 1 file\n");

  tmux.Start({"CARDS.VQD"});
  ASSERT_TRUE(tmux.WaitForText("Version 1.0")) << tmux.Capture();
  tmux.SendKeys({"Space"});
  ASSERT_TRUE(tmux.WaitForText("Another")) << tmux.Capture();
  tmux.SendKeys({"Right", "Enter"});  // Edit
  ASSERT_TRUE(tmux.WaitForText("F10-Menu")) << tmux.Capture();
  const std::string card = tmux.WaitForQuiet();
  EXPECT_NE(card.find("Harbour at dawn"), std::string::npos) << card;

  tmux.SendKeys({"M-v"});
  ASSERT_TRUE(tmux.WaitForText(" IMG_0001.jpg ")) << tmux.Capture();
  const std::string picture = tmux.Capture(true);
  EXPECT_NE(picture.find("\xE2\x96\x88"), std::string::npos) << picture;  // full blocks
  EXPECT_TRUE(picture.find("[91m") != std::string::npos || picture.find("[31m") != std::string::npos) << picture;
  EXPECT_TRUE(picture.find("[94m") != std::string::npos || picture.find("[34m") != std::string::npos) << picture;
  EXPECT_EQ(tmux.Capture().find("Harbour at dawn"), std::string::npos);

  tmux.SendKeys({"Space"});
  ASSERT_TRUE(tmux.WaitForTextGone(" IMG_0001.jpg ")) << tmux.Capture();
  EXPECT_EQ(tmux.WaitForQuiet(), card);
  tmux.SendKeys({"F10"});
  ASSERT_TRUE(tmux.WaitForText("Locate")) << tmux.Capture();  // the menu bar again, at Edit
  tmux.SendKeys({"Escape"});
  EXPECT_EQ(tmux.WaitForExit(), 0);
}

// A card typed by hand finds its photograph in a folder given with --photos
// or in KELVANE_PHOTOS, without any import.
TEST(PhotosInATerminal, ACardTypedByHandFindsItsPhotographInTheGivenFolders) {
  TmuxSession tmux;
  for (const char* folder : {"given", "listed"}) std::filesystem::create_directories(tmux.Dir() / folder);
  WriteJpeg((tmux.Dir() / "given" / "NEG_0001.jpg").string(), 200, 100, Rgb{230, 20, 20});
  WritePng((tmux.Dir() / "listed" / "NEG_0002.png").string(), 200, 100, Rgb{20, 20, 230}, Rgb{20, 20, 230});
  std::string cards;
  for (const char* link : {"NEG_0001", "NEG_0002", "NEG_0003"}) {
    std::string card(477, '\0');
    card[224] = static_cast<char>(std::string(link).size());
    card.replace(225, 8, link);
    cards += card;
  }
  {
    FILE* f = std::fopen((tmux.Dir() / "NEGS.VQD").c_str(), "wb");
    std::fwrite(cards.data(), 1, cards.size(), f);
    std::fclose(f);
  }
  TmuxSession::Options options;
  options.env = {"KELVANE_PHOTOS=" + (tmux.Dir() / "listed").string()};
  tmux.Start({"--photos", (tmux.Dir() / "given").string(), "NEGS.VQD"}, options);
  ASSERT_TRUE(tmux.WaitForText("Version 1.0")) << tmux.Capture();
  tmux.SendKeys({"Space"});
  ASSERT_TRUE(tmux.WaitForText("Another")) << tmux.Capture();
  tmux.SendKeys({"Right", "Enter"});
  ASSERT_TRUE(tmux.WaitForText("F10-Menu")) << tmux.Capture();
  tmux.SendKeys({"M-v"});
  ASSERT_TRUE(tmux.WaitForText(" NEG_0001.jpg ")) << tmux.Capture();
  tmux.SendKeys({"Space"});
  ASSERT_TRUE(tmux.WaitForTextGone(" NEG_0001.jpg ")) << tmux.Capture();
  tmux.SendKeys({"PageUp"});
  ASSERT_TRUE(tmux.WaitForText("1 of 3")) << tmux.Capture();
  tmux.SendKeys({"M-v"});
  ASSERT_TRUE(tmux.WaitForText(" NEG_0002.png ")) << tmux.Capture();
  tmux.SendKeys({"Space", "PageUp"});
  ASSERT_TRUE(tmux.WaitForText("2 of 3")) << tmux.Capture();
  tmux.SendKeys({"M-v"});
  ASSERT_TRUE(tmux.WaitForText("No photograph found for NEG_0003 in")) << tmux.Capture();
  tmux.SendKeys({"Space", "F10"});
  ASSERT_TRUE(tmux.WaitForText("Locate")) << tmux.Capture();
  tmux.SendKeys({"Escape"});
  EXPECT_EQ(tmux.WaitForExit(), 0);
}

// From the shell, the exit status a script relies on.
TEST(PhotosFromTheShell, ArgumentsThatDoNotFitAreAUsageErrorAndAMissingFolderAFailure) {
  const std::string kelvane = e2e::KelvaneBinary();
  for (const std::vector<std::string>& args : {std::vector<std::string>{kelvane, "--import-photos"},
                                               {kelvane, "--import-photos", "only-one"},
                                               {kelvane, "--import-photos", "a", "B.VQD", "extra"},
                                               {kelvane, "--import-photos", "a", "B.VQD", "--photos"}}) {
    const e2e::ProcessResult r = RunProgram(args);
    EXPECT_EQ(r.code, 2) << args.size();
    EXPECT_NE(r.err.find("Usage: kelvane"), std::string::npos) << r.err;
  }
  const std::string dir = ::testing::TempDir();
  const e2e::ProcessResult missing = RunProgram({kelvane, "--import-photos", dir + "no-such-folder", dir + "C.VQD"});
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.err.find("no-such-folder: no such folder"), std::string::npos) << missing.err;
  EXPECT_TRUE(missing.out.empty());
  EXPECT_FALSE(std::filesystem::exists(dir + "C.VQD"));
}

}  // namespace
