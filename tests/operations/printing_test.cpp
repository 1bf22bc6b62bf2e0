// Printing: the exact text the printer receives, page breaks, which cards each
// command prints, one job per command, and a printer that is not ready.
#include <sys/stat.h>

#include <string>
#include <vector>

#include "card_ops_fixture.h"
#include "operations/printing.h"
#include "platform/cp437.h"
#include "platform/printer.h"
#include "support/dates.h"
#include "support/decimal_text.h"

namespace {

const std::string Dashes = std::string(76, '-') + "\r\n";

// The block the printer receives for a card with only a title and a subject.
std::string Block(int n, const std::string& title, const std::string& subject = "") {
  return "Record Number " + std::to_string(n) + "\r\n" + Dashes + "Title        " + title + "\r\n" + "Subject      " +
         subject + "\r\n" +
         "Description  \r\nDesc [2]     \r\nCat/Neg #    \r\nValue       $0.00\r\nSubTopic     \r\n"
         "Date           /  /    \r\nEquipment    \r\nFilm/Proc    \r\nPrinting     \r\n" +
         Dashes + "\r\n";
}

// The text of a whole job for cards titled "Card n". Page breaks go by the place in the list, not
// by the record number: {0, 4} gets one form feed, nine cards get three, before the first, fifth
// and ninth.
std::string Blocks(const std::vector<int>& numbers) {
  std::string out;
  for (size_t i = 0; i < numbers.size(); ++i) {
    if (i % 4 == 0) out += '\f';
    out += Block(numbers[i], "Card " + std::to_string(numbers[i]));
  }
  return out;
}

class PrintingTest : public CardOpsTest {
 protected:
  void StartUnits() override {
    CardOpsTest::StartUnits();
    StartPrinting();
  }
};

TEST_F(PrintingTest, ACardPrintsItsLabelsAndValuesExactly) {
  CardRecord card = Card({.title = "Sunset", .subject = "Bay", .value = 12.5, .date = DateTextToDay("12/25/1989", 2)});
  PutFieldText(5, "N-17", card);
  OpenCards({card});
  currentCard = 0;
  ClosingLineOf(Print_Current);
  EXPECT_EQ(Printed(), "Record Number 0\r\n" + Dashes +
                           "Title        Sunset\r\nSubject      Bay\r\nDescription  \r\nDesc [2]     \r\n"
                           "Cat/Neg #    N-17\r\nValue       $12.50\r\nSubTopic     \r\nDate         12/25/1989\r\n"
                           "Equipment    \r\nFilm/Proc    \r\nPrinting     \r\n" +
                           Dashes + "\r\n");
}

TEST_F(PrintingTest, AllPutsAFormFeedBeforeEveryFourthCard) {
  OpenCards(NumberedCards(9));
  EXPECT_EQ(ClosingLineOf(Print_All), "Printed 9 cards (3 pages) to " + PrinterFile());
  const std::string out = Printed();
  EXPECT_EQ(out, Blocks({0, 1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(std::count(out.begin(), out.end(), '\f'), 3);
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 9 * 15);
}

TEST_F(PrintingTest, EachCommandPrintsItsCards) {
  const std::vector<CardRecord> cards = {Card({.title = "Card 0", .flagged = true}), Card({.blank = true}),
                                         Card({.title = "Card 2"}), Card({.title = "Card 3"}),
                                         Card({.title = "Card 4", .flagged = true})};
  struct Case {
    const char* what;
    void (*command)();
    std::vector<std::string_view> keys;
    std::string printed;
    std::string closing;  // "... to " and the printer file follow "Printed ..."
  };
  const std::string blank1 = "\f" + Block(1, "");
  const Case cases[] = {
      {"flagged", Print_Flagged, {}, Blocks({0, 4}), "Printed 2 cards (1 page)"},
      {"unflagged skips the blank card", Print_Unflagged, {}, Blocks({2, 3}), "Printed 2 cards (1 page)"},
      {"range 3 to 3", Print_Range, {"3", "Enter", "3", "Enter"}, Blocks({3}), "Printed 1 card (1 page)"},
      {"range 5 to 2 prints nothing",
       Print_Range,
       {"5", "Enter", "2", "Enter"},
       "",
       "Cards 5 to 2: the first number is past the last; nothing was printed"},
      {"range 1 to 1 prints the blank card",
       Print_Range,
       {"1", "Enter", "1", "Enter"},
       blank1,
       "Printed 1 card (1 page)"},
      {"a range past the end prints the cards there are",
       Print_Range,
       {"3", "Enter", "900", "Enter"},
       Blocks({3, 4}),
       "Printed 2 cards (1 page)"},
      {"a range wholly past the end prints nothing",
       Print_Range,
       {"5", "Enter", "9", "Enter"},
       "",
       "No card is numbered 5 to 9; nothing was printed"},
      {"a cancelled range prints nothing", Print_Range, {"Esc"}, "", ""},
      {"the current card", Print_Current, {}, Block(4, "Card 4"), "Printed card 4"},
  };
  currentCard = 4;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OpenCards(cards);
    std::filesystem::remove(PrinterFile());
    for (auto k : c.keys) console.Type(k);
    const std::string closing = ClosingLineOf(c.command);
    EXPECT_EQ(console.KeysLeft(), 0u);
    EXPECT_EQ(Printed(), c.printed);
    EXPECT_EQ(closing, c.closing.starts_with("Printed") ? c.closing + " to " + PrinterFile() : c.closing);
  }
  // Nothing flagged, or nothing but flagged and blank cards, prints nothing and says why.
  OpenCards({Card({.blank = true})});
  std::filesystem::remove(PrinterFile());
  EXPECT_EQ(ClosingLineOf(Print_Flagged), "No card is flagged; nothing was printed");
  EXPECT_EQ(ClosingLineOf(Print_Unflagged), "Every card is flagged or blank; nothing was printed");
  EXPECT_EQ(Printed(), "");
}

// Enough cards that the text is made in several batches, each on several
// threads: the pieces come out in order and the page breaks run on across them.
TEST_F(PrintingTest, ManyCardsPrintInOrderWithPageBreaksRunningOnAcrossBatches) {
  constexpr int Count = 20000;
  std::vector<CardRecord> cards;
  std::vector<int> all, flagged, range;
  for (int n = 0; n < Count; ++n) {
    cards.push_back(Card({.title = "Card " + std::to_string(n), .flagged = n % 3 == 1 || n % 1000 < 5}));
    all.push_back(n);
    if (n % 3 == 1 || n % 1000 < 5) flagged.push_back(n);
    if (n >= 101 && n <= 19000) range.push_back(n);
  }
  OpenCards(cards);
  // The closing line counts the cards and pages with thousands set off.
  EXPECT_EQ(ClosingLineOf(Print_All), "Printed 20,000 cards (5,000 pages) to " + PrinterFile());
  EXPECT_TRUE(Printed() == Blocks(all)) << "Print All";
  std::filesystem::remove(PrinterFile());
  EXPECT_EQ(ClosingLineOf(Print_Flagged), "Printed " + GroupedCount(flagged.size()) + " cards (" +
                                              GroupedCount((flagged.size() + 3) / 4) + " pages) to " + PrinterFile());
  EXPECT_TRUE(Printed() == Blocks(flagged)) << "Print Flagged";
  std::filesystem::remove(PrinterFile());
  for (auto k : {"101", "Enter", "19000", "Enter"}) console.Type(k);
  ClosingLineOf(Print_Range);
  EXPECT_TRUE(Printed() == Blocks(range)) << "Print Range";
}

// The cards are read on worker threads; a file cut short behind the program's
// back still ends it with the card file's runtime error, as any other read does.
TEST_F(PrintingTest, ACardFileCutShortWhilePrintingEndsTheProgramWithTheReadError) {
  OpenCards(NumberedCards(5000));
  // The store stays open and was opened with 5000 cards, so the printing goes on to records past
  // the new end, from 1000 up.
  std::filesystem::resize_file(CardFilePath(), 1000 * CardRecordSize);
  std::string text;
  EXPECT_EQ(ExpectProgramEnd([] { Print_All(); }, &text), EIO);
  EXPECT_NE(text.find("reading card file"), std::string::npos) << text;
}

TEST_F(PrintingTest, CurrentPrintsOneBlockAndNothingForTheNewCardPlace) {
  OpenCards(NumberedCards(3));
  currentCard = 2;
  ClosingLineOf(Print_Current);
  EXPECT_EQ(Printed(), Block(2, "Card 2"));
  currentCard = 3;
  EXPECT_EQ(ClosingLineOf(Print_Current), "Card 3 is the place of a new card; there is nothing to print");
  EXPECT_EQ(Printed(), Block(2, "Card 2"));  // appended nothing
}

TEST_F(PrintingTest, ACardImageHasNoRecordLine) {
  EXPECT_EQ(ClosingLineOf([] { Print_Card_Image(Card({.title = "Being edited"})); }),
            "Printed the card to " + PrinterFile());
  const std::string block = Block(0, "Being edited");
  EXPECT_EQ(Printed(), block.substr(block.find("\r\n") + 2));
}

TEST_F(PrintingTest, CharactersAboveAsciiGoOutAsUtf8) {
  OpenCards({Card({.title = "Caf\x82 \x9b"
                            "5 \xc9\xcd\xbb"})});
  ClosingLineOf(Print_Current);
  EXPECT_NE(Printed().find("Title        Caf\u00e9 \u00a25 \u2554\u2550\u2557\r\n"), std::string::npos);
}

TEST_F(PrintingTest, EveryByteOfACardIsPrintedAsItsGlyphAndNoControlReachesThePrinter) {
  // The text fields hold every byte 0 to 255 in order, as many as each holds.
  CardRecord card = Card({});
  std::vector<std::string> held(CardFieldCount + 1);
  int next = 0;
  for (int f = 1; f <= CardFieldCount && next < 256; ++f) {
    if (FieldOf(f).Kind != KindText) continue;
    for (int i = 0; i < FieldCapacity(f) && next < 256; ++i) held[f] += static_cast<char>(next++);
    PutFieldText(f, held[f], card);
  }
  ASSERT_EQ(next, 256);
  OpenCards({card, card});
  ClosingLineOf(Print_All);
  const std::string out = Printed();

  for (unsigned char c : out) {
    const bool layout = c == '\r' || c == '\n' || c == '\f';
    EXPECT_TRUE(layout || (c >= 32 && c != 127)) << "byte " << int(c) << " reached the printer";
  }
  EXPECT_EQ(std::count(out.begin(), out.end(), '\f'), 1);
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2 * 15);
  for (int f = 1; f <= CardFieldCount; ++f) {
    if (held[f].empty()) continue;
    std::string line = std::string(FieldOf(f).Label, 13);
    for (unsigned char c : held[f]) line += platform::Cp437GlyphUtf8(c);
    EXPECT_NE(out.find("\r\n" + line + "\r\n"), std::string::npos) << "field " << f;
  }
}

TEST_F(PrintingTest, ACommandPrinterGetsOneJobPerCommand) {
  // Each job is one run of the command, which numbers its output.
  const std::string jobs = (tempDir / "jobs").string();
  platform::SetPrinterDestination("|{ echo job; cat; } >> '" + jobs + "'; echo spooled; echo noise >&2");
  OpenCards(NumberedCards(6));
  ClosingLineOf(Print_All);
  currentCard = 1;
  ClosingLineOf(Print_Current);
  EXPECT_EQ(ReadFileBytes(jobs), "job\n" + Blocks({0, 1, 2, 3, 4, 5}) + "job\n" + Block(1, "Card 1"));
  // The closing line names the command.
  platform::SetPrinterDestination("|cat >/dev/null");
  EXPECT_EQ(ClosingLineOf(Print_Current), "Printed card 1 to cat >/dev/null");
}

TEST_F(PrintingTest, NothingToPrintStartsNoJob) {
  const std::string jobs = (tempDir / "jobs").string();
  platform::SetPrinterDestination("|echo job >> '" + jobs + "'");
  OpenCards({Card({.title = "a"})});
  ClosingLineOf(Print_Flagged);
  EXPECT_FALSE(std::filesystem::exists(jobs));
}

TEST_F(PrintingTest, APrinterThatIsNotReadySaysWhyAndOffersARetry) {
  struct Case {
    const char* what;
    std::string destination;
    const char* reason;
  };
  std::filesystem::create_directory(tempDir / "locked");
  chmod((tempDir / "locked").c_str(), 0500);
  const bool root = geteuid() == 0;
  std::vector<Case> cases = {
      {"the command reports an error", "|cat >/dev/null; echo 'lp: printer office is stopped' >&2; exit 1",
       "lp: printer office is stopped"},
      {"the command cannot be started", "|no-such-spooler-xyz", "Printer: no-such-spooler-xyz: not found;"},
      {"the command ends without reading", "|exit 3", "print command exit status 3"},
  };
  if (!root)
    cases.push_back({"the file cannot be written", (tempDir / "locked" / "out.txt").string(), "Permission denied"});
  OpenCards(NumberedCards(40));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    platform::SetPrinterDestination(c.destination);
    // The message waits for R or Esc; the screen is read while it waits.
    EXPECT_THROW(Print_All(), platform::KeysExhausted);
    const std::string line = MessageBoxText();
    EXPECT_NE(line.find("Printer: "), std::string::npos) << line;
    EXPECT_NE(line.find(c.reason), std::string::npos) << line;
    EXPECT_NE(line.find("R to retry, Esc to give up"), std::string::npos) << line;
    EXPECT_FALSE(platform::PrintJobOpen());
    // Other keys are passed over; R runs the job again, Esc gives up.
    Type({"x", "r", "Esc"});
    EXPECT_EQ(ClosingLineOf(Print_All), "Printing was given up");
    EXPECT_EQ(console.KeysLeft(), 0u);
  }
  chmod((tempDir / "locked").c_str(), 0700);
}

// While a print command keeps the job waiting, only keys already typed are
// read: a mouse event is passed over without waiting for another key, F1
// shows the keys of the wait, and Esc gives the job up.
TEST_F(PrintingTest, TheWaitForThePrinterReadsOnlyKeysTypedAndF1ShowsItsKeys) {
  OpenCards(NumberedCards(1));
  currentCard = 0;
  platform::SetPrinterDestination("|cat >/dev/null; sleep 1.5");
  Type({"M-Down"});
  EXPECT_NE(ClosingLineOf(Print_Current), "Printing was given up");
  EXPECT_EQ(console.KeysLeft(), 0u);

  platform::SetPrinterDestination("|cat >/dev/null; sleep 30");
  console.keepScreens = true;
  Type({"F1", "x", "Esc"});
  EXPECT_EQ(ClosingLineOf(Print_Current), "Printing was given up");
  EXPECT_EQ(console.KeysLeft(), 0u);
  ASSERT_EQ(console.screens.size(), 3u);
  bool helped = false;
  for (int y = 1; y <= 22; ++y)
    helped = helped || RowOf(console.screens[1], y).find("give the printing up") != std::string::npos;
  EXPECT_TRUE(helped) << "F1 did not show the keys of the wait";
  EXPECT_TRUE(SameScreen(console.screens[0], console.screens[2]));
}

// Printed text appended to the card file would leave it with a part record
// at its end; the card file and its backup are refused as the print file.
TEST_F(PrintingTest, TheCardFileAndItsBackupAreNoPrintFile) {
  OpenCards(NumberedCards(3));
  const std::string cards = StoreFileName();
  WriteFileBytes(cards + "~", ReadFileBytes(cards));
  for (const std::string& file : {cards, cards + "~"}) {
    SCOPED_TRACE(file);
    const std::string before = ReadFileBytes(file);
    platform::SetPrinterDestination(file);
    currentCard = 1;
    EXPECT_THROW(Print_Current(), platform::KeysExhausted);
    EXPECT_NE(MessageBoxText().find("printing there would spoil its cards"), std::string::npos) << MessageBoxText();
    Type({"r", "Esc"});
    ClosingLineOf(Print_All);
    EXPECT_EQ(console.KeysLeft(), 0u);
    EXPECT_EQ(ReadFileBytes(file), before);
  }
}

TEST_F(PrintingTest, TheNotReadyMessageShowsTheWholeReason) {
  struct Case {
    const char* what;
    std::string destination;
    std::string message;  // the box's lines joined by blanks
    int lines;
  };
  const std::string keys = "; R to retry, Esc to give up";
  const std::string longReason = "lp: The printer \"HP_LaserJet_400_M401dn_upstairs\" is not responding to requests";
  const std::string deep = "/nonexistent/photographs/prints-for-the-exhibition-of-2026/second-floor/out.txt";
  const auto failing = [](const std::string& reason) { return "|cat >/dev/null; echo '" + reason + "' >&2; exit 1"; };
  const Case cases[] = {
      {"a short reason", failing("printer is off"), "Printer: printer is off" + keys, 1},
      {"a spooler's long reason, whole", failing(longReason), "Printer: " + longReason + keys, 2},
      {"a print file's long name shortened in the middle, the system's reason whole", deep,
       "Printer: /nonexistent/.../second-floor/out.txt: No such file or directory" + keys, 2},
  };
  OpenCards(NumberedCards(2));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    platform::SetPrinterDestination(c.destination);
    EXPECT_THROW(Print_All(), platform::KeysExhausted);
    EXPECT_EQ(MessageBoxText(), c.message);
    EXPECT_EQ(CharAt(5, 2 + c.lines), 200) << "the box has " << c.lines << " lines";
    Type({"Esc"});
    ClosingLineOf(Print_All);
  }
}

TEST_F(PrintingTest, RetryPrintsTheWholeJobOnceThePrinterIsReady) {
  // The command fails the first time and makes the printer ready for the next.
  const std::string out = (tempDir / "out").string();
  const std::string ready = (tempDir / "ready").string();
  platform::SetPrinterDestination("|if test -e '" + ready + "'; then cat > '" + out + "'; else touch '" + ready +
                                  "'; echo 'printer is off' >&2; exit 1; fi");
  OpenCards(NumberedCards(5));
  Type({"r"});
  ClosingLineOf(Print_All);
  EXPECT_EQ(console.KeysLeft(), 0u);
  EXPECT_EQ(ReadFileBytes(out), Blocks({0, 1, 2, 3, 4}));
}

TEST_F(PrintingTest, APrinterThatNeverTakesTheTextCanBeGivenUp) {
  // A command that reads nothing and never ends: the pipe fills, a message
  // says the program waits, and Esc gives the job up.
  platform::SetPrinterDestination("|sleep 30");
  OpenCards(NumberedCards(3000));
  Type({"Esc"});
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ClosingLineOf(Print_All), "Printing was given up");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_FALSE(platform::PrintJobOpen());
  EXPECT_EQ(console.KeysLeft(), 0u);
}

}  // namespace
