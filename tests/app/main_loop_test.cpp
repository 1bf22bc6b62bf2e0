// Start-up, the main loop's menu turns and the ends of the program.
#include "app/main_loop.h"
#include "fields/dialog_settings.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <utility>

#include "app/app_fixture.h"
#include "card_screen/card_screen.h"
#include "core/card_store.h"
#include "no_file_handle_left.h"
#include "operations/csv_commands.h"
#include "operations/photo_commands.h"
#include "platform/crt.h"
#include "platform/headless_console.h"
#include "screen/screenio.h"
#include "writer_lock.h"

namespace {

class MainLoopTest : public AppTest {
 protected:
  // Runs the whole program until it ends; returns its exit code.
  int RunProgram(std::vector<std::string> args, std::initializer_list<std::string_view> keys) {
    console.Type(keys);
    return ExpectProgramEnd([&] { RunKelvane(args); });
  }
  // Runs the whole program until it waits for a key it was not given.
  void RunUntilIdle(std::vector<std::string> args, std::initializer_list<std::string_view> keys) {
    console.Type(keys);
    EXPECT_THROW(RunKelvane(args), platform::KeysExhausted);
  }
};

struct QuitCase {
  const char* what;
  std::vector<std::string_view> keys;
};

TEST_F(MainLoopTest, EscOnTheMenuAndFileQuitEndWithCodeZero) {
  const QuitCase cases[] = {
      {"Esc in the File drop-down, then on the bar", {"Esc", "Esc"}},
      {"the right button in the drop-down, then on the bar", {"M-RButton", "M-RButton"}},
      {"File, Quit", {"Down", "Down", "Down", "Down", "Down", "Down", "Enter"}},
      {"Edit, then Alt-X", {"Right", "Enter", "A-x"}},
  };
  for (const QuitCase& c : cases) {
    for (std::string_view key : c.keys) console.Type(key);
    EXPECT_EQ(ExpectProgramEnd([] { RunKelvane({"CARDS.VQD"}); }), 0) << c.what;
    EXPECT_FALSE(IsStoreOpen()) << c.what;
    EXPECT_EQ(console.KeysLeft(), 0u) << c.what;
    StartUpUnits();
    AdjustDialogSettings();
  }
}

// Esc in a drop-down only closes it: the card screen shows again under the
// bar, the main pick stays highlighted and opens again with Down. Only Esc
// on the bar leaves, and it leaves as File Quit does.
TEST_F(MainLoopTest, EscClosesTheDropDownAndOnlyEscOnTheBarLeaves) {
  auto TextOf = [](const platform::TextScreen& screen) {
    std::string text;
    for (int y = 1; y <= platform::ScreenRows; ++y) text += RowOf(screen, y) + "\n";
    return text;
  };
  auto AttrOf = [](const platform::TextScreen& screen, int x, int y) { return screen.cells[y - 1][x - 1].attr; };
  OpenCards("CARDS.VQD", {Card("harbour")});
  CloseStore();
  console.keepScreens = true;
  const int code = RunProgram({"CARDS.VQD"}, {"Right", "Right", "Right", "Right", "Esc", "Down", "Esc", "Esc"});
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(IsStoreOpen());
  EXPECT_EQ(console.KeysLeft(), 0u);
  // The screens at the key waits: File, Edit, Sort, Print, Flag, then after
  // the first Esc, after Down and after the second Esc.
  ASSERT_EQ(console.screens.size(), 8u);
  const platform::TextScreen& flagOpen = console.screens[4];
  const platform::TextScreen& closed = console.screens[5];
  const platform::TextScreen& reopened = console.screens[6];
  const platform::TextScreen& closedAgain = console.screens[7];
  EXPECT_NE(TextOf(flagOpen).find("Unflag All"), std::string::npos) << TextOf(flagOpen);
  EXPECT_EQ(TextOf(closed).find("Unflag All"), std::string::npos) << TextOf(closed);
  EXPECT_EQ(RowOf(closed, 2, 29, 32), "Flag");
  EXPECT_EQ(AttrOf(closed, 29, 2), AttrOf(flagOpen, 29, 2)) << "Flag is still the highlighted pick";
  EXPECT_NE(AttrOf(closed, 29, 2), AttrOf(closed, 4, 2)) << "File is drawn plain";
  // What the drop-down covered is the card screen again: the Title's row.
  EXPECT_NE(RowOf(closed, 6).find("harbour"), std::string::npos) << TextOf(closed);
  EXPECT_TRUE(SameScreen(reopened, flagOpen));
  EXPECT_TRUE(SameCells(closedAgain, closed));
}

TEST_F(MainLoopTest, ANewCardFileNamedOnTheCommandLineIsCreatedAndCardZeroShown) {
  RunUntilIdle({"NEW.VQD"}, {});
  ASSERT_TRUE(std::filesystem::exists("NEW.VQD"));
  EXPECT_EQ(std::filesystem::file_size("NEW.VQD"), 0u);
  EXPECT_EQ(StoreFileName(), (tempDir / "NEW.VQD").string());
  // The menu's bar covers the record line; the File drop-down is open at Another.
  EXPECT_EQ(RowText(1, 1, 80).find("Record Number"), std::string::npos);
  EXPECT_NE(RowText(2, 1, 80).find("File"), std::string::npos);
  EXPECT_NE(ScreenText().find("\x10"
                              "Another"
                              "\x11"),
            std::string::npos);
  EXPECT_EQ(RowText(25, 1, 29), "NEW          0 of 0          ");
  EXPECT_EQ(RowText(25, 30, 34), "Blank");
}

// A name without an extension gets ".VQD", so that the browser offers the
// file next time; a name that exists as typed, or has an extension, is kept.
TEST_F(MainLoopTest, ACommandLineNameWithoutAnExtensionBecomesACardFile) {
  WriteFileBytes("plain", "");
  const struct {
    const char* arg;
    const char* file;
  } cases[] = {{"photos", "photos.VQD"}, {"plain", "plain"}, {"notes.txt", "notes.txt"}};
  for (const auto& c : cases) {
    RunUntilIdle({c.arg}, {});
    EXPECT_EQ(StoreFileName(), (tempDir / c.file).string()) << c.arg;
    CloseStore();
    StartUpUnits();
    AdjustDialogSettings();
  }
  EXPECT_FALSE(std::filesystem::exists("photos"));
}

// The same for a name typed into the start-up browser; the next start offers it.
TEST_F(MainLoopTest, ANameTypedAtStartUpIsOfferedByTheBrowserNextTime) {
  RunUntilIdle({}, {"harbour", "Enter"});
  EXPECT_EQ(StoreFileName(), (tempDir / "harbour.VQD").string());
  CloseStore();
  StartUpUnits();
  AdjustDialogSettings();
  RunUntilIdle({}, {});
  EXPECT_NE(ScreenText().find("harbour.VQD"), std::string::npos) << ScreenText();
}

TEST_F(MainLoopTest, AnExistingCardFileIsOpenedNotEmptied) {
  OpenCards("OLD.VQD", {Card("one"), Card("two")});
  CloseStore();
  RunUntilIdle({"OLD.VQD"}, {});
  EXPECT_EQ(CardCount(), 2u);
  EXPECT_EQ(RowText(25, 14, 29), "0 of 2          ");
}

TEST_F(MainLoopTest, TheMenuReopensAtTheLastPick) {
  OpenCards("M.VQD", {Card("one")});
  CloseStore();
  // File, Directory, left with Esc in the file picker.
  RunUntilIdle({"M.VQD"}, {"Down", "Enter", "Esc"});
  EXPECT_EQ(MainPick, 1);
  EXPECT_EQ(SubPick, 2);
  EXPECT_NE(ScreenText().find("\x10"
                              "Directory"
                              "\x11"),
            std::string::npos);
  EXPECT_EQ(std::filesystem::current_path(), tempDir);
  EXPECT_EQ(StoreFileName(), (tempDir / "M.VQD").string());
}

TEST_F(MainLoopTest, FileAnotherCancelledKeepsTheFileAndTheCard) {
  OpenCards("KEEP.VQD", {Card("one"), Card("two")});
  CloseStore();
  // Edit, PgUp to card 1, leave; then File, Another, Esc in the picker.
  RunUntilIdle({"KEEP.VQD"}, {"Right", "Enter", "PgUp", "Esc", "Left", "Enter", "Enter", "Esc"});
  EXPECT_EQ(CurrentCardNo, 1);
  EXPECT_TRUE(IsStoreOpen());
  EXPECT_EQ(StoreFileName(), (tempDir / "KEEP.VQD").string());
  EXPECT_EQ(RowText(25, 14, 29), "1 of 2          ");
}

// Enter on the menu's Delete, Current, and Enter again to answer: each delete
// ends with a line that needs no key, so the next Enter runs Delete Current
// again and asks again; repeated Enters delete one card for every two, and
// the backup holds the cards as they were before the last.
TEST_F(MainLoopTest, EnterAfterEnterOnDeleteCurrentGoesOneStepAtATimeAndTheBackupIsOneStepBack) {
  struct Case {
    int enters;
    std::vector<std::string> left, backup;  // titles
  };
  const Case cases[] = {
      {3, {"b", "c"}, {"a", "b", "c"}},
      {5, {"c"}, {"b", "c"}},
  };
  const auto titles = [](const std::vector<CardRecord>& cards) {
    std::vector<std::string> out;
    for (const auto& c : cards) out.push_back(FieldText(1, c));
    return out;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.enters) + " Enters");
    StartUpUnits();
    AdjustDialogSettings();
    OpenCards("C.VQD", {Card("a"), Card("b"), Card("c")});
    CloseStore();
    std::filesystem::remove("C.VQD~");
    console.keepScreens = true;
    console.screens.clear();
    // The menu to Delete (the seventh) and its Current (the fifth).
    console.Type({"Right", "Right", "Right", "Right", "Right", "Right", "Down", "Down", "Down", "Down"});
    for (int i = 0; i < c.enters; ++i) console.Type("Enter");
    EXPECT_THROW(RunKelvane({"C.VQD"}), platform::KeysExhausted);
    EXPECT_NE(ScreenText().find("Are You Sure?"), std::string::npos) << "waits at the next confirmation";
    EXPECT_EQ(titles(CardsOnFile("C.VQD")), c.left);
    EXPECT_EQ(titles(CardsOnFile("C.VQD~")), c.backup);
    const auto shown = ClosingLinesShown();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "Deleted 1 card; the previous cards are kept in C.VQD~"),
              static_cast<long>(3 - c.left.size()));
    EXPECT_EQ(MessagesShown(), std::vector<std::string>{}) << "no closing line waited in a box";
    CloseStore();
  }
}

TEST_F(MainLoopTest, DispatchRunsTheEditCommandFromTheCurrentCard) {
  OpenCards("D.VQD", {Card("one"), Card("two")});
  CurrentCardNo = 1;
  console.Type({"!", "F10"});
  RunCommand(2, 0);
  EXPECT_EQ(FieldText(1, CardsOnFile("D.VQD")[1]), "two!");
  // Pairs the table does not list do nothing.
  RunCommand(1, 9);
  RunCommand(10, 1);
  RunCommand(4, 0);
  EXPECT_EQ(console.KeysLeft(), 0u);
}

TEST_F(MainLoopTest, TheCurrentCommandsOfTheMenuActOnTheCurrentCard) {
  OpenCards("C.VQD", {Card("one"), Card("two"), Card("three")});
  CurrentCardNo = 1;
  RunCommand(6, 5);  // Blank, Current
  RunCommand(5, 4);  // Flag, Current
  const std::vector<CardRecord> cards = CardsOnFile("C.VQD");
  ASSERT_EQ(cards.size(), 3u);
  EXPECT_TRUE(IsCardFlagged(cards[1]));
  EXPECT_EQ(FieldText(1, cards[1]), "");
  for (size_t n : {0u, 2u}) {
    EXPECT_FALSE(IsCardFlagged(cards[n])) << n;
    EXPECT_NE(FieldText(1, cards[n]), "") << n;
  }
  EXPECT_EQ(console.KeysLeft(), 0u);
}

TEST_F(MainLoopTest, LocateMakesTheFoundCardTheCurrentCard) {
  OpenCards("L.VQD", {Card("one"), Card(""), Card("three")});
  // The closing line stands over the card found, which the screen shows.
  RunCommand(8, 2);  // Locate, Blank
  EXPECT_EQ(CurrentCardNo, 1);
  EXPECT_EQ(ClosingRowText(), "Card 1 is blank");
  EXPECT_EQ(RowText(25, 14, 29), "1 of 3          ");
}

// A command that leaves fewer cards than the current card's number brings
// the current card back to the place of the next new card, so that Edit then
// F10 does not write a gap of blank cards back.
TEST_F(MainLoopTest, AfterOptimizeTheCurrentCardIsNotPastTheEnd) {
  std::vector<CardRecord> cards;
  for (int i = 0; i < 25; ++i) cards.push_back(i % 2 == 0 ? Card("Photo " + std::to_string(i)) : Card(""));
  OpenCards("O.VQD", cards);
  CurrentCardNo = 24;
  Type({"Enter"});  // Erase Blank Cards: yes
  RunCommand(1, 5);
  EXPECT_EQ(CardCount(), 13u);
  EXPECT_EQ(CurrentCardNo, 13);
  Type({"F10"});
  RunCommand(2, 0);
  EXPECT_EQ(CardsOnFile("O.VQD").size(), 13u);
  ShowCard(CurrentCardNo);
  EXPECT_EQ(RowText(25, 14, 29), "13 of 13        ");
  EXPECT_EQ(console.KeysLeft(), 0u);
}

TEST_F(MainLoopTest, FatalErrorShowsItsMessageWaitsForAKeyAndEndsWithCodeZero) {
  EXPECT_THROW(FatalError(99), platform::KeysExhausted);
  EXPECT_NE(ScreenText().find("Internal Error: Please Report to Brastow"), std::string::npos);

  struct FatalCase {
    int code;
    const char* text;
  };
  const FatalCase cases[] = {{1, "QX Error 1: Out Of Memory: Press a key"},
                             {4, "Too Many Open Files -- Raise the Limit (ulimit -n)"},
                             {99, "Internal Error: Please Report to Brastow"}};
  for (const FatalCase& c : cases) {
    console.Type("Space");
    EXPECT_EQ(ExpectProgramEnd([&] { FatalError(c.code); }), 0) << c.code;
    EXPECT_EQ(console.KeysLeft(), 0u) << c.code;
  }
  // A code without a message ends at once.
  EXPECT_EQ(ExpectProgramEnd([] { FatalError(7); }), 0);
}

TEST_F(MainLoopTest, ACardFileOpenedWithNoFileHandleLeftIsFatalErrorFour) {
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizers' own checks need free descriptors while the limit is tight.
  GTEST_SKIP() << "not under the sanitizers";
#endif
  {
    NoFileHandleLeft limit;
    EXPECT_THROW(CreateStore("new.vqd"), platform::KeysExhausted);
  }
  EXPECT_NE(ScreenText().find("Too Many Open Files -- Raise the Limit (ulimit -n)"), std::string::npos);
}

TEST_F(MainLoopTest, TheTitleStandsInASingleLineFrame) {
  ClearCardScreen();
  ShowTitle();
  EXPECT_TRUE(Framed(10, 5, 40, 10, SingleLineFrame));
  EXPECT_EQ(RowText(6, 11, 39), "  Kelvane" + std::string(20, ' '));
  EXPECT_EQ(RowText(7, 19, 29), "Version 1.0");
  EXPECT_EQ(AttrAt(13, 6), 7);
  EXPECT_EQ(AttrAt(19, 7), 7);
  // The text window is the whole screen again.
  EXPECT_EQ(platform::CrtGetWindow().x1, 1);
  EXPECT_EQ(platform::CrtGetWindow().y2, 25);
}

}  // namespace

namespace {

class CardFileChoiceTest : public MainLoopTest {
 protected:
  // Holds a lock on a file as another program would.
  struct OtherProgram {
    explicit OtherProgram(const char* name) : fd(::open(name, O_RDWR | O_CREAT, 0644)) { TakeWriterLock(fd); }
    ~OtherProgram() { ::close(fd); }
    int fd;
  };
};

TEST_F(CardFileChoiceTest, ANameTypedInThePickerIsCreated) {
  RunUntilIdle({}, {"mine.vqd", "Enter"});
  EXPECT_EQ(StoreFileName(), (tempDir / "mine.vqd").string());
  EXPECT_TRUE(std::filesystem::exists("mine.vqd"));
  EXPECT_EQ(RowText(25, 1, 12), "mine        ");
}

// The backup of a card file, typed in File Another's browser, is not taken for
// the card file: the status line names it and says it is a backup.
TEST_F(CardFileChoiceTest, ABackupOpenedSaysSoOnTheStatusLine) {
  OpenCards("photos.VQD", {Card("new")});
  CloseStore();
  OpenCards("photos.VQD~", {Card("old")});
  CloseStore();
  RunUntilIdle({"photos.VQD"}, {"Enter", "photos.VQD~", "Enter"});
  EXPECT_EQ(StoreFileName(), (tempDir / "photos.VQD~").string());
  EXPECT_EQ(RowText(25, 1, 12), "photos.VQD~ ");
  EXPECT_EQ(RowText(25, 73, 80), "(backup)");
  EXPECT_EQ(RowText(6, 15, 17), "old");
}

TEST_F(CardFileChoiceTest, CancellingThePickerAtStartUpQuitsWithoutAFile) {
  // The empty directory asks for a name; Esc goes on to the list, Esc there cancels.
  EXPECT_EQ(RunProgram({}, {"Esc", "Esc"}), 0);
  EXPECT_TRUE(std::filesystem::is_empty(tempDir));
}

TEST_F(CardFileChoiceTest, APickedCardFileIsOpened) {
  OpenCards("photos.vqd", {Card("one")});
  CloseStore();
  RunUntilIdle({}, {"Down", "Enter"});
  EXPECT_EQ(StoreFileName(), (tempDir / "photos.vqd").string());
  EXPECT_EQ(RowText(25, 1, 29), "photos       0 of 1          ");
}

TEST_F(CardFileChoiceTest, ACardFileInUseByAnotherProgramEndsStartUpWithTheReason) {
  OtherProgram other("BUSY.VQD");
  std::string consoleText;
  console.Type({"Space"});  // the store's message
  EXPECT_EQ(ExpectProgramEnd([] { RunKelvane({"BUSY.VQD"}); }, &consoleText), 1);
  EXPECT_NE(consoleText.find("in use by another program"), std::string::npos) << consoleText;
  EXPECT_EQ(consoleText.find('\n'), std::string::npos);
}

TEST_F(CardFileChoiceTest, ACurrentDirectoryThatCannotBeReadEndsStartUpWithTheReason) {
  std::filesystem::create_directory("gone");
  std::filesystem::current_path(tempDir / "gone");
  std::filesystem::remove(tempDir / "gone");
  std::string consoleText;
  const int code = ExpectProgramEnd([] { RunKelvane({}); }, &consoleText);
  std::filesystem::current_path(tempDir);
  EXPECT_EQ(code, 1);
  EXPECT_EQ(consoleText, "kelvane: the current directory cannot be read");
  EXPECT_FALSE(IsStoreOpen());
}

// The message and the console name the file in full and the directory that
// is missing.
TEST_F(CardFileChoiceTest, ACardFileThatCannotBeMadeEndsStartUp) {
  std::string consoleText;
  console.keepScreens = true;
  console.Type({"Space"});  // the store's message
  EXPECT_EQ(ExpectProgramEnd([] { RunKelvane({"no/such/dir/X.VQD"}); }, &consoleText), 1);
  const std::string told =
      "Cannot create " + tempDir.string() + "/no/such/dir/X.VQD: there is no directory " + tempDir.string() + "/no";
  EXPECT_EQ(consoleText, "kelvane: " + told);
  EXPECT_EQ(MessagesShown(), std::vector<std::string>{told});
}

TEST_F(CardFileChoiceTest, FileAnotherOpensTheTypedFileAtTheSameCardNumber) {
  OpenCards("FIRST.VQD", {Card("a0"), Card("a1"), Card("a2")});
  OpenCards("SECOND.VQD", {Card("b0"), Card("b1")});
  CloseStore();
  // Edit to card 2, leave; then File, Another, the name typed.
  RunUntilIdle({"FIRST.VQD"},
               {"Right", "Enter", "PgUp", "PgUp", "Esc", "Left", "Enter", "Enter", "SECOND.VQD", "Enter"});
  EXPECT_EQ(StoreFileName(), (tempDir / "SECOND.VQD").string());
  EXPECT_EQ(CurrentCardNo, 2);
  EXPECT_EQ(RowText(25, 1, 29), "SECOND       2 of 2          ");
  EXPECT_EQ(CardsOnFile("FIRST.VQD").size(), 3u);
}

TEST_F(CardFileChoiceTest, FileAnotherOnAFileInUseKeepsTheCurrentFile) {
  OpenCards("MINE.VQD", {Card("mine")});
  CloseStore();
  OtherProgram other("THEIRS.VQD");
  RunUntilIdle({"MINE.VQD"}, {"Enter", "THEIRS.VQD", "Enter", "Space"});
  EXPECT_TRUE(IsStoreOpen());
  EXPECT_EQ(StoreFileName(), (tempDir / "MINE.VQD").string());
  EXPECT_EQ(RowText(25, 1, 29), "MINE         0 of 1          ");
}

TEST_F(CardFileChoiceTest, FileAnotherOnAFileThatCannotBeOpenedKeepsTheCurrentFile) {
  OpenCards("MINE.VQD", {Card("mine")});
  CloseStore();
  ASSERT_EQ(::mkfifo("PIPE.VQD", 0644), 0);
  RunUntilIdle({"MINE.VQD"}, {"Enter", "PIPE.VQD", "Enter", "Space"});
  EXPECT_TRUE(IsStoreOpen());
  EXPECT_EQ(StoreFileName(), (tempDir / "MINE.VQD").string());
  EXPECT_EQ(CardCount(), 1u);
}

// A file under another name than *.VQD that holds no cards is never opened:
// the first card written would replace its beginning. Cards under any name,
// an empty file, and any file named *.VQD open as before.
TEST_F(CardFileChoiceTest, AFileThatIsNotACardFileIsNeverOpenedAtStartUp) {
  OpenCards("cards.dat", {Card("kept")});
  CloseStore();
  const std::string text = "hello world\n";
  WriteFileBytes("notes.txt", text);
  WriteFileBytes("empty.txt", "");
  WriteFileBytes("text.VQD", text);
  const struct {
    const char* name;
    int code;  // -1: opened, the menu waiting
  } cases[] = {{"notes.txt", 1}, {"cards.dat", -1}, {"empty.txt", -1}, {"text.VQD", -1}};
  for (const auto& c : cases) {
    StartUpUnits();
    std::string consoleText;
    if (c.code == -1)
      console.Type({"Esc", "Esc"});  // Esc in the drop-down and on the bar
    else
      console.Type({"Enter"});  // the store's message
    EXPECT_EQ(ExpectProgramEnd([&] { RunKelvane({c.name}); }, &consoleText), c.code == -1 ? 0 : c.code) << c.name;
    EXPECT_EQ(console.KeysLeft(), 0u) << c.name;
    if (c.code == 1) {
      EXPECT_EQ(consoleText, std::string("kelvane: ") + c.name + " is not a card file");
    }
  }
  EXPECT_EQ(ReadFileBytes(tempDir / "notes.txt"), text);
  EXPECT_EQ(CardsOnFile("cards.dat").size(), 1u);
}

TEST_F(CardFileChoiceTest, FileAnotherOnAFileThatIsNotACardFileKeepsTheCurrentFile) {
  OpenCards("MINE.VQD", {Card("mine")});
  CloseStore();
  const std::string text = "hello world\n";
  WriteFileBytes("notes.txt", text);
  RunUntilIdle({"MINE.VQD"}, {"Enter", "notes.txt", "Enter"});
  EXPECT_NE(ScreenText().find("notes.txt is not a card file"), std::string::npos) << ScreenText();
  EXPECT_TRUE(IsStoreOpen());
  EXPECT_EQ(StoreFileName(), (tempDir / "MINE.VQD").string());
  EXPECT_EQ(ReadFileBytes(tempDir / "notes.txt"), text);
}

// The commands run from the shell open their card file through the same
// store as the menu's: a text named as it is refused with the store's reason
// and left as it was, by every one of them, whatever else it read first.
TEST_F(CardFileChoiceTest, EveryShellCommandRefusesATextFileAsItsCardFile) {
  const std::string text = "hello world\n";
  WriteFileBytes("notes.txt", text);
  WriteFileBytes("rows.csv", "Title\nHarbour\n");
  std::filesystem::create_directory(tempDir / "photos");
  const struct {
    const char* what;
    std::function<std::pair<int, std::string>()> run;
  } cases[] = {
      {"--export-csv",
       [] {
         const auto r = ExportCsvFromShell("notes.txt", "");
         return std::pair(r.status, r.message);
       }},
      {"--export-csv -o",
       [] {
         const auto r = ExportCsvFromShell("notes.txt", "out.csv");
         return std::pair(r.status, r.message);
       }},
      {"--import-csv",
       [] {
         const auto r = ImportCsvFromShell("rows.csv", "notes.txt");
         return std::pair(r.status, r.message);
       }},
      {"--import-photos",
       [] {
         const auto r = ImportPhotosFromShell("photos", "notes.txt");
         return std::pair(r.status, r.message);
       }},
  };
  for (const auto& c : cases) {
    platform::InstallConsole(nullptr);  // the shell's commands run with no screen
    const auto [status, message] = c.run();
    platform::InstallConsole(&console);
    EXPECT_EQ(status, 1) << c.what;
    EXPECT_EQ(message, "notes.txt is not a card file") << c.what;
    EXPECT_EQ(ReadFileBytes(tempDir / "notes.txt"), text) << c.what;
    EXPECT_FALSE(std::filesystem::exists(tempDir / "notes.txt~")) << c.what;
    EXPECT_FALSE(std::filesystem::exists(tempDir / "out.csv")) << c.what;
  }
}

TEST_F(CardFileChoiceTest, ACardFileThatMayOnlyBeReadSaysSoWhenOpened) {
  OpenCards("RO.VQD", {Card("old")});
  CloseStore();
  OpenCards("MINE.VQD", {Card("mine")});
  CloseStore();
  std::filesystem::permissions("RO.VQD", std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                             std::filesystem::perms::others_read);
  std::filesystem::permissions("MINE.VQD", std::filesystem::perms::all);
  const std::string told = "RO.VQD is read-only: its cards can be read, not changed";
  AsOrdinaryUser(tempDir, [&] {
    // At start-up, after the title.
    RunUntilIdle({"RO.VQD"}, {});
    EXPECT_EQ(MessageBoxText(), told);
    // By File Another, from a file that may be written.
    StartUpUnits();
    // There it is the command's closing line, standing under the menu.
    RunUntilIdle({"MINE.VQD"}, {"Enter", "RO.VQD", "Enter"});
    EXPECT_EQ(ClosingRowText(), told);
    EXPECT_TRUE(IsStoreReadOnly());
  });
}

TEST_F(CardFileChoiceTest, FileDirectoryMovesToThePickedFilesDirectoryAndKeepsTheCardFile) {
  OpenCards("HOME.VQD", {Card("home")});
  CloseStore();
  std::filesystem::create_directory("trip");
  WriteFileBytes("trip/x.vqd", "");
  RunUntilIdle({"HOME.VQD"}, {"Down", "Enter", "trip/x.vqd", "Enter"});
  EXPECT_EQ(std::filesystem::current_path(), tempDir / "trip");
  EXPECT_EQ(StoreFileName(), (tempDir / "HOME.VQD").string());
  EXPECT_EQ(CardCount(), 1u);
  EXPECT_EQ(RowText(25, 1, 29), "HOME         0 of 1          ");
}

}  // namespace
