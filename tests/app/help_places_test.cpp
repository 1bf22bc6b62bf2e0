// F1 at every place a key is read shows the keys of that place and cancels,
// answers or chooses nothing: each row reaches one place of a command and
// runs the command to its end twice, once as it is and once with F1 and Esc
// (the key that takes the help away) typed at the place. Both runs must leave
// the same card file, current card, print out and program end, with every
// key read; the help must show the place's own title, keep the help and
// status lines in view, and leave the screen exactly as it was. The keys of a
// command's closing line are not typed: whether it waits is its own affair.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_fixture.h"
#include "card_screen/card_screen.h"
#include "core/card_store.h"
#include "screen/help_texts.h"

namespace {

class HelpPlacesTest : public CommandTest {
 protected:
  struct Run {
    Outcome outcome;
    std::vector<platform::TextScreen> screens;  // at each key read
  };

  // Runs the command of the menu pair, or with main pick 0 the whole program
  // on CARDS.VQD, over the keys.
  Run RunWith(uint8_t mainPick, uint8_t subPick, const std::vector<std::string_view>& keys,
              const std::string& printer) {
    std::filesystem::remove(tempDir / "CARDS.VQD~");
    StartCommand(printer);
    WriteFileBytes(tempDir / "OTHER.VQD", "");
    WriteFileBytes(tempDir / "ORDER.QXS", std::string("\x08\x01\x02\x03\x04\x05\x06\x07\x09\x0a\x0b", 11));
    std::filesystem::create_directories(tempDir / "nothing");
    ShowCard(CurrentCardNo);  // as the main loop does before every command
    console.keepScreens = true;
    console.screens.clear();
    for (auto k : keys) console.Type(k);
    Run run;
    run.outcome = RunTyped(mainPick, subPick);
    run.screens = console.screens;
    console.keepScreens = false;
    return run;
  }

  // How many keys the entries stand for.
  size_t KeyCount(const std::vector<std::string_view>& entries) {
    for (auto k : entries) console.Type(k);
    const size_t n = console.KeysLeft();
    console.ClearKeys();
    return n;
  }

  static std::string TextOf(const platform::TextScreen& s) {
    std::string text;
    for (int y = 1; y <= platform::ScreenRows; ++y) text += RowOf(s, y) + "\n";
    return text;
  }
};

struct Place {
  const char* where;
  uint8_t mainPick, subPick;             // 0: the whole program
  std::vector<std::string_view> before;  // the keys that reach the place
  std::vector<std::string_view> after;   // the keys that end the command from there
  std::string shown;                     // a text of the help the place shows
  std::string printer = "";              // a printer destination of the row's own
};

std::string TitleOf(HelpPlace place) { return HelpOf(place).Title; }

TEST_F(HelpPlacesTest, F1AtEveryPlaceAKeyIsReadShowsItsKeysAndCancelsNothing) {
  const std::vector<std::string_view> sun = {"Enter", "sun", "Enter"};  // Flag Search in all fields for "sun"
  auto then = [](std::vector<std::string_view> keys, std::initializer_list<std::string_view> more) {
    keys.insert(keys.end(), more);
    return keys;
  };
  const Place places[] = {
      {"the menu (a key typed during the title is its first)", 0, 0, {}, {"Esc", "Esc"}, "Keys of the menu"},
      {"the menu's Flag drop-down",
       0,
       0,
       {"Right", "Right", "Right", "Right", "Down"},
       {"Esc", "Esc"},
       "Keys of the menu"},
      {"Edit, typing in Title", 2, 0, {"ab"}, {"cd", "F10"}, "Keys in Edit"},
      {"Edit: Jump to Which Record", 2, 0, {"A-j", "4"}, {"Enter", "F10"}, TitleOf(HelpPlace::Jump)},
      {"Edit: a number out of range in Jump",
       2,
       0,
       {"A-j", "99999", "Enter"},
       {"x", "Esc", "F10"},
       TitleOf(HelpPlace::NumberError)},
      {"Edit: a Value that cannot be kept",
       2,
       0,
       {"Down", "Down", "Down", "Down", "Down", "5", "F10"},
       {"Esc", "F10"},
       TitleOf(HelpPlace::RefusedValue)},
      {"Edit: Alt-E's question", 2, 0, {"A-e"}, {"n", "F10"}, TitleOf(HelpPlace::EraseAllQuestion)},
      {"Edit: the Locate pop-up", 2, 0, {"A-l"}, {"Down", "Up", "Esc", "F10"}, TitleOf(HelpPlace::LocatePopup)},
      {"Edit: Zap's question", 2, 0, {"A-z"}, {"n", "F10"}, TitleOf(HelpPlace::Sure)},
      {"Edit: Sort's browser", 2, 0, {"A-s"}, {"Esc", "F10"}, "sort in directory order"},
      {"Flag Search: the field list", 5, 1, {}, {"Down", "Esc"}, TitleOf(HelpPlace::FieldList)},
      {"Flag Search: the text",
       5,
       1,
       {"Enter", "sun"},
       {"Enter", "n", "n", "n", "Space"},
       TitleOf(HelpPlace::SearchString)},
      {"Flag Search: Case Sensitive", 5, 1, sun, {"n", "n", "n", "Space"}, TitleOf(HelpPlace::CaseQuestion)},
      {"Flag Search: Ask before flagging",
       5,
       1,
       then(sun, {"n"}),
       {"n", "n", "Space"},
       TitleOf(HelpPlace::AskQuestion)},
      {"Flag Search: Clear Flags", 5, 1, then(sun, {"n", "n"}), {"n", "Space"}, TitleOf(HelpPlace::ClearQuestion)},
      {"Flag Search: the message before it begins",
       5,
       1,
       then(sun, {"n", "n", "n"}),
       {"Space"},
       TitleOf(HelpPlace::Message)},
      {"Flag Search: a card found, to confirm",
       5,
       1,
       then(sun, {"n", "y", "n", "Space"}),
       {"y", "n"},
       TitleOf(HelpPlace::FlagThisCard)},
      {"Flag older than what date?", 5, 2, {}, {"Enter"}, TitleOf(HelpPlace::OlderDate)},
      {"Flag younger than what date?", 5, 3, {"1"}, {"Esc"}, TitleOf(HelpPlace::YoungerDate)},
      {"Flag Older than: a date that is none", 5, 2, {"1", "Enter"}, {"Space", "Esc"}, TitleOf(HelpPlace::Message)},
      {"Unflag All: Are You Sure?", 5, 5, {}, {"Enter"}, TitleOf(HelpPlace::Sure)},
      {"Locate Search: the field list",
       8,
       1,
       {"Down"},
       {"Up", "Enter", "bridge", "Enter"},
       TitleOf(HelpPlace::FieldList)},
      {"Locate Search: Search Key", 8, 1, {"Enter", "bri"}, {"dge", "Enter"}, TitleOf(HelpPlace::SearchKey)},
      {"Locate Search: a pattern that does not compile",
       8,
       1,
       {"Enter", "/(/", "Enter"},
       {"Space", "Esc"},
       TitleOf(HelpPlace::PatternError)},
      {"Flag Search: a pattern that does not compile",
       5,
       1,
       {"Enter", "/(/", "Enter"},
       {"Space", "Esc"},
       TitleOf(HelpPlace::PatternError)},
      {"Blank Range: From", 6, 2, {}, {"4", "Enter", "4", "Enter"}, TitleOf(HelpPlace::Range)},
      {"Delete Range: To", 7, 2, {"4", "Enter"}, {"4", "Enter", "n"}, TitleOf(HelpPlace::Range)},
      {"Delete Current: Are You Sure?", 7, 5, {}, {"n"}, TitleOf(HelpPlace::Sure)},
      {"Print Current: the printer is not ready",
       4,
       5,
       {},
       {"Esc"},
       TitleOf(HelpPlace::Retry),
       "|cat >/dev/null; echo off >&2; exit 1"},
      {"File Another: the browser", 1, 1, {"Down"}, {"Esc"}, "sort in directory order"},
      {"File Another: a typed name", 1, 1, {"x"}, {"Esc", "Esc"}, TitleOf(HelpPlace::TypedName)},
      {"File Another: the directory prompt", 1, 1, {"A-c"}, {"Esc", "Esc"}, TitleOf(HelpPlace::DirectoryPrompt)},
      {"Export: the browser under its heading", 1, 4, {}, {"Esc"}, "sort in directory order"},
      {"Export: the question before it replaces a file",
       1,
       4,
       {"OTHER.VQD", "Enter"},
       {"n"},
       TitleOf(HelpPlace::ReplaceQuestion)},
      {"Sort: the window of the fields", 3, 0, {"Enter", "d"}, {"Enter", "Esc"}, "Keys of the sort fields"},
      {"Sort: keep the order?", 3, 0, {"Enter", "F10"}, {"Esc"}, TitleOf(HelpPlace::KeepSortQuestion)},
      {"Sort: the name to keep it as", 3, 0, {"Enter", "F10", "y"}, {"Esc"}, TitleOf(HelpPlace::KeepSortName)},
      {"Sort: a sort specification of that name",
       3,
       0,
       {"Enter", "F10", "y", "ORDER", "Enter"},
       {"Esc"},
       TitleOf(HelpPlace::ReplaceSortFile)},
      {"File Another: the prompt of an empty list",
       1,
       1,
       {"A-c", "nothing/*.VQD", "Enter"},
       {"Esc", "Esc"},
       TitleOf(HelpPlace::NoFilesName)},
      {"File Photos: the folder", 1, 6, {}, {"Esc"}, TitleOf(HelpPlace::PhotoFolder)},
      {"Set Field of Flagged: the field list", 9, 1, {}, {"Down", "Esc"}, TitleOf(HelpPlace::SetFieldList)},
      {"Set Field of Flagged: the value", 9, 1, {"Enter", "x"}, {"Esc"}, "Keys of the value"},
      {"Set Field of Flagged: the question",
       9,
       1,
       {"Enter", "x", "Enter"},
       {"n"},
       TitleOf(HelpPlace::SetFieldQuestion)},
      {"Count Values: the field list", 9, 2, {}, {"Esc"}, TitleOf(HelpPlace::CountFieldList)},
      {"Count Values: the list of values", 9, 2, {"Enter", "Down"}, {"Esc"}, "Keys of the values"},
      {"Count Values: unflag the others?",
       9,
       2,
       {"Enter", "Enter"},
       {"Esc", "Esc"},
       TitleOf(HelpPlace::UnflagOthersQuestion)},
  };
  for (const Place& p : places) {
    SCOPED_TRACE(p.where);
    std::vector<std::string_view> plain = p.before, helped = p.before;
    plain.insert(plain.end(), p.after.begin(), p.after.end());
    helped.insert(helped.end(), {"F1", "Esc"});
    helped.insert(helped.end(), p.after.begin(), p.after.end());
    const Run without = RunWith(p.mainPick, p.subPick, plain, p.printer);
    const Run with = RunWith(p.mainPick, p.subPick, helped, p.printer);
    EXPECT_EQ(without.outcome.keysLeft, 0u) << "the command ended before its keys";
    EXPECT_TRUE(with.outcome == without.outcome) << "F1 changed what the command did";

    // The screens at F1, at the key that takes the help away, and at the next key.
    const size_t f1 = KeyCount(p.before);
    if (with.screens.size() <= f1 + 2 || without.screens.size() <= f1) {
      ADD_FAILURE() << "the place was left before the help came and went";
      continue;
    }
    const platform::TextScreen& at = with.screens[f1];
    const platform::TextScreen& help = with.screens[f1 + 1];
    const platform::TextScreen& back = with.screens[f1 + 2];
    EXPECT_TRUE(SameScreen(at, without.screens[f1])) << "not the same place:\n" << TextOf(at);
    EXPECT_NE(TextOf(help).find(p.shown), std::string::npos) << TextOf(help);
    for (int y : {24, 25}) EXPECT_EQ(RowOf(help, y), RowOf(at, y)) << "row " << y << " hidden by the help";
    EXPECT_TRUE(SameScreen(back, at)) << "the help did not put the screen back:\n" << TextOf(at) << TextOf(back);
  }
}

}  // namespace
