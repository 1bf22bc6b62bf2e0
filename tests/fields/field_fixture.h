// The fixture of the field engine tests: a clean screen and engine, and the
// screen recorded each time the program waits for a key, so that a test can
// look at what the user saw before every key of its script.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fields/field_engine.h"
#include "headless_test.h"
#include "platform/console.h"
#include "platform/text_screen.h"
#include "screen/screen_services.h"
#include "screens_at_keys.h"

constexpr char Pad = static_cast<char>(250);
inline std::string Pads(int n) { return std::string(static_cast<size_t>(n), Pad); }

constexpr uint8_t ActiveAttr = 0x1F;    // 15 on 1
constexpr uint8_t InactiveAttr = 0x71;  // 1 on 7
constexpr uint8_t MessageAttr = 0x4E;   // 14 on 4

class FieldEngineTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    ScreenStartUp();
    FieldEngineStartUp();
    KeepScreensAtKeys();
  }

  // Process_Input must use up its script exactly.
  // Gives the key that ended it.
  int Run(uint8_t start = 1) {
    const int ended = Process_Input(start);
    EXPECT_EQ(console.KeysLeft(), 0u) << "Process_Input ended before its last key";
    console.ClearKeys();
    return ended;
  }

  InputField& Field(uint8_t id) { return Current_Field_Table()->Fields[id]; }
};
