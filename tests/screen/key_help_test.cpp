#include "screen/key_help.h"

#include <gtest/gtest.h>

#include "screen/screen_services.h"
#include "screen/screenio.h"
#include "support_lib/headless_test.h"
#include "support_lib/screens_at_keys.h"

namespace {

const HelpPage Outer{"Keys of the outer place", {{{"Enter", "the outer key"}}}, ""};
const HelpPage Inner{"Keys of the inner place", {{{"Esc", "the inner key"}}}, ""};

class KeyHelpTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    ScreenStartUp();
    KeyHelpStartUp();
    KeepScreensAtKeys();
    WriteWithAttribute(1, 12, 0x1E, "the reader's own screen");
    SetCursorAt(7, 12);
  }
  void TearDown() override {
    KeyHelpStartUp();
    ScreenStartUp();
    HeadlessTest::TearDown();
  }

  // Whether the screen at key wait k shows the page's title.
  static bool HelpShownAt(size_t k, const HelpPage& page) {
    if (k >= screensAtKeys.size()) return false;
    for (int y = 1; y <= 25; ++y)
      if (RowOf(screensAtKeys[k], y).find(page.Title) != std::string::npos) return true;
    return false;
  }
};

// F1 is read over: the help shows, any key (Esc too) takes it away unread, and
// the reader gets the next key with its screen and cursor as they were.
TEST_F(KeyHelpTest, F1ShowsThePlacesHelpAndTheReaderGoesOnAsIfItHadNotBeenPressed) {
  const platform::TextScreen before = Snapshot();
  Type({"F1", "Esc", "x"});
  {
    const KeyHelpFor help(Outer);
    EXPECT_EQ(ReadKeyCode(), 'x');
  }
  ASSERT_EQ(screensAtKeys.size(), 3u);
  EXPECT_TRUE(SameScreen(screensAtKeys[0], before));
  EXPECT_TRUE(HelpShownAt(1, Outer)) << RowAtKey(1, 10);
  EXPECT_TRUE(SameScreen(screensAtKeys[2], before)) << "the help left the screen changed";
  EXPECT_TRUE(SameScreen(Snapshot(), before));
}

// Every key reader honours it: the code reader, the reader of a paste, and the
// readers of the character and scan code.
TEST_F(KeyHelpTest, EveryKeyReaderShowsTheHelp) {
  const KeyHelpFor help(Outer);
  std::string pasted;
  Type({"F1", "Enter", "a", "F1", "Enter", "b", "F1", "Enter", "c", "F1", "Enter", "d"});
  EXPECT_EQ(ReadKeyCode(), 'a');
  EXPECT_EQ(ReadKeyCodeOrPaste(pasted), 'b');
  EXPECT_EQ(ReadKeyWithScan().ch, 'c');
  EXPECT_EQ(ReadKeyWithScanOrPaste(pasted).ch, 'd');
  for (size_t k : {1u, 4u, 7u, 10u}) EXPECT_TRUE(HelpShownAt(k, Outer)) << "key wait " << k;
}

// The innermost place is shown; once it is left, the one around it again. In
// the help window F1 closes it like any key, and where no place is named, or
// NoKeyHelp holds, F1 is a key.
TEST_F(KeyHelpTest, TheInnermostPlaceIsShownAndF1IsAKeyWhereNoneIsNamed) {
  Type({"F1"});
  EXPECT_EQ(ReadKeyCode(), keycode::F1) << "no place named";
  {
    const KeyHelpFor outer(Outer);
    {
      const KeyHelpFor inner(Inner);
      Type({"F1", "F1", "i", "F1"});
      EXPECT_EQ(ReadKeyCode(), 'i');
      EXPECT_TRUE(HelpShownAt(2, Inner));
      EXPECT_FALSE(HelpShownAt(2, Outer));
      {
        const NoKeyHelp none;
        EXPECT_EQ(ReadKeyCode(), keycode::F1);
      }
    }
    Type({"F1", "Enter", "o"});
    EXPECT_EQ(ReadKeyCode(), 'o');
    EXPECT_TRUE(HelpShownAt(6, Outer));
  }
  Type({"F1"});
  EXPECT_EQ(ReadKeyCode(), keycode::F1) << "the places were not left";
}

int drawnHelps = 0;
void DrawOwnHelp() {
  ++drawnHelps;
  (void)ReadKeyCode();
}

// A place that draws its own help gets F1 as a call, never as a key.
TEST_F(KeyHelpTest, APlaceThatDrawsItsOwnHelpIsCalled) {
  drawnHelps = 0;
  const KeyHelpFor help(DrawOwnHelp);
  Type({"F1", "z", "y"});
  EXPECT_EQ(ReadKeyCode(), 'y');
  EXPECT_EQ(drawnHelps, 1);
  EXPECT_EQ(KeyHelpInForce(), nullptr);
}

}  // namespace
