/*
 * Turns key names into BIOS pairs with KeyByName, and text that names no key into one key per
 * character with KeysOf.
 */
#include <gtest/gtest.h>

#include "platform/keys.h"

using platform::BiosKey;

TEST(KeyNames, NamesGiveBiosPairs) {
  // "A-" gives character 0 with the letter's scan code, "C-" the control character with scan code
  // 0: q is 17.
  struct Case {
    const char* name;
    BiosKey key;
  } cases[] = {
      {"Enter", {13, 28, 0}}, {"Esc", {27, 1, 0}},     {"S-Tab", {0, 15, 0}}, {"F1", {0, 59, 0}},
      {"F10", {0, 68, 0}},    {"F12", {0, 134, 0}},    {"A-x", {0, 45, 0}},   {"A-Q", {0, 16, 0}},
      {"A-m", {0, 50, 0}},    {"C-q", {17, 0, 0}},     {"PgDn", {0, 81, 0}},  {"C-PgUp", {0, 132, 0}},
      {"M-LButton", {0, 0, platform::mouse::LeftButton}},
  };
  for (const auto& c : cases) {
    auto k = platform::KeyByName(c.name);
    // Stops here on an unknown name, because the next line dereferences the result.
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
