// The browse-and-edit loop: what reaches the card file for each way of
// paging, typing and leaving, and what the screen shows.
#include "app/edit_loop.h"

#include <csignal>
#include <cstdlib>

#include "app/app_fixture.h"
#include "app/main_loop.h"
#include "card_screen/card_screen.h"
#include "core/card_store.h"
#include "fields/card_form.h"
#include "fields/dialog_settings.h"
#include "operations/closing_line.h"
#include "platform/files.h"
#include "screen/text_utils.h"

namespace {

class EditLoopTest : public AppTest {
 protected:
  // Runs the Edit command from card n over the scripted keys, which must end it.
  void Edit(uint16_t n, std::initializer_list<std::string_view> keys) { Edit(n, std::vector<std::string_view>(keys)); }
  // Edit from card n with the keys, the closing lines of the commands run
  // from it kept for the edit loop's redraw, as when the menu runs it.
  void Edit(uint16_t n, const std::vector<std::string_view>& keys) {
    CurrentCardNo = n;
    for (std::string_view key : keys) console.Type(key);
    {
      ClosingLineAfterRedraw later;
      EditCards();
    }
    EXPECT_EQ(console.KeysLeft(), 0u);
    EXPECT_FALSE(ClosingLinePending());
  }

  std::vector<CardRecord> Cards(int count) {
    std::vector<CardRecord> cards;
    for (int i = 0; i < count; ++i) cards.push_back(Card("card " + std::to_string(i)));
    return cards;
  }
};

// Past the last card the loop shows an empty card; it becomes a card only
// once something is done to it, so that paging or jumping there and back
// makes no card nobody asked for.
TEST_F(EditLoopTest, AnEmptyCardPastTheEndIsWrittenOnlyOnceSomethingIsDoneToIt) {
  struct Case {
    const char* what;
    std::vector<std::string_view> keys;
    const char* position;  // on the status line when the loop is left
    size_t cards;          // on file afterwards
  };
  const Case cases[] = {
      {"PgUp onto the new card, Alt-A", {"PgUp", "A-a"}, "3 of 3          ", 3},
      {"PgUp over the new card and past it", {"PgUp", "PgUp", "A-a"}, "4 of 3          ", 3},
      {"PgUp onto the new card, F10", {"PgUp", "F10"}, "3 of 3          ", 3},
      {"PgUp onto the new card and back", {"PgUp", "PgDn", "A-a"}, "2 of 3          ", 3},
      {"Jump past the end, Esc", {"A-j", "100", "Enter", "Esc"}, "100 of 3        ", 3},
      {"Jump past the end, Alt-B and Alt-M, F10", {"A-j", "100", "Enter", "A-b", "A-m", "F10"}, "100 of 3        ", 3},
      {"typed and taken back", {"PgUp", "x", "BS", "PgUp", "A-a"}, "4 of 3          ", 3},
      {"typed into", {"PgUp", "Sunset", "PgUp", "A-a"}, "4 of 4          ", 4},
      {"flagged", {"PgUp", "A-f", "F10"}, "3 of 3          ", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenCards("C.VQD", Cards(3));
    Edit(2, c.keys);
    EXPECT_EQ(RowText(25, 14, 29), c.position);
    const auto cards = CardsOnFile("C.VQD");
    ASSERT_EQ(cards.size(), c.cards);
    if (c.cards == 4) {
      EXPECT_EQ(CardStamp(cards[3]), Today());
    }
    CloseStore();
  }
}

// Locate from within Edit, Next after the last match: the message, and the
// card stays the card being edited; nothing is added.
TEST_F(EditLoopTest, ALocateThatFindsNothingInEditStaysOnTheCard) {
  OpenCards("L.VQD", Cards(3));
  console.keepScreens = true;
  // Each locate's closing line stands over the card it leaves, in the help
  // line's place, and the next Alt-L acts at once.
  Edit(0, {"A-l", "Enter", "Down", "Enter", "card", "Enter",  // Search, Title: card 0
           "A-l", "Down",  "Down", "Enter",                   // Next: card 1
           "A-l", "Down",  "Down", "Enter",                   // Next: card 2
           "A-l", "Down",  "Down", "Enter",                   // Next: none
           "A-l", "Down",  "Down", "Enter", "F10"});          // and again
  EXPECT_EQ(CurrentCardNo, 2);
  EXPECT_EQ(RowText(25, 14, 29), "2 of 3          ");
  EXPECT_EQ(CardsOnFile("L.VQD").size(), 3u);
  const std::string none = "No card after card 2 holds \"card\" in Title";
  EXPECT_EQ(ClosingLinesShown(),
            (std::vector<std::string>{"Card 0 holds \"card\" in Title", "Card 1 holds \"card\" in Title",
                                      "Card 2 holds \"card\" in Title", none, none}));
  EXPECT_EQ(MessagesShown(), std::vector<std::string>{});
}

// A card found in all fields is edited from the first field that holds the
// key: what is typed next goes there. The passes after it start in Title.
TEST_F(EditLoopTest, ACardLocatedInAllFieldsIsEditedFromTheFieldThatHoldsTheKey) {
  auto cards = Cards(3);
  PutFieldText(9, "Leica M6", cards[2]);
  OpenCards("F.VQD", cards);
  Edit(0, {"A-l", "Enter", "Enter", "leica", "Enter", "A-d", "Rolleiflex", "PgDn", "A-d", "x", "F10"});
  const auto now = CardsOnFile("F.VQD");
  EXPECT_EQ(FieldText(9, now[2]), "Rolleiflex");
  EXPECT_EQ(FieldText(1, now[2]), "card 2");
  EXPECT_EQ(FieldText(1, now[1]), "x");
}

TEST_F(EditLoopTest, JumpPastTheEndTypeAndPageBackFillsTheGapWithBlankCards) {
  OpenCards("J.VQD", Cards(10));
  Edit(0, {"A-j", "100", "Enter", "Sunset", "PgDn", "A-a"});
  const auto cards = CardsOnFile("J.VQD");
  ASSERT_EQ(cards.size(), 101u);
  for (int i = 10; i < 100; ++i) {
    EXPECT_TRUE(IsBlankCard(cards[i])) << i;
    EXPECT_EQ(CardStamp(cards[i]), Today()) << i;
  }
  EXPECT_EQ(FieldText(1, cards[100]), "Sunset");
  EXPECT_EQ(FieldText(1, cards[0]), "card 0");
  EXPECT_EQ(RowText(25, 14, 29), "99 of 101       ");
  EXPECT_EQ(CurrentCardNo, 99);
}

TEST_F(EditLoopTest, JumpReachesEveryRecordNumberAndEscKeepsTheCard) {
  OpenCards("J.VQD", Cards(2));
  Edit(1, {"F3", "54321", "Enter", "A-a"});
  EXPECT_EQ(CurrentCardNo, 54321);
  Edit(1, {"A-j", "7", "Esc", "A-a"});
  EXPECT_EQ(CurrentCardNo, 1);
  EXPECT_EQ(CardsOnFile("J.VQD").size(), 2u);
}

TEST_F(EditLoopTest, CardNumbersStopAtTheLastACardCanHave) {
  OpenCards("N.VQD", Cards(1));
  CurrentCardNo = 0;
  console.Type({"A-j", "65535", "Enter"});
  EXPECT_THROW(EditCards(), platform::KeysExhausted);
  EXPECT_NE(ScreenText().find("Error value must be in the range 0 to 65534 - press any key to resume"),
            std::string::npos)
      << ScreenText();

  // Card 65534 is the last: PgUp there beeps and stays, and the card is written
  // without a word from the store.
  CloseStore();
  StartUpUnits();
  AdjustDialogSettings();
  OpenStore("N.VQD");
  Edit(0, {"F3", "65534", "Enter", "Last", "PgUp", "A-a"});
  EXPECT_EQ(CurrentCardNo, 65534);
  EXPECT_GE(console.bells, 1);
  EXPECT_EQ(RowText(25, 14, 29), "65534 of 65535  ");
  const auto cards = CardsOnFile("N.VQD");
  ASSERT_EQ(cards.size(), 65535u);
  EXPECT_EQ(FieldText(1, cards[65534]), "Last");
}

TEST_F(EditLoopTest, AltALeavesTheCardOnFileUnchanged) {
  OpenCards("A.VQD", Cards(2));
  const std::string before = FileBytesAfterFlush("A.VQD");
  Edit(1, {"more", "Tab", "Boats", "Tab", "Tab", "A-f", "A-m", "A-a"});
  EXPECT_EQ(FileBytesAfterFlush("A.VQD"), before);
  ShowCard(1);
  EXPECT_EQ(RowText(6, 15, 25), "card 1\xFA\xFA\xFA\xFA\xFA");
  EXPECT_EQ(RowText(25, 40, 49), "          ");
}

struct LeaveCase {
  const char* what;
  std::vector<std::string_view> keys;
  const char* title;
  const char* subject;
};

// Typing "X" after the Title, Tab, then "Y" in the Subject, and leaving.
TEST_F(EditLoopTest, EscDropsTheFieldBeingTypedWhilePagingKeepsIt) {
  const LeaveCase cases[] = {
      {"Esc", {"Esc"}, "OldX", ""},           {"the right mouse button, as Esc", {"M-RButton"}, "OldX", ""},
      {"PgUp", {"PgUp", "A-a"}, "OldX", "Y"}, {"F10", {"F10"}, "OldX", "Y"},
      {"Alt-A", {"A-a"}, "Old", ""},
  };
  for (const LeaveCase& c : cases) {
    OpenCards("E.VQD", {Card("Old")});
    console.Type({"X", "Tab", "Y"});
    for (std::string_view key : c.keys) console.Type(key);
    CurrentCardNo = 0;
    EditCards();
    const auto cards = CardsOnFile("E.VQD");
    ASSERT_GE(cards.size(), 1u) << c.what;
    EXPECT_EQ(FieldText(1, cards[0]), c.title) << c.what;
    EXPECT_EQ(FieldText(2, cards[0]), c.subject) << c.what;
    CloseStore();
  }
}

// An unfinished number or date in the field being typed, on card 1 of a file
// whose card 1 holds Value 7.00 and Date 05/17/1984 (card 0 sorts before it).
struct UnfinishedEdit {
  const char* what;
  std::vector<std::string_view> keys;
  const char* message;
  double valueAfterEsc;  // what Esc at the pop-up leaves in the card
};

// A key that ends the pass and writes the card, and the keys that end the
// Edit command once it has done so.
struct PassEndingKey {
  std::string_view key;
  std::vector<std::string_view> after;
};

TEST_F(EditLoopTest, EveryKeyThatWritesTheCardRefusesAnUnfinishedValueOrDateAsF10Does) {
  const JulianDay taken = DateTextToDay("05/17/1984", 2);
  const std::string invalidNumber = "Invalid number - press any key ... and make correction!";
  const UnfinishedEdit edits[] = {
      // The last two digits taken away leave ". 0", which is no number.
      {"Value 7.00 cut to one digit", {"Tab", "Tab", "Tab", "Tab", "Tab", "BS", "BS"}, invalidNumber.c_str(), 7},
      // Alt-D stores the empty Value at once, so Esc brings back the empty field.
      {"Value cleared, then 5", {"Tab", "Tab", "Tab", "Tab", "Tab", "A-d", "5"}, invalidNumber.c_str(), 0},
      // Seven digits are no date, however the last one could be repeated.
      {"Date without its last digit",
       {"Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "BS"},
       "Error format is MM/DD/YYYY  - press any key ... and make correction!",
       7},
  };
  const PassEndingKey keys[] = {
      {"PgUp", {"A-a"}},
      {"PgDn", {"A-a"}},
      {"A-j", {"Esc", "A-a"}},
      {"F3", {"Esc", "A-a"}},
      {"A-l", {"Esc", "A-a"}},
      {"A-s", {"none.qxs", "Enter", "Space", "A-a"}},
      {"A-z", {"n", "A-a"}},
      {"A-x", {}},
      {"F10", {}},
  };
  CardRecord rich = Card("Rich", 28000);
  PutFieldReal(6, 7.0, rich);
  PutFieldWord(8, taken, rich);
  for (const UnfinishedEdit& edit : edits) {
    for (const PassEndingKey& k : keys) {
      const std::string what = std::string(edit.what) + ", then " + std::string(k.key);
      // The pop-up waits for its key, and the card on file is as it was.
      StartUpUnits();
      AdjustDialogSettings();
      OpenCards("U.VQD", {Card("Aaa"), rich});
      const std::string before = FileBytesAfterFlush("U.VQD");
      CurrentCardNo = 1;
      for (std::string_view key : edit.keys) console.Type(key);
      console.Type(k.key);
      EXPECT_THROW(EditCards(), platform::KeysExhausted) << what;
      EXPECT_EQ(RowText(24), AlignCentre(edit.message, 80, ' ')) << what;
      EXPECT_EQ(FileBytesAfterFlush("U.VQD"), before) << what;
      CloseStore();

      // Esc at the pop-up puts the field back; the same key then writes the card.
      StartUpUnits();
      AdjustDialogSettings();
      OpenCards("U.VQD", {Card("Aaa"), rich});
      CurrentCardNo = 1;
      for (std::string_view key : edit.keys) console.Type(key);
      console.Type({k.key, "Esc", k.key});
      for (std::string_view key : k.after) console.Type(key);
      if (k.key == "A-x") {
        EXPECT_EQ(ExpectProgramEnd([] { EditCards(); }), 0) << what;
      } else {
        EXPECT_NO_THROW(EditCards()) << what;
      }
      EXPECT_EQ(console.KeysLeft(), 0u) << what;
      const auto cards = CardsOnFile("U.VQD");
      ASSERT_EQ(cards.size(), 2u) << what;
      CardRecord expected = rich;
      PutFieldReal(6, edit.valueAfterEsc, expected);
      EXPECT_EQ(cards[1], expected) << what << ": Value " << FieldText(6, cards[1]) << ", Date "
                                    << FieldText(8, cards[1]);
      CloseStore();
    }
  }
}

TEST_F(EditLoopTest, AltPPrintsNothingWhileTheFieldBeingTypedWouldBeRefused) {
  const std::string printed = (tempDir / "printed.txt").string();
  setenv("KELVANE_PRINTER", printed.c_str(), 1);
  StartUpUnits();
  AdjustDialogSettings();
  unsetenv("KELVANE_PRINTER");
  CardRecord card = Card("Gull");
  PutFieldReal(6, 7.0, card);
  OpenCards("P.VQD", {card});
  // Refused: nothing printed; Esc puts 7.00 back, and Alt-P then prints it.
  Edit(0, {"Tab", "Tab", "Tab", "Tab", "Tab", "BS", "BS", "A-p", "Esc", "A-p", "Space", "A-a"});
  EXPECT_EQ(FieldReal(6, CardsOnFile("P.VQD")[0]), 7.0);
  const std::string text = ReadFileBytes(printed);
  EXPECT_NE(text.find("7.00"), std::string::npos) << text;
  EXPECT_EQ(text.find("Gull"), text.rfind("Gull")) << "printed once: " << text;
}

// The headless console on which q is pressed at the terminal-size notice
// once the scripted keys are used up.
class NoticeQuitConsole : public platform::HeadlessConsole {
 public:
  platform::Key ReadKey() override {
    if (KeysLeft() == 0 && !quit) {
      quit = true;
      platform::QuitAtSizeNotice(0);
    }
    return HeadlessConsole::ReadKey();
  }
  bool quit = false;
};

struct NoticeQuitCase {
  const char* what;
  std::vector<std::string_view> keys;
  const char* title;  // of card 1 on file afterwards
  const char* subject;
  const char* told;  // the end of what the console is told
};

TEST_F(EditLoopTest, QAtTheSizeNoticeWritesTheCardBeingTypedFirst) {
  const JulianDay taken = DateTextToDay("05/17/1984", 2);
  const std::string saved = "kelvane: card 1 of Q.VQD was saved with everything typed into it";
  const NoticeQuitCase cases[] = {
      {"typing the Title and Subject", {"Sunset", "Tab", "Harb"}, "RichSunset", "Harb", ". Nothing is lost."},
      {"an unfinished Value",
       {"Tab", "Tab", "Tab", "Tab", "Tab", "BS", "BS"},
       "Rich",
       "",
       ", except the Value being typed, which was not a finished number: it stays 7.00."},
      {"the pop-up of an unfinished Value up",
       {"Tab", "Tab", "Tab", "Tab", "Tab", "BS", "BS", "PgUp"},
       "Rich",
       "",
       ", except the Value being typed, which was not a finished number: it stays 7.00."},
      {"an unfinished Date",
       {"X", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "BS"},
       "RichX",
       "",
       ", except the Date being typed, which was not a finished date: it stays 05/17/1984."},
  };
  CardRecord rich = Card("Rich", 28000);
  PutFieldReal(6, 7.0, rich);
  PutFieldWord(8, taken, rich);
  for (const NoticeQuitCase& c : cases) {
    NoticeQuitConsole notice;
    platform::InstallConsole(&notice);
    StartUpUnits();
    AdjustDialogSettings();
    OpenCards("Q.VQD", {Card("Aaa"), rich});
    CurrentCardNo = 1;
    for (std::string_view key : c.keys) notice.Type(key);
    std::string told;
    EXPECT_EQ(ExpectProgramEnd([] { EditCards(); }, &told), 0) << c.what;
    EXPECT_FALSE(IsStoreOpen()) << c.what << ": the store is closed as Quit closes it";
    EXPECT_EQ(told, saved + c.told) << c.what;
    const auto cards = CardsOnFile("Q.VQD");
    ASSERT_EQ(cards.size(), 2u) << c.what;
    CardRecord expected = rich;
    PutFieldText(1, c.title, expected);
    PutFieldText(2, c.subject, expected);
    EXPECT_EQ(cards[1], expected) << c.what << ": " << FieldText(1, cards[1]) << ", " << FieldText(6, cards[1]);
    platform::InstallConsole(&console);
  }
}

// The headless console on which the terminal closes (SIGHUP) once the
// scripted keys are used up.
class HangUpConsole : public platform::HeadlessConsole {
 public:
  platform::Key ReadKey() override {
    if (KeysLeft() == 0 && !hungUp) {
      hungUp = true;
      platform::RaisePendingSignal(SIGHUP);
      return platform::Key{};
    }
    return HeadlessConsole::ReadKey();
  }
  bool hungUp = false;
};

// The terminal closing while a card is typed (a window closed, a connection
// lost) ends the program as q at the size notice does: the card first.
TEST_F(EditLoopTest, TheTerminalClosingWhileACardIsTypedWritesItFirst) {
  const std::string saved = "kelvane: card 1 of H.VQD was saved with everything typed into it";
  struct Case {
    std::vector<std::string_view> keys;
    const char* title;
    const char* told;
  };
  const Case cases[] = {
      {{"Sunset", "Tab", "Harb"}, "RichSunset", ". Nothing is lost."},
      {{"X", "Tab", "Tab", "Tab", "Tab", "Tab", "BS", "BS"},
       "RichX",
       ", except the Value being typed, which was not a finished number: it stays 7.00."},
  };
  CardRecord rich = Card("Rich", 28000);
  PutFieldReal(6, 7.0, rich);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    HangUpConsole terminal;
    platform::InstallConsole(&terminal);
    StartUpUnits();
    AdjustDialogSettings();
    OpenCards("H.VQD", {Card("Aaa"), rich});
    CurrentCardNo = 1;
    for (std::string_view key : c.keys) terminal.Type(key);
    std::string told;
    EXPECT_EQ(ExpectProgramEnd([] { EditCards(); }, &told), 128 + SIGHUP);
    EXPECT_FALSE(IsStoreOpen());
    EXPECT_EQ(told, saved + c.told);
    const auto cards = CardsOnFile("H.VQD");
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(FieldText(1, cards[1]), c.title);
    EXPECT_EQ(FieldReal(6, cards[1]), 7.0);
    platform::InstallConsole(&console);
  }
}

TEST_F(EditLoopTest, QAtTheSizeNoticeOutsideAPassOnlyClosesTheCardFile) {
  NoticeQuitConsole notice;
  platform::InstallConsole(&notice);
  OpenCards("Q.VQD", {Card("Old")});
  // The pass ended with Alt-J and wrote the card; q comes at the Jump prompt.
  notice.Type({"er", "A-j"});
  std::string told = "-";
  CurrentCardNo = 0;
  EXPECT_EQ(ExpectProgramEnd([] { EditCards(); }, &told), 0);
  EXPECT_EQ(told, "");
  EXPECT_FALSE(IsStoreOpen());
  EXPECT_EQ(FieldText(1, CardsOnFile("Q.VQD")[0]), "Older");
}

// A card file that may only be read refuses the first key that would change
// a card, with the reason, before the card takes it; the keys after it only
// ring the bell, and leaving the card has nothing to save or refuse.
TEST_F(EditLoopTest, AReadOnlyCardFileRefusesTheFirstTypedKeyWithTheReason) {
  WriteFileBytes("RO.VQD", CardFileBytes(std::vector<CardRecord>{Card("Old"), Card("Two")}));
  std::filesystem::permissions("RO.VQD", std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                             std::filesystem::perms::others_read);
  const std::string before = ReadFileBytes("RO.VQD");
  AsOrdinaryUser(tempDir, [&] {
    OpenStore("RO.VQD");
    ASSERT_TRUE(IsStoreReadOnly());
    console.keepScreens = true;
    // Each key that would change the card: a letter, Backspace, Del, Alt-D,
    // Alt-E, Alt-B, Alt-C, Alt-F, Alt-M; the moves and paging go on.
    // A Space takes each message away.
    Edit(0, {"x", "Space", "BS", "Del", "Tab", "A-d", "A-e", "A-b", "A-f", "A-m", "PgUp", "A-c", "Space", "Sunset",
             "Home", "PgDn", "F10"});
    EXPECT_EQ(MessagesShown(), std::vector<std::string>(2, "RO.VQD is read-only: its cards can be read, not changed"));
    EXPECT_GE(console.bells, 1);  // the keys after each pass's first (close together, one ring)
    EXPECT_EQ(RowText(6, 15, 18), "Old\xFA");
    EXPECT_EQ(RowText(25, 40, 49), "          ");
    EXPECT_EQ(CurrentCardNo, 0);
    platform::InstallConsole(nullptr);
  });
  EXPECT_EQ(ReadFileBytes("RO.VQD"), before);
}

// The terminal's size notice on a read-only card file: nothing typed was
// taken, so nothing is lost, and nothing is said of it.
TEST_F(EditLoopTest, QAtTheSizeNoticeOnAReadOnlyCardFileHasNothingToSave) {
  const CardRecord old = Card("Old");
  WriteFileBytes("RO.VQD", std::string(old.bytes.begin(), old.bytes.end()));
  std::filesystem::permissions("RO.VQD", std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                             std::filesystem::perms::others_read);
  const std::string before = ReadFileBytes("RO.VQD");
  AsOrdinaryUser(tempDir, [&] {
    NoticeQuitConsole notice;
    platform::InstallConsole(&notice);
    OpenStore("RO.VQD");
    ASSERT_TRUE(IsStoreReadOnly());
    notice.Type({"er"});  // e is refused with its message, r takes the message away
    std::string told = "-";
    CurrentCardNo = 0;
    EXPECT_EQ(ExpectProgramEnd([] { EditCards(); }, &told), 0);
    EXPECT_EQ(told, "");
    platform::InstallConsole(nullptr);
  });
  EXPECT_EQ(ReadFileBytes("RO.VQD"), before);
}

TEST_F(EditLoopTest, AltCOnTheFirstCardOnlyBeeps) {
  CardRecord card = Card("Only");
  SetCardFlag(card);
  OpenCards("C0.VQD", {card});
  const std::string before = FileBytesAfterFlush("C0.VQD");
  Edit(0, {"A-c", "F10"});
  EXPECT_EQ(console.bells, 1);
  EXPECT_EQ(FileBytesAfterFlush("C0.VQD"), before);
  EXPECT_EQ(RowText(6, 15, 18), "Only");
}

TEST_F(EditLoopTest, AltCCopiesThePreviousCardWithItsFlagAndStamp) {
  CardRecord first = Card("First", 31000);
  PutFieldText(5, "N-17", first);
  PutFieldReal(6, 12.5, first);
  SetCardFlag(first);
  OpenCards("CC.VQD", {first, Card("Second", 33000)});
  Edit(1, {"A-c", "F10"});
  const auto cards = CardsOnFile("CC.VQD");
  ASSERT_EQ(cards.size(), 2u);
  EXPECT_EQ(cards[1], first);
  EXPECT_EQ(RowText(25, 40, 49), "Flagged   ");
  EXPECT_EQ(RowText(25, 53, 62), DayToDateText(31000, 2));
}

TEST_F(EditLoopTest, AltRPastTheEndGoesBackToTheFieldsAsTheyWereEntered) {
  OpenCards("R.VQD", Cards(2));
  Edit(5, {"abc", "Tab", "xyz", "A-r", "A-a"});
  EXPECT_EQ(RowText(6, 15, 17), "abc");
  EXPECT_EQ(RowText(7, 15, 17), "\xFA\xFA\xFA");
  EXPECT_EQ(CardsOnFile("R.VQD").size(), 2u);
}

TEST_F(EditLoopTest, AltRRestoresTheCardOnFile) {
  OpenCards("R.VQD", Cards(2));
  Edit(1, {"A-b", "A-f", "A-r", "F10"});
  EXPECT_EQ(RowText(6, 15, 20), "card 1");
  EXPECT_EQ(RowText(25, 40, 49), "          ");
  EXPECT_EQ(CardsOnFile("R.VQD")[1], Card("card 1"));
}

TEST_F(EditLoopTest, AltFShowsTheFlagAtOnceAndLeavingWritesIt) {
  OpenCards("F.VQD", Cards(1));
  Edit(0, {"A-f", "A-a"});
  EXPECT_EQ(RowText(25, 40, 49), "Flagged   ");
  EXPECT_FALSE(IsCardFlagged(CardsOnFile("F.VQD")[0]));
  Edit(0, {"A-f", "Esc"});
  EXPECT_TRUE(IsCardFlagged(CardsOnFile("F.VQD")[0]));
}

TEST_F(EditLoopTest, AltBBlanksTheCardAndAltMStampsItToday) {
  CardRecord card = Card("Gone", 30000);
  SetCardFlag(card);
  OpenCards("B.VQD", {card});
  Edit(0, {"A-b", "F10"});
  CardRecord blank = Card("", Today());
  EXPECT_EQ(CardsOnFile("B.VQD")[0], blank);
  EXPECT_EQ(RowText(25, 30, 34), "Blank");
  EXPECT_EQ(RowText(25, 40, 49), "          ");

  OpenCards("M.VQD", {Card("Kept", 30000)});
  Edit(0, {"A-m", "F10"});
  EXPECT_EQ(CardsOnFile("M.VQD")[0], Card("Kept", Today()));
  EXPECT_EQ(RowText(25, 53, 62), "12/22/2026");
}

TEST_F(EditLoopTest, PagingWithoutTypingChangesNoByteOfALargeValueOrOfAnyField) {
  CardRecord rich = Card("Sunset over the bay", 28000);
  PutFieldText(2, "Coast", rich);
  PutFieldReal(6, 123456.78, rich);
  PutFieldWord(8, DateTextToDay("05/17/1984", 2), rich);
  // Bytes after a text's last character mean nothing but must survive.
  rich.bytes[FieldOf(3).Offset + 20] = 0x55;
  rich.bytes[475] = 0x12;
  rich.bytes[476] = 0x34;
  CardRecord odd = Card("", 28000);
  PutFieldReal(6, 99999.995, odd);
  OpenCards("V.VQD", {rich, odd, Card("third")});
  const std::string before = FileBytesAfterFlush("V.VQD");
  Edit(0, {"PgUp", "PgUp", "PgDn", "PgDn", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab",
           "Tab",  "Tab",  "Tab",  "PgUp", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "F10"});
  EXPECT_EQ(FileBytesAfterFlush("V.VQD"), before);
  // The form does not show the large Value as a smaller number.
  EXPECT_EQ(RowText(11, 15, 22).find("23456.78"), std::string::npos);
}

TEST_F(EditLoopTest, AnEditedValueIsStored) {
  OpenCards("V.VQD", {Card("x")});
  Edit(0, {"Tab", "Tab", "Tab", "Tab", "Tab", "1250", "F10"});
  EXPECT_EQ(FieldReal(6, CardsOnFile("V.VQD")[0]), 12.5);
}

// The keys read when the card file was synced, and what it then held.
struct CardFileSync {
  int keysRead;
  std::string bytes;
};
std::vector<CardFileSync> cardFileSyncs;
std::string syncWatchedPath;
const platform::HeadlessConsole* syncWatchedConsole = nullptr;

void RecordCardFileSync(int fd) {
  if (!platform::SameFile(fd, syncWatchedPath)) return;
  std::string bytes(static_cast<size_t>(platform::FileSizeOf(fd)), '\0');
  platform::ReadAt(fd, bytes.data(), bytes.size(), 0);
  cardFileSyncs.push_back({syncWatchedConsole->keysRead, bytes});
}

TEST_F(EditLoopTest, AChangedCardIsOnTheDiskBeforeTheNextCardShowsAndPagingCostsNoSync) {
  OpenCards("D.VQD", Cards(4));
  syncWatchedPath = (tempDir / "D.VQD").string();
  syncWatchedConsole = &console;
  cardFileSyncs.clear();
  platform::SetFileSyncObserver(RecordCardFileSync);

  Edit(0, {"PgUp", "PgUp", "PgDn", "PgUp", "PgUp", "A-a"});
  EXPECT_TRUE(cardFileSyncs.empty()) << "cards paged over unchanged were synced";

  // Keys 1 to 3 type into card 0, key 4 (PgUp) leaves it: it is on the disk
  // before card 1 waits for its first key. Card 1 is paged over unchanged.
  const std::string before = FileBytesAfterFlush("D.VQD");
  console.keysRead = 0;
  Edit(0, {"Gul", "PgUp", "PgUp", "A-a"});
  platform::SetFileSyncObserver(nullptr);
  ASSERT_EQ(cardFileSyncs.size(), 1u);
  EXPECT_EQ(cardFileSyncs[0].keysRead, 4);
  EXPECT_EQ(cardFileSyncs[0].bytes, FileBytesAfterFlush("D.VQD"));
  EXPECT_NE(cardFileSyncs[0].bytes, before);
  EXPECT_EQ(FieldText(1, CardsOnFile("D.VQD")[0]), "card 0Gul");
}

TEST_F(EditLoopTest, PgDnOnTheFirstCardBeepsAndStays) {
  OpenCards("P.VQD", Cards(1));
  Edit(0, {"PgDn", "A-a"});
  EXPECT_GE(console.bells, 1);
  EXPECT_EQ(CurrentCardNo, 0);
  EXPECT_EQ(RowText(25, 14, 29), "0 of 1          ");
}

TEST_F(EditLoopTest, TheHelpLineStaysAndEveryPassStartsInTheTitle) {
  OpenCards("H.VQD", Cards(3));
  Edit(0, {"Tab", "Tab", "PgUp", "T", "A-a"});
  EXPECT_EQ(RowText(24, 1, 12), "Blank Undo R");
  // "T" went into card 1's Title, the field the pass started in.
  EXPECT_EQ(RowText(6, 15, 21), "card 1T");
}

TEST_F(EditLoopTest, AltXWritesTheCardAndEndsTheProgram) {
  OpenCards("X.VQD", Cards(1));
  CurrentCardNo = 0;
  console.Type({"!", "A-x"});
  EXPECT_EQ(ExpectProgramEnd([] { EditCards(); }), 0);
  EXPECT_EQ(FieldText(1, CardsOnFile("X.VQD")[0]), "card 0!");
}

TEST_F(EditLoopTest, AltZDeletesTheCardAfterAskingAndEditsOn) {
  OpenCards("Z.VQD", Cards(3));
  Edit(1, {"A-z", "y", "Space", "A-a"});
  const auto cards = CardsOnFile("Z.VQD");
  ASSERT_EQ(cards.size(), 2u);
  EXPECT_EQ(FieldText(1, cards[1]), "card 2");
  EXPECT_EQ(RowText(6, 15, 20), "card 2");
  EXPECT_EQ(RowText(25, 14, 29), "1 of 2          ");

  Edit(1, {"A-z", "n", "A-a"});
  EXPECT_EQ(CardsOnFile("Z.VQD").size(), 2u);
}

TEST_F(EditLoopTest, AltLFindsACardAndEditsOnThere) {
  OpenCards("L.VQD", {Card("a"), Card(""), Card("c")});
  Edit(2, {"A-l", "Down", "Enter", "Space", "A-a"});
  EXPECT_EQ(CurrentCardNo, 1);
  EXPECT_EQ(RowText(25, 14, 29), "1 of 3          ");
  // Leaving the pop-up without a choice stays on the card.
  Edit(2, {"A-l", "Esc", "A-a"});
  EXPECT_EQ(CurrentCardNo, 2);
  EXPECT_EQ(RowText(25, 14, 29), "2 of 3          ");
}

TEST_F(EditLoopTest, AltSSortsTheCardsAndEditsOn) {
  OpenCards("S.VQD", {Card("pear"), Card("apple"), Card("fig")});
  // No sort specification of that name: the built-in order is used.
  Edit(0, {"A-s", "none.qxs", "Enter", "Space", "A-a"});
  const auto cards = CardsOnFile("S.VQD");
  ASSERT_EQ(cards.size(), 3u);
  EXPECT_EQ(FieldText(1, cards[0]), "apple");
  EXPECT_EQ(FieldText(1, cards[2]), "pear");
  EXPECT_EQ(RowText(6, 15, 19), "apple");
}

TEST_F(EditLoopTest, AltPPrintsTheCardWithWhatIsBeingTyped) {
  const std::string printed = (tempDir / "printed.txt").string();
  setenv("KELVANE_PRINTER", printed.c_str(), 1);
  StartUpUnits();
  AdjustDialogSettings();
  unsetenv("KELVANE_PRINTER");
  OpenCards("P.VQD", {Card("Gull")});
  console.keepScreens = true;
  Edit(0, {" on a post", "A-p", "A-a"});
  EXPECT_NE(ReadFileBytes(printed).find("Gull on a post"), std::string::npos) << ReadFileBytes(printed);
  EXPECT_EQ(ClosingLinesShown(), std::vector<std::string>{"Printed the card to " + printed});
  EXPECT_EQ(FieldText(1, CardsOnFile("P.VQD")[0]), "Gull");
}

}  // namespace
