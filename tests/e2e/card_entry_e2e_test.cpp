// Kelvane in a real terminal: a card typed in through the menu and the edit
// loop reaches the card file byte for byte, and the program ends cleanly.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "file_bytes.h"
#include "support/dates.h"
#include "tmux_session.h"
#include "writer_lock.h"

namespace {

using e2e::TmuxSession;

// Past the title: the menu is open over card 0.
void WaitForMenu(TmuxSession& tmux) {
  // ASSERT_TRUE returns from the function it stands in, so this helper has to return void, and a
  // failure here does not by itself end the calling test.
  ASSERT_TRUE(tmux.WaitForText("Version 1.0")) << tmux.Capture();
  tmux.SendKeys({"Space"});
  ASSERT_TRUE(tmux.WaitForText("Another")) << tmux.Capture();
}

TEST(CardEntry, AfterTheTitleTheMenuOpensOverCardZeroAtAnother) {
  TmuxSession tmux;
  tmux.Start({"NEW.VQD"});
  WaitForMenu(tmux);
  EXPECT_EQ(tmux.TextAt(1, 25, 29), "NEW          0 of 0          ");
  EXPECT_EQ(tmux.TextAt(30, 25, 5), "Blank");
  EXPECT_NE(tmux.Capture().find("►Another◄"), std::string::npos) << tmux.Capture();
  EXPECT_EQ(tmux.Lines()[0].find("Record Number"), std::string::npos);
  tmux.SendKeys({"Escape", "Escape"});
  EXPECT_EQ(tmux.WaitForExit(), 0);
  EXPECT_EQ(std::filesystem::file_size(tmux.Dir() / "NEW.VQD"), 0u);
}

// The keys typed while the title shows are the menu's first: Right and Enter
// open Edit.
TEST(CardEntry, KeysTypedDuringTheTitleAreTheMenusFirst) {
  TmuxSession tmux;
  tmux.Start({"EARLY.VQD"});
  ASSERT_TRUE(tmux.WaitForText("Version 1.0")) << tmux.Capture();
  tmux.SendKeys({"Right", "Enter"});
  ASSERT_TRUE(tmux.WaitForText("Blank Undo Restore")) << tmux.Capture();
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForTextGone("Blank Undo Restore")) << tmux.Capture();
  tmux.SendKeys({"Escape"});
  EXPECT_EQ(tmux.WaitForExit(), 0);
}

TEST(CardEntry, ACardTypedInIsOnFileAfterQuit) {
  TmuxSession tmux;
  tmux.Start({"PHOTOS.VQD"});
  WaitForMenu(tmux);
  tmux.SendKeys({"Right", "Enter"});  // Edit
  ASSERT_TRUE(tmux.WaitForText("Blank Undo Restore")) << tmux.Capture();
  tmux.SendText("Sunset at sea");
  tmux.SendKeys({"Tab"});
  tmux.SendText("Harbour");
  // From Subject past Description, Desc [2] and Cat/Neg # to Value; the two Tabs after the amount
  // pass SubTopic to reach Date.
  tmux.SendKeys({"Tab", "Tab", "Tab", "Tab"});
  // Typed without a decimal point: 1250 is stored as 12.50.
  tmux.SendText("1250");
  tmux.SendKeys({"Tab", "Tab"});
  tmux.SendText("12251989");
  ASSERT_TRUE(tmux.WaitForText("12/25/1989")) << tmux.Capture();
  tmux.SendKeys({"F10"});
  ASSERT_TRUE(tmux.WaitForTextGone("Blank Undo Restore")) << tmux.Capture();
  EXPECT_TRUE(tmux.WaitForText("0 of 1")) << tmux.Capture();
  tmux.SendKeys({"Escape"});
  ASSERT_EQ(tmux.WaitForExit(), 0);

  const std::string bytes = ReadFileBytes(tmux.Dir() / "PHOTOS.VQD");
  ASSERT_EQ(bytes.size(), 477u);
  // A text field starts with its length, here 0x0D for 13 characters.
  EXPECT_EQ(bytes.substr(0, 14), std::string("\x0D") + "Sunset at sea");
  EXPECT_EQ(bytes.substr(41, 8), std::string("\x07") + "Harbour");
  // 12.5 as a 6-byte real: exponent 0x84 gives 2^3 and top byte 0x48 gives 1.5625. The explicit
  // length keeps the zero bytes, the first of which would otherwise end the string.
  EXPECT_EQ(bytes.substr(239, 6), std::string("\x84\x00\x00\x00\x00\x48", 6));
  const JulianDay taken = DateTextToDay("12/25/1989", 2);
  // Low byte first. Day 32865 is 0x8061, and without the cast a signed char would make the high
  // byte 0x80 negative.
  EXPECT_EQ(static_cast<uint8_t>(bytes[286]) | static_cast<uint8_t>(bytes[287]) << 8, taken);
  EXPECT_EQ(bytes.substr(471, 2), std::string(2, '\0'));  // not flagged
  const JulianDay stamp = static_cast<uint8_t>(bytes[473]) | static_cast<uint8_t>(bytes[474]) << 8;
  EXPECT_GE(stamp, TodayDay() - 1);  // made today (the clock may pass midnight)
  EXPECT_LE(stamp, TodayDay());
}

TEST(CardEntry, ACardFileInUseEndsStartUpWithExitCodeOne) {
  TmuxSession tmux;
  const std::string path = (tmux.Dir() / "BUSY.VQD").string();
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(TakeWriterLock(fd));
  tmux.Start({"BUSY.VQD"});
  ASSERT_TRUE(tmux.WaitForText("Version 1.0")) << tmux.Capture();
  tmux.SendKeys({"Space"});
  ASSERT_TRUE(tmux.WaitForText("in use by another program")) << tmux.Capture();
  tmux.SendKeys({"Space"});
  EXPECT_EQ(tmux.WaitForExit(), 1);
  ::close(fd);
}

}  // namespace
