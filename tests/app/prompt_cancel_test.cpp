// With a mouse, the right button cancels every prompt and dialog that Esc
// cancels, with the same result: each row reaches one prompt of a command,
// cancels it once with Esc and once with the right button, and both runs
// must leave the same card file, the same current card and the same print
// out, with every scripted key read.
#include <functional>
#include <string>
#include <vector>

#include "app/command_fixture.h"
#include "core/card_store.h"

namespace {

class PromptCancelTest : public CommandTest {
 protected:
  Outcome Run(uint8_t mainPick, uint8_t subPick, const std::vector<std::string_view>& before, std::string_view cancel,
              const std::vector<std::string_view>& after, const std::string& printer) {
    StartCommand(printer);
    for (auto k : before) console.Type(k);
    console.Type(cancel);
    for (auto k : after) console.Type(k);
    return RunTyped(mainPick, subPick);
  }
};

struct CancelCase {
  const char* prompt;
  uint8_t mainPick, subPick;
  std::vector<std::string_view> before;  // the keys that reach the prompt
  std::vector<std::string_view> after;   // the keys that end the command afterwards
  std::string printer;                   // a printer destination of the row's own
};

TEST_F(PromptCancelTest, TheRightButtonCancelsWhereverEscDoes) {
  const std::string original = CardFileBytes(Cards());
  const CancelCase cases[] = {
      {"Unflag All: Are You Sure?", 5, 5, {}, {}, ""},
      {"Delete Flagged: Are You Sure?", 7, 3, {}, {}, ""},
      {"Delete Range: From", 7, 2, {}, {}, ""},
      {"Delete Range: To", 7, 2, {"1", "Enter"}, {}, ""},
      {"Print Range: From", 4, 2, {}, {}, ""},
      {"Flag older than what date?", 5, 2, {}, {}, ""},
      {"Flag younger than what date?", 5, 3, {}, {}, ""},
      {"Flag Search: the field list", 5, 1, {}, {}, ""},
      {"Flag Search: the search text, then Esc at the first question", 5, 1, {"Enter", "sun"}, {"Esc"}, ""},
      {"Flag Search: Case Sensitive (Y/N)", 5, 1, {"Enter", "sun", "Enter"}, {}, ""},
      {"Flag Search: Ask before flagging? (Y/N)", 5, 1, {"Enter", "sun", "Enter", "n"}, {}, ""},
      {"Flag Search: Clear Flags before searching? (Y/N)", 5, 1, {"Enter", "sun", "Enter", "n", "n"}, {}, ""},
      {"Locate Search: the field list", 8, 1, {}, {}, ""},
      {"Locate Search: Search Key", 8, 1, {"Enter", "bridge"}, {}, ""},
      {"Edit: typing in Title (the field's text is dropped)", 2, 0, {"zzz"}, {}, ""},
      {"Edit: Jump to Which Record", 2, 0, {"A-j", "4"}, {"F10"}, ""},
      {"Edit: the range pop-up of Jump puts the number back", 2, 0, {"A-j", "99999", "Enter"}, {"Enter", "F10"}, ""},
      {"Edit: the pop-up of an invalid Value puts it back",
       2,
       0,
       {"Down", "Down", "Down", "Down", "Down", "5", "F10"},
       {"F10"},
       ""},
      {"Edit: the Locate pop-up", 2, 0, {"A-l"}, {"F10"}, ""},
      {"File, Another: the file picker", 1, 1, {}, {}, ""},
      {"File, Another: a typed name in the picker", 1, 1, {"x.vqd"}, {"Esc"}, ""},
      {"Sort: the file picker", 3, 0, {}, {}, ""},
      {"Sort: the window of the fields", 3, 0, {"Enter", "d"}, {}, ""},
      {"Sort: Keep this order for next time? (Y/N)", 3, 0, {"Enter", "d", "Enter", "F10"}, {}, ""},
      {"Sort: Keep it as", 3, 0, {"Enter", "d", "Enter", "F10", "y"}, {}, ""},
      {"Sort: replace it? (Y/N)", 3, 0, {"Enter", "d", "Enter", "F10", "y", "ORDER", "Enter"}, {}, ""},
      // Given up, the print ends with a line that says so, which needs no key.
      {"Print Current: the printer is not ready", 4, 5, {}, {}, "|cat >/dev/null; echo off >&2; exit 1"},
  };
  // So that the sort's picker lists a file rather than asking for a name.
  WriteFileBytes("ORDER.QXS", std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b", 11));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.prompt);
    const Outcome esc = Run(c.mainPick, c.subPick, c.before, "Esc", c.after, c.printer);
    const Outcome right = Run(c.mainPick, c.subPick, c.before, "M-RButton", c.after, c.printer);
    EXPECT_EQ(esc.keysLeft, 0u);
    EXPECT_EQ(right.keysLeft, 0u);
    EXPECT_FALSE(esc.waitedForMore);
    EXPECT_FALSE(right.waitedForMore);
    EXPECT_EQ(right.file, esc.file) << "the right button changed the cards otherwise than Esc";
    EXPECT_EQ(right.current, esc.current);
    EXPECT_EQ(right.printed, esc.printed);
    EXPECT_EQ(right.file, original) << "a cancelled prompt changed the cards";
    EXPECT_EQ(right.printed, "");
  }
}

}  // namespace
