#include <gtest/gtest.h>

#include <vector>

#include "platform/keys.h"

using platform::Key;

TEST(KeyNames, NamesGiveBiosPairs) {
  struct Case {
    const char* name;
    Key key;
  } cases[] = {
      {"Enter", {13, 28, 0}},
      {"Esc", {27, 1, 0}},
      {"S-Tab", {0, 15, 0}},
      {"F1", {0, 59, 0}},
      {"F10", {0, 68, 0}},
      {"F12", {0, 134, 0}},
      {"A-x", {0, 45, 0}},
      {"A-Q", {0, 16, 0}},
      {"A-m", {0, 50, 0}},
      {"C-q", {17, 0, 0}},
      {"PgDn", {0, 81, 0}},
      {"C-PgUp", {0, 132, 0}},
      {"M-LButton", {0, 0, platform::mouse::LeftButton}},
  };
  for (const auto& c : cases) {
    auto k = platform::KeyByName(c.name);
    ASSERT_TRUE(k.has_value()) << c.name;
    EXPECT_EQ(*k, c.key) << c.name;
  }
}

TEST(KeyNames, OtherEntriesAreTypedText) {
  auto keys = platform::KeysOf("sun");
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys[0].ch, 's');
  EXPECT_EQ(keys[2].ch, 'n');
}

// The key's one number and whether it cancels, for a key of every kind: the
// control keys keep their character even with their scan code, an extended
// key is 256 + its scan, a mouse event 512 + its number, and only Esc and
// the right button cancel.
TEST(KeyCodes, EveryKindOfKeyHasItsNumberAndOnlyEscAndTheRightButtonCancel) {
  using platform::code::ExtendedBase;
  using platform::code::MouseBase;
  struct Case {
    const char* name;
    int code;
    bool cancels;
  } cases[] = {
      {"Esc", 27, true},
      {"M-RButton", MouseBase + platform::mouse::RightButton, true},
      {"Enter", 13, false},
      {"BS", 8, false},
      {"Tab", 9, false},
      {"C-a", 1, false},
      {"Space", ' ', false},
      {"z", 'z', false},
      {"\x84", 0x84, false},
      {"S-Tab", ExtendedBase + 15, false},
      {"F1", ExtendedBase + 59, false},
      {"F12", ExtendedBase + 134, false},
      {"A-x", ExtendedBase + 45, false},
      {"C-PgUp", ExtendedBase + 132, false},
      {"Del", ExtendedBase + 83, false},
      {"M-Up", MouseBase + platform::mouse::Up, false},
      {"M-LButton", MouseBase + platform::mouse::LeftButton, false},
  };
  for (const auto& c : cases) {
    const std::vector<Key> keys = platform::KeysOf(c.name);
    ASSERT_EQ(keys.size(), 1u) << c.name;
    EXPECT_EQ(keys[0].Code(), c.code) << c.name;
    EXPECT_EQ(keys[0].Cancels(), c.cancels) << c.name;
  }
  EXPECT_EQ(platform::PasteKey().Code(), platform::code::Paste);
  EXPECT_FALSE(platform::PasteKey().Cancels());
  // Extended keys no keyboard sends, the keypad centre among them, have no number.
  for (uint8_t scan : {0, 1, 14, 28, 39, 57, 76, 78, 141, 255})
    EXPECT_EQ(platform::ExtendedKey(scan).Code(), platform::code::NoCode) << int(scan);
  EXPECT_EQ(platform::MouseKey(platform::mouse::Last + 1).Code(), platform::code::NoCode);
}
