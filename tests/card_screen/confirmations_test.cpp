// The confirmations and the range prompt: their answers, and the screen and
// cursor they leave behind.
#include "card_screen/confirmations.h"

#include "core/core_fixture.h"
#include "platform/headless_console.h"
#include "screen/fw.h"
#include "screen/screen_services.h"

namespace {

class ConfirmationsTest : public CoreTest {
 protected:
  // A screen worth restoring: text over every row and an odd cursor.
  void DrawBackground() {
    for (int y = 1; y <= 25; ++y)
      WriteWithAttribute(1, y, static_cast<uint8_t>(16 + y % 7), std::string(80, 'a' + y % 26));
    SetCursorAt(33, 17);
    SetCursorLines(0, 13);
  }
};

struct SureCase {
  std::vector<std::string_view> keys;
  bool answer;
};

TEST_F(ConfirmationsTest, AreYouSureAnswersAndLeavesTheScreenAsItWas) {
  const SureCase cases[] = {
      {{"Enter"}, true}, {{"y"}, true},          {{"n"}, false},         {{"N"}, false},
      {{"Esc"}, false},  {{"1", "Enter"}, true}, {{"M-RButton"}, false},  // the right mouse button leaves as Esc does
  };
  for (const SureCase& c : cases) {
    for (bool titled : {false, true}) {
      DrawBackground();
      const platform::TextScreen before = Snapshot();
      for (std::string_view key : c.keys) console.Type(key);
      const bool answer = titled ? AreYouSureAbout("Erase Blank Cards") : AreYouSure();
      const std::string what = std::string(c.keys.front()) + (titled ? " (titled)" : "");
      EXPECT_EQ(answer, c.answer) << what;
      EXPECT_TRUE(SameScreen(before, Snapshot())) << what;
      EXPECT_EQ(console.KeysLeft(), 0u) << what;
    }
  }
}

TEST_F(ConfirmationsTest, TheTitleStandsTwoRowsAboveTheQuestion) {
  DrawBackground();
  // No key: the dialog is caught while it waits for one.
  EXPECT_THROW(AreYouSureAbout("Delete Flagged Cards"), platform::KeysExhausted);
  EXPECT_EQ(RowText(3, 5, 24), "Delete Flagged Cards");
  EXPECT_EQ(AttrAt(5, 3), AccentColour);
  EXPECT_NE(RowText(5, 1, 80).find("Are You Sure?"), std::string::npos);
}

struct RangeCase {
  const char* what;
  std::vector<std::string_view> keys;
  uint16_t offeredFrom, offeredTo;
  uint16_t from, to;
  bool cancelled;
};

TEST_F(ConfirmationsTest, AskRangeTakesBothNumbersOrIsCancelled) {
  const RangeCase cases[] = {
      {"two numbers", {"5", "Enter", "9", "Enter"}, 0, 0, 5, 9, false},
      {"offered numbers kept", {"Enter", "Enter"}, 3, 7, 3, 7, false},
      {"From above To", {"90", "Enter", "2", "Enter"}, 0, 0, 90, 2, false},
      {"the last number a card can have", {"65534", "Enter", "0", "Enter"}, 1, 1, 65534, 0, false},
      {"65535 refused at From, Esc at the message brings the offer back",
       {"65535", "Enter", "Esc", "Enter", "Enter"},
       1,
       2,
       1,
       2,
       false},
      {"65535 refused at To", {"5", "Enter", "65535", "Enter", "x", "End", "BS", "Enter"}, 1, 2, 5, 6553, false},
      {"Esc at From: To never asked", {"Esc"}, 3, 7, 3, 7, true},
      {"Esc at To", {"12", "Enter", "Esc"}, 3, 7, 12, 7, true},
      {"typed then Esc at From", {"44", "Esc"}, 3, 7, 3, 7, true},
      {"right mouse button at To", {"8", "Enter", "M-RButton"}, 3, 7, 8, 7, true},
  };
  for (const RangeCase& c : cases) {
    DrawBackground();
    const platform::TextScreen before = Snapshot();
    for (std::string_view key : c.keys) console.Type(key);
    uint16_t from = c.offeredFrom, to = c.offeredTo;
    const bool given = AskRange("Blank From:", "Blank To:", from, to);
    EXPECT_EQ(from, c.from) << c.what;
    EXPECT_EQ(to, c.to) << c.what;
    EXPECT_EQ(given, !c.cancelled) << c.what;
    EXPECT_TRUE(SameScreen(before, Snapshot())) << c.what;
    EXPECT_EQ(console.KeysLeft(), 0u) << c.what;
  }
}

TEST_F(ConfirmationsTest, TheToPromptShowsNoPieceOfTheFromPrompt) {
  DrawBackground();
  console.Type({"4", "Enter"});
  uint16_t from = 0, to = 0;
  EXPECT_THROW(AskRange("Delete From", "To", from, to), platform::KeysExhausted);
  EXPECT_EQ(RowText(6, 1, 80).find("Delete"), std::string::npos);
  EXPECT_NE(RowText(6, 1, 80).find("To"), std::string::npos);
  // Right of the shorter frame the background is back.
  EXPECT_EQ(RowText(5, 17, 80), std::string(64, 'a' + 5));
}

}  // namespace
