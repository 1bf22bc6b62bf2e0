// Photographs as a user meets them: a folder made into cards from the shell,
// then in a real terminal Alt-V on an imported card shows its picture as
// character art in colour, and any key gives the card screen back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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

}  // namespace
