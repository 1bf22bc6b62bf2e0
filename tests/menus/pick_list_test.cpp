#include "menus/pick_list.h"

#include <gtest/gtest.h>

#include "headless_test.h"
#include "platform/keys.h"
#include "screen/fw.h"
#include "screen/screen_services.h"
#include "screen/screenio.h"

namespace {

constexpr int X = 10, Y = 10, Width = 15, Lines = 3;
constexpr uint8_t CallerAttr = 0x1E;

class PickListTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    ScreenStartUp();
    ScreenioStartUp();
    FWStartUp();
    PickListStartUp();
    // The caller's lines, in a colour of its own.
    const char* texts[] = {"Search", "Find Blank", "Next"};
    for (int k = 1; k <= Lines; ++k) WriteWithAttribute(X + 1, Y + k, CallerAttr, AlignedLine(texts[k - 1]));
  }
  // The text must not be longer than Width, or the unsigned subtraction would wrap and ask for a
  // huge string.
  static std::string AlignedLine(const std::string& t) { return t + std::string(Width - t.size(), ' '); }

  int Pick(int start, std::initializer_list<std::string_view> keys) {
    Type(keys);
    const int result = Pick_From_List(X, Y, Width, Lines, start);
    EXPECT_EQ(console.KeysLeft(), 0u) << "the list ended before its last key";
    console.ClearKeys();
    return result;
  }
};

TEST_F(PickListTest, KeysAndResults) {
  const struct {
    const char* what;
    int start;
    std::initializer_list<std::string_view> keys;
    int result;
  } cases[] = {
      {"enter at once gives the start line", 2, {"Enter"}, 2},
      {"up on the first line wraps to the last", 1, {"Up", "Enter"}, 3},
      {"down on the last line wraps to the first", 3, {"Down", "Enter"}, 1},
      {"down then up", 1, {"Down", "Down", "Up", "Enter"}, 2},
      {"F1 shows the help and chooses nothing, nor does the key that closes it", 1, {"Down", "F1", "Esc", "Enter"}, 2},
      {"letters and paging keys do nothing", 2, {"s", "N", "Home", "End", "PgUp", "PgDn", "F10", "Enter"}, 2},
      {"Esc gives 0", 3, {"Up", "Esc"}, 0},
      {"mouse events are no keys", 1, {"M-Down", "M-LButton", "Enter"}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Pick(c.start, c.keys), c.result);
  }
}

TEST_F(PickListTest, HighlightChangesOnlyAttributes) {
  const std::string before = RowText(12, X + 1, X + Width);
  EXPECT_EQ(Pick(1, {"Down", "Down", "Up", "Enter"}), 2);
  for (int x = X + 1; x <= X + Width; ++x) {
    EXPECT_EQ(AttrAt(x, Y + 1), 7);
    EXPECT_EQ(AttrAt(x, Y + 2), 112);
    EXPECT_EQ(AttrAt(x, Y + 3), 7);
  }
  // The caller's line 1 colour is gone only where the bar passed.
  EXPECT_EQ(RowText(12, X + 1, X + Width), before);
  EXPECT_EQ(RowText(Y + 1, X + 1, X + 6), "Search");
  EXPECT_EQ(AttrAt(X, Y + 2), 7);
  EXPECT_NE(AttrAt(X + Width + 1, Y + 2), 112);
}

// A letter's place in PickHotLetters is its line: N is third and returns 3 without Enter. Case
// counts, so n is ignored.
TEST_F(PickListTest, HotLettersAndExitKeysWhenSet) {
  PickHotLetters = "SFN";
  PickExitKeys = {platform::scan::F10};
  EXPECT_EQ(Pick(1, {"N"}), 3);
  EXPECT_EQ(Pick(1, {"n", "Enter"}), 1);
  EXPECT_EQ(Pick(2, {"F10"}), 255);
  EXPECT_EQ(AttrAt(X + 1, Y + 2), 112);
}

}  // namespace
