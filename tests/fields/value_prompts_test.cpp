#include "fields/value_prompts.h"

#include <gtest/gtest.h>

#include <vector>

#include "headless_test.h"
#include "platform/console.h"
#include "screen/screen_services.h"
#include "screen/text_utils.h"
#include "screens_at_keys.h"

namespace {

constexpr uint8_t InputAttr = 0x70, PromptAttr = 0x0F;
constexpr char Pad = static_cast<char>(250);

class ValuePromptsTest : public HeadlessTest {
 protected:
  // ValuePromptsStartUp loads the built-in ReadSettings, so a test changes them in its own body;
  // set any earlier, its values would be overwritten.
  void SetUp() override {
    HeadlessTest::SetUp();
    ScreenStartUp();
    ValuePromptsStartUp();
    KeepScreensAtKeys();
  }
  // A prompt that returns early leaves keys in the queue. They are reported as a failure and then
  // dropped, so that they do not feed the next prompt.
  void Done() {
    EXPECT_EQ(console.KeysLeft(), 0u) << "the prompt ended before its last key";
    console.ClearKeys();
  }
  // The settings the program runs with.
  static void ProgramSettings() {
    ReadSettings.PadChar = 32;
    ReadSettings.CursorAtStart = true;
    ReadSettings.EraseOnFirstKey = true;
    ReadSettings.ZeroBlank = false;
  }
};

TEST_F(ValuePromptsTest, YesNoAnswers) {
  const struct {
    const char* what;
    bool proposed;
    std::initializer_list<std::string_view> keys;
    bool answer;
    int lastKey;
    int bells;
  } cases[] = {
      {"n ends at once", true, {"n"}, false, 'N', 0},
      {"Y ends at once", false, {"Y"}, true, 'Y', 0},
      {"Enter keeps the proposal", true, {"Enter"}, true, 13, 0},
      {"Esc keeps the proposal", true, {"Esc"}, true, 27, 0},
      {"Esc keeps a no", false, {"Esc"}, false, 27, 0},
      {"a digit beeps", true, {"5", "Enter"}, true, 13, 1},
      {"other letters beep", false, {"x", "Enter"}, false, 13, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    platform::InstallConsole(&console);  // a fresh bell timer
    console.bells = 0;
    Type(c.keys);
    bool answer = c.proposed;
    const PromptEnd end = Read_Yes_No(5, 5, "Are You Sure?", 1, answer);
    Done();
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(end.key, c.lastKey);
    EXPECT_EQ(end.cancelled, c.lastKey == 27);
    EXPECT_EQ(console.bells, c.bells);
  }
}

TEST_F(ValuePromptsTest, YesNoOverwritesEvenInInsertMode) {
  ReadSettings.Insert = true;
  ProgramSettings();
  Type({"Ins", "n"});
  bool answer = true;
  Read_Yes_No(5, 5, "Are You Sure?", 1, answer);
  Done();
  EXPECT_FALSE(answer);
  EXPECT_TRUE(ReadSettings.Insert);
  // Framed: the prompt after the frame's left side, the box right after it.
  EXPECT_EQ(RowText(5, 5, 20),
            "\xB3"
            "Are You Sure?N\xB3");
  EXPECT_EQ(CharAt(5, 4), 218);
  EXPECT_EQ(AttrAt(6, 5), PromptAttr);
  EXPECT_EQ(AttrAt(19, 5), InputAttr);
}

TEST_F(ValuePromptsTest, WordRangeIsChecked) {
  const std::string wideRange =
      AlignCentre("Error value must be in the range 0 to 65535 - press any key to resume", 80, ' ');
  const struct {
    const char* what;
    uint16_t minimum, maximum;
    std::initializer_list<std::string_view> keys;
    uint16_t result;
    std::string message;  // "" when no error line is shown
  } cases[] = {
      {"maximum 0 takes 65535", 0, 0, {"65535", "Enter"}, 65535, ""},
      {"65536 is refused, Esc brings the number back", 0, 0, {"65536", "Enter", "Esc", "Enter"}, 7, wideRange},
      {"100000 is refused", 0, 0, {"100000", "Enter", "Esc", "Enter"}, 7, wideRange},
      {"any other key leaves the text to correct",
       0,
       0,
       {"65536", "Enter", "x", "End", "BS", "Enter"},
       6553,
       wideRange},
      {"a range of its own",
       5,
       10,
       {"11", "Enter", "Esc", "Esc"},
       7,
       AlignCentre("Error value must be in the range 5 to 10 - press any key to resume", 80, ' ')},
      {"below the minimum",
       5,
       10,
       {"4", "Enter", "A-d", "9", "Enter"},
       9,
       AlignCentre("Error value must be in the range 5 to 10 - press any key to resume", 80, ' ')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    screensAtKeys.clear();
    ProgramSettings();
    Type(c.keys);
    uint16_t n = 7;
    Read_Word(6, 6, 6, "From:", 2, n, c.minimum, c.maximum);
    Done();
    EXPECT_EQ(n, c.result);
    if (!c.message.empty()) {
      EXPECT_TRUE(SawRow(7, c.message));  // the row under the box
    }
    // The error line is put back afterwards.
    EXPECT_EQ(CharAt(6, 7), 200);
  }
}

TEST_F(ValuePromptsTest, WordEmptyEntryReturnsAtOnce) {
  ProgramSettings();
  uint16_t n = 42;
  Type({"A-d", "Enter"});
  const PromptEnd end = Read_Word(10, 10, 4, "Jump to Which Record", 1, n, 0, 0);
  Done();
  EXPECT_EQ(n, 42);
  EXPECT_EQ(end.key, 13);

  // Built-in settings: zero is proposed as an empty box.
  ValuePromptsStartUp();
  n = 0;
  Type({"Enter"});
  Read_Word(10, 10, 4, "Jump to Which Record", 1, n, 0, 0);
  Done();
  EXPECT_EQ(n, 0);
  EXPECT_EQ(RowText(10, 31, 35), std::string(5, Pad));
}

TEST_F(ValuePromptsTest, WordBoxHoldsTheGreatestNumber) {
  // A four-cell box would cut the proposed 12345 to 1234 on Enter.
  ProgramSettings();
  uint16_t n = 12345;
  Type({"Enter"});
  Read_Word(10, 10, 4, "Jump to Which Record", 1, n, 0, 0);
  Done();
  EXPECT_EQ(n, 12345);
  Type({"65535", "Enter"});
  Read_Word(10, 10, 4, "Jump to Which Record", 1, n, 0, 0);
  Done();
  EXPECT_EQ(n, 65535);
}

TEST_F(ValuePromptsTest, WordTakesDigitsOnly) {
  ProgramSettings();
  uint16_t n = 3;
  Type({"1", "a", "-", " ", "2", "Enter"});
  Read_Word(10, 10, 4, "Jump to Which Record", 1, n, 0, 0);
  Done();
  EXPECT_EQ(n, 12);
  EXPECT_GE(console.bells, 1);
}

// The error line goes under the box, but below row 25 there is no row, so it moves to row 24. The
// typed 0 is under the minimum, and Esc restores the 1 that Enter then accepts.
TEST_F(ValuePromptsTest, WordErrorLineAboveABoxOnTheLastRow) {
  ProgramSettings();
  uint16_t n = 1;
  Type({"0", "Enter", "Esc", "Enter"});
  Read_Word(1, 25, 5, "N:", 0, n, 1, 9);
  Done();
  EXPECT_EQ(n, 1);
  EXPECT_TRUE(SawRow(24, AlignCentre("Error value must be in the range 1 to 9 - press any key to resume", 80, ' ')));
}

// The cursor starts in front of the text here. A letter as first key clears the box, so old
// becomes N. After Right the cursor stands on the l, and n types over it: old, ond, OND.
TEST_F(ValuePromptsTest, FirstKeyErasesTheProposedText) {
  ProgramSettings();
  std::string key = "old";
  Type({"n", "Enter"});
  Read_Upper(5, 10, 60, "Search Key:", 1, key);
  Done();
  EXPECT_EQ(key, "N");

  // A movement first keeps the text.
  key = "old";
  Type({"Right", "n", "Enter"});
  Read_Upper(5, 10, 60, "Search Key:", 1, key);
  Done();
  EXPECT_EQ(key, "OND");
}

TEST_F(ValuePromptsTest, UpperTurnsTheTextIntoCapitalsEvenAfterEsc) {
  std::string text = "sunset beach";
  Type({"x", "Esc"});
  const PromptEnd end = Read_Upper(5, 10, 20, "Search Key:", 1, text);
  Done();
  EXPECT_EQ(text, "SUNSET BEACH");
  EXPECT_TRUE(end.cancelled);
  // The box shows the old value again.
  EXPECT_EQ(RowText(10, 17, 36), "SUNSET BEACH" + std::string(8, Pad));
}

// These cases use the built-in settings: the cursor starts after the text, or on the last cell of
// a full box, and typing overwrites until Ins is pressed. In "left and overwrite" the cursor goes
// from offset 3 to 1, where q replaces b.
TEST_F(ValuePromptsTest, LineEditing) {
  const struct {
    const char* what;
    std::string text;
    int width;
    std::initializer_list<std::string_view> keys;
    std::string result;
  } cases[] = {
      {"typing at the end appends", "abc", 8, {"d", "Enter"}, "abcd"},
      {"a full box overwrites its last cell", "abcd", 4, {"x", "Enter"}, "abcx"},
      {"left and overwrite", "abc", 8, {"Left", "Left", "q", "Enter"}, "aqc"},
      {"right stops after the text", "ab", 8, {"Home", "Right", "Right", "Right", "x", "Enter"}, "abx"},
      {"home and delete", "abc", 8, {"Home", "Del", "Enter"}, "bc"},
      {"backspace", "abc", 8, {"BS", "BS", "Enter"}, "a"},
      {"backspace at the start does nothing", "abc", 8, {"Home", "BS", "Enter"}, "abc"},
      {"insert", "abc", 8, {"Home", "Ins", "x", "y", "Enter"}, "xyabc"},
      {"alt-d clears", "abc", 8, {"A-d", "z", "Enter"}, "z"},
      {"end goes after the text", "abc", 8, {"Home", "End", "d", "Enter"}, "abcd"},
      {"lower case stays", "", 12, {"Mixed Case!", "Enter"}, "Mixed Case!"},
      {"the left button takes the text", "", 8, {"ok", "M-LButton"}, "ok"},
      {"the right button is Esc", "keep", 8, {"zz", "M-RButton"}, "keep"},
      {"the wheel is ignored", "ab", 8, {"M-Up", "M-Down", "c", "Enter"}, "abc"},
      {"a long text is cut to the box", "abcdefghij", 4, {"Enter"}, "abcd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = c.text;
    Type(c.keys);
    Read_String(10, 10, c.width, "Text:", 1, text);
    Done();
    EXPECT_EQ(text, c.result);
  }
}

// A prompt that takes more than its box shows (a path typed in the file
// browser) scrolls the text so that the cursor stays in the box.
TEST_F(ValuePromptsTest, ATextLongerThanItsBoxScrollsWithTheCursor) {
  ReadSettings.PadChar = 32;
  std::string text;
  Type({"abcdefghijkl", "Home", "Right", "X", "End", "Enter"});
  // Screens are counted from 0 after this clear. The twelve letters are keys 0 to 11, so screen 12
  // is the one at which Home is read.
  screensAtKeys.clear();
  // The box has 8 cells, but the last argument allows 20 characters. With the cursor at offset 12,
  // the window has to start at offset 5, the letter f.
  Read_String(10, 10, 8, "", 0, text, 20);
  Done();
  EXPECT_EQ(text, "aXcdefghijkl");
  // Before Home: the last seven letters, the cursor in the last cell.
  EXPECT_EQ(RowAtKey(12, 10, 10, 17), "fghijkl ");
  EXPECT_EQ(CursorAtKey(12).x, 17);
  // After Home the start again, the cursor on its first cell.
  EXPECT_EQ(RowAtKey(13, 10, 10, 17), "abcdefgh");
  EXPECT_EQ(CursorAtKey(13).x, 10);
  // At the longest, the last character is typed over, as in a full box.
  text.clear();
  Type({"abcdefghijklmnopqrstuvwxyz", "Enter"});
  // The letters a to s fill 19 places; t and the letters after it all land on the 20th, where z
  // remains.
  Read_String(10, 10, 8, "", 0, text, 20);
  Done();
  EXPECT_EQ(text, "abcdefghijklmnopqrsz");
}

// Inserting needs a free cell. With three letters in three cells, x and y are dropped in silence
// and nothing is pushed out.
TEST_F(ValuePromptsTest, InsertIntoAFullBoxIgnoresKeysWithoutBeep) {
  ReadSettings.Insert = true;
  std::string text = "abc";
  Type({"Home", "x", "y", "Enter"});
  Read_String(10, 10, 3, "Text:", 1, text);
  Done();
  EXPECT_EQ(text, "abc");
  EXPECT_EQ(console.bells, 0);
}

TEST_F(ValuePromptsTest, EscCanBeRefused) {
  ReadSettings.EscAllowed = false;
  std::string text = "abc";
  Type({"Esc", "d", "Enter"});
  Read_String(10, 10, 8, "Text:", 1, text);
  Done();
  EXPECT_EQ(text, "abcd");
  EXPECT_EQ(console.bells, 1);
}

// Five letters and eight cells take 13 columns, which from 75 would run to 87. The start moves to
// 67, so the box ends in 79 and column 80 stays untouched.
TEST_F(ValuePromptsTest, UnframedPromptNearTheRightEdgeMovesLeft) {
  std::string text = "ab";
  Type({"Enter"});
  Read_String(75, 5, 8, "Name:", 0, text);
  Done();
  EXPECT_EQ(RowText(5, 67, 71), "Name:");
  for (int x = 67; x <= 71; ++x) EXPECT_EQ(AttrAt(x, 5), PromptAttr);
  EXPECT_EQ(RowText(5, 72, 79), "ab" + std::string(6, Pad));
  for (int x = 72; x <= 79; ++x) EXPECT_EQ(AttrAt(x, 5), InputAttr);
  EXPECT_EQ(AttrAt(80, 5), 7);
  EXPECT_EQ(AttrAt(66, 5), 7);
}

TEST_F(ValuePromptsTest, FramedPromptStaysOnTheScreen) {
  std::string text;
  Type({"Enter"});
  Read_String(70, 10, 8, "Name:", 1, text);
  Done();
  // Inner width 14: the frame takes columns 66 to 80.
  EXPECT_TRUE(Framed(66, 9, 80, 11, SingleLineFrame));
  EXPECT_EQ(RowText(10, 67, 71), "Name:");
  EXPECT_EQ(AttrAt(72, 10), InputAttr);
  EXPECT_EQ(AttrAt(79, 10), InputAttr);
}

TEST_F(ValuePromptsTest, PromptOnTheFrameLines) {
  std::string text;
  Type({"Enter"});
  Read_String(10, 10, 8, "^Top", 1, text);
  Done();
  EXPECT_EQ(RowText(9, 10, 15), "\xDATop\xC4\xC4");
  EXPECT_EQ(AttrAt(11, 10), InputAttr);
  EXPECT_EQ(CharAt(10, 10), 179);

  Type({"Enter"});
  Read_String(10, 20, 8, "_Bottom", 1, text);
  Done();
  // Inner width 9: the text ends against the frame's right side at column 19.
  EXPECT_EQ(RowText(21, 12, 19),
            "\xC4"
            "Bottom\xD9");
  EXPECT_EQ(CharAt(19, 21), 217);
}

TEST_F(ValuePromptsTest, CursorIsPutBack) {
  SetCursorAt(3, 4);
  SetCursorLines(6, 7);
  const platform::CursorState before = Cursor();
  std::string text = "abc";
  Type({"Ins", "Enter"});
  Read_String(10, 10, 8, "Text:", 1, text);
  Done();
  EXPECT_EQ(Cursor(), before);
}

}  // namespace
