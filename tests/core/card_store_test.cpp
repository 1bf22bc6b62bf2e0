#include "core/card_store.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <random>
#include <vector>

#include "card_bytes.h"
#include "headless_test.h"
#include "no_file_handle_left.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "screen/boxes.h"
#include "writer_lock.h"

namespace fs = std::filesystem;

namespace {

// The day number of the date that SetUp fixes as today, and so the stamp of blank cards made in
// these tests.
constexpr JulianDay Christmas1989 = 32865;

// The headless console that also keeps the screen as it was at every key wait,
// so that a message box can be read after it has gone.
class RecordingConsole : public platform::HeadlessConsole {
 public:
  platform::Key ReadKey() override {
    std::string screen;
    for (int y = 1; y <= platform::ScreenRows; ++y)
      for (int x = 1; x <= platform::ScreenColumns; ++x) screen += static_cast<char>(platform::CellAt(x, y).ch);
    screens.push_back(screen);
    boxes.push_back(MessageBoxTextOf(platform::Video()));
    return HeadlessConsole::ReadKey();
  }
  // True when some key wait showed the text, on the screen or in a message
  // box of more lines.
  bool Showed(const std::string& text) const {
    for (const auto& s : screens)
      if (s.find(text) != std::string::npos) return true;
    for (const auto& b : boxes)
      if (b.find(text) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> screens;
  std::vector<std::string> boxes;
};

class CardStoreTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    platform::InstallConsole(&keys);
    platform::SetFixedToday(1989, 12, 25);
    StoreStartUp();
    SetStoreNoticeHook(ShowMessageAndWait);
  }
  void TearDown() override {
    StoreStartUp();
    HeadlessTest::TearDown();
  }

  // The same title gives an equal record each time, so tests can compare a buffer with a fresh
  // Card("kept") to show that nothing touched it.
  static CardRecord Card(const std::string& title) {
    CardRecord card;
    PutFieldText(1, title, card);
    PutFieldReal(6, 12.5, card);
    return card;
  }
  // Equals the blank cards the store makes itself, as both take their stamp from the fixed date.
  static CardRecord StampedBlank() {
    CardRecord card;
    BlankCard(card);
    return card;
  }
  static std::string Bytes(const std::vector<CardRecord>& cards) { return CardFileBytes(cards); }
  static std::string Bytes(const CardRecord& card) { return CardFileBytes({&card, 1}); }

  RecordingConsole keys;
};

TEST_F(CardStoreTest, ANewFileHoldsNoCardsUntilOneIsWritten) {
  CreateStore("new.vqd");
  ASSERT_TRUE(IsStoreOpen());
  EXPECT_FALSE(IsStoreReadOnly());
  EXPECT_EQ(StoreFileName(), "new.vqd");
  EXPECT_EQ(CardCount(), 0);
  // The buffer is filled first because a read past the end must leave it as it was, not blank it.
  CardRecord buffer = Card("kept");
  ReadCard(0, buffer);
  EXPECT_EQ(buffer, Card("kept"));
  EXPECT_EQ(TakeStoreStatus(), StorePastEnd);
  // Taking the status also resets it, so a second look gives StoreOk.
  EXPECT_EQ(TakeStoreStatus(), StoreOk);

  WriteCard(0, Card("first"));
  EXPECT_EQ(TakeStoreStatus(), StoreOk);
  EXPECT_EQ(CardCount(), 1);
  CloseStore();
  EXPECT_FALSE(IsStoreOpen());
  EXPECT_EQ(StoreFileName(), "new.vqd");
  EXPECT_EQ(ReadFileBytes("new.vqd"), Bytes(Card("first")));
}

TEST_F(CardStoreTest, TheStatusWordLastsUntilTheNextStoreCall) {
  CreateStore("cards.vqd");
  CardRecord buffer;
  ReadCard(5, buffer);
  EXPECT_EQ(CardCount(), 0);
  EXPECT_EQ(TakeStoreStatus(), StoreOk) << "CardCount resets the status";
  // Leaves StorePastEnd behind again, which the successful write must replace.
  ReadCard(5, buffer);
  WriteCard(0, Card("written"));
  EXPECT_EQ(TakeStoreStatus(), StoreOk);

  // With no file open nothing is read or written.
  CloseStore();
  // With no file open the count is 0, but the status tells this apart from an empty file.
  EXPECT_EQ(CardCount(), 0);
  EXPECT_EQ(TakeStoreStatus(), StoreNotOpen);
  buffer = Card("kept");
  ReadCard(0, buffer);
  EXPECT_EQ(TakeStoreStatus(), StoreNotOpen);
  EXPECT_EQ(buffer, Card("kept"));
  WriteCard(0, buffer);
  EXPECT_EQ(TakeStoreStatus(), StoreNotOpen);
  AppendBlankCard();
  EXPECT_EQ(TakeStoreStatus(), StoreNotOpen);
  FlushStore();
  EXPECT_EQ(ReadFileBytes("cards.vqd"), Bytes(Card("written")));
}

TEST_F(CardStoreTest, WritingPastTheEndFillsTheGapWithStampedBlankCards) {
  CreateStore("cards.vqd");
  // Card 3 in an empty file brings cards 0, 1 and 2 with it, so the count is 4. Writing card 10
  // later adds 4 to 9 in the same way and makes it 11.
  WriteCard(3, Card("fourth"));
  EXPECT_EQ(CardCount(), 4);
  const CardRecord blank = StampedBlank();
  EXPECT_EQ(CardStamp(blank), Christmas1989);
  for (uint16_t n = 0; n < 3; ++n) {
    CardRecord card;
    ReadCard(n, card);
    EXPECT_EQ(card, blank) << n;
  }
  WriteCard(10, Card("eleventh"));
  EXPECT_EQ(CardCount(), 11);
  AppendBlankCard();
  EXPECT_EQ(CardCount(), 12);
  CloseStore();
  std::vector<CardRecord> expected(12, blank);
  expected[3] = Card("fourth");
  expected[10] = Card("eleventh");
  EXPECT_EQ(ReadFileBytes("cards.vqd"), Bytes(expected));
}

TEST_F(CardStoreTest, OpenKeepsTheCardsAndCreateEmptiesTheFile) {
  const std::vector<CardRecord> cards = {Card("a"), Card("b"), Card("c")};
  WriteFileBytes("cards.vqd", Bytes(cards));
  OpenStore("cards.vqd");
  EXPECT_EQ(CardCount(), 3);
  CardRecord card;
  ReadCard(2, card);
  EXPECT_EQ(card, cards[2]);
  EXPECT_EQ(StoreOpenProblem(), "");
  CloseStore();
  EXPECT_EQ(ReadFileBytes("cards.vqd"), Bytes(cards));

  // A name that is not there is created.
  OpenStore("missing.vqd");
  EXPECT_TRUE(IsStoreOpen());
  EXPECT_EQ(CardCount(), 0);
  EXPECT_TRUE(fs::exists("missing.vqd"));

  CreateStore("cards.vqd");
  EXPECT_EQ(CardCount(), 0);
  EXPECT_EQ(StoreFileName(), "cards.vqd");
  EXPECT_EQ(fs::file_size("cards.vqd"), 0u);
}

TEST_F(CardStoreTest, ATornTailIsNeverACardAndTheNextCardReplacesIt) {
  const std::vector<CardRecord> cards = {Card("a"), Card("b"), Card("c")};
  // The 100 bytes are less than a record, so they do not count, and card 3 is written over them at
  // the place where the third card ends.
  WriteFileBytes("torn.vqd", Bytes(cards) + std::string(100, 'x'));
  OpenStore("torn.vqd");
  EXPECT_EQ(CardCount(), 3);
  CardRecord buffer = Card("kept");
  ReadCard(3, buffer);
  EXPECT_EQ(TakeStoreStatus(), StorePastEnd);
  EXPECT_EQ(buffer, Card("kept"));
  WriteCard(3, Card("d"));
  CloseStore();
  EXPECT_EQ(ReadFileBytes("torn.vqd"), Bytes({cards[0], cards[1], cards[2], Card("d")}));

  // A tail of 476 bytes is still short of a record. This time the card is added by
  // AppendBlankCard, which must replace the tail as WriteCard does.
  WriteFileBytes("torn.vqd", Bytes(cards) + std::string(476, 'x'));
  OpenStore("torn.vqd");
  AppendBlankCard();
  CloseStore();
  EXPECT_EQ(ReadFileBytes("torn.vqd"), Bytes({cards[0], cards[1], cards[2], StampedBlank()}));
}

TEST_F(CardStoreTest, WrittenCardsReachTheFileBeforeEveryKeyWait) {
  CreateStore("cards.vqd");
  WriteCard(0, Card("a"));
  WriteCard(1, Card("b"));
  CardRecord card;
  ReadCard(1, card);
  EXPECT_EQ(card, Card("b")) << "reads see the cards not yet written out";
  keys.Type({"Enter"});
  // No flush is called here: the key wait itself makes the store write out the cards it holds.
  platform::ReadBiosKey();
  EXPECT_EQ(ReadFileBytes("cards.vqd"), Bytes({Card("a"), Card("b")}));
  // Overwriting a card that the cache holds.
  WriteCard(0, Card("z"));
  ReadCard(0, card);
  EXPECT_EQ(card, Card("z"));
  FlushStore();
  EXPECT_EQ(ReadFileBytes("cards.vqd"), Bytes({Card("z"), Card("b")}));
}

// Random reads (card by card and in bulk), writes past and inside the end,
// runs of neighbouring cards, flushes and reopenings, checked against a plain
// list of cards.
TEST_F(CardStoreTest, ReadsAndWritesAgreeWithAPlainListOfCards) {
  CreateStore("model.vqd");
  std::vector<CardRecord> model;
  std::mt19937 gen(42);
  auto pick = [&](uint32_t below) { return static_cast<uint32_t>(gen() % below); };
  auto writeAt = [&](uint32_t n, const CardRecord& card) {
    WriteCard(static_cast<uint16_t>(n), card);
    while (model.size() < n) model.push_back(StampedBlank());
    if (n == model.size())
      model.push_back(card);
    else
      model[n] = card;
  };
  for (int step = 0; step < 6000; ++step) {
    const uint32_t op = pick(20);
    if (op < 8) {
      const uint32_t n = pick(static_cast<uint32_t>(model.size()) + 3);
      CardRecord card = Card("untouched");
      ReadCard(static_cast<uint16_t>(n), card);
      if (n < model.size()) {
        ASSERT_EQ(TakeStoreStatus(), StoreOk) << step;
        ASSERT_EQ(card, model[n]) << "step " << step << " record " << n;
      } else {
        ASSERT_EQ(TakeStoreStatus(), StorePastEnd) << step;
        ASSERT_EQ(card, Card("untouched")) << step;
      }
    } else if (op < 14) {
      writeAt(pick(static_cast<uint32_t>(model.size()) + 4), Card("card " + std::to_string(step)));
    } else if (op < 16) {
      const uint32_t start = pick(static_cast<uint32_t>(model.size()) + 1);
      const uint32_t length = 1 + pick(1500);
      for (uint32_t i = 0; i < length && start + i < 6000; ++i)
        writeAt(start + i, Card(std::to_string(step) + "/" + std::to_string(i)));
    } else if (op < 17) {
      // The bulk reads see what ReadCard sees, held cards included.
      const uint32_t start = pick(static_cast<uint32_t>(model.size()) + 2);
      uint32_t run = 0;
      const CardRecord* peeked = PeekCards(static_cast<uint16_t>(start), run);
      std::vector<CardRecord> copied(std::max<size_t>(model.size(), 1));
      const uint32_t got = ReadCards(static_cast<uint16_t>(start), 700, copied.data());
      if (start >= model.size()) {
        ASSERT_EQ(peeked, nullptr) << step;
        ASSERT_EQ(run, 0u) << step;
        ASSERT_EQ(got, 0u) << step;
        ASSERT_EQ(TakeStoreStatus(), StorePastEnd) << step;
        continue;
      }
      ASSERT_GE(run, 1u) << step;
      ASSERT_LE(start + run, model.size()) << step;
      for (uint32_t i = 0; i < run; ++i) ASSERT_EQ(peeked[i], model[start + i]) << "step " << step << " peek " << i;
      ASSERT_EQ(got, std::min<size_t>(700, model.size() - start)) << step;
      for (uint32_t i = 0; i < got; ++i) ASSERT_EQ(copied[i], model[start + i]) << "step " << step << " copy " << i;
    } else if (op < 18) {
      ASSERT_EQ(CardCount(), model.size()) << step;
    } else if (op < 19) {
      FlushStore();
    } else {
      OpenStore("model.vqd");
      ASSERT_EQ(CardCount(), model.size()) << step;
    }
  }
  CloseStore();
  EXPECT_EQ(ReadFileBytes("model.vqd"), Bytes(model));
}

TEST_F(CardStoreTest, FlagsByRecordNumber) {
  CreateStore("cards.vqd");
  CardRecord buffer;
  ClearAllFlags(buffer);
  ToggleAllFlags(buffer);
  EXPECT_EQ(CardCount(), 0) << "an empty file gains no card";

  for (uint16_t n = 0; n < 5; ++n) WriteCard(n, Card(std::to_string(n)));
  // SetFlagAt reads the card into the buffer, sets the flag and writes it back, so the buffer ends
  // up holding that card. IsFlaggedAt leaves its card there too, which is why the title can be
  // checked below.
  SetFlagAt(1, buffer);
  SetFlagAt(3, buffer);
  EXPECT_TRUE(IsFlaggedAt(1, buffer));
  EXPECT_EQ(FieldText(1, buffer), "1");
  EXPECT_FALSE(IsFlaggedAt(2, buffer));
  ToggleAllFlags(buffer);
  EXPECT_EQ(CardCount(), 5);
  // Cards 1 and 3 were flagged, so after the toggle it is 0, 2 and 4.
  for (uint16_t n = 0; n < 5; ++n) EXPECT_EQ(IsFlaggedAt(n, buffer), n != 1 && n != 3) << n;
  ClearAllFlags(buffer);
  EXPECT_EQ(CardCount(), 5);
  for (uint16_t n = 0; n < 5; ++n) EXPECT_FALSE(IsFlaggedAt(n, buffer)) << n;

  // Past the end the buffer keeps what it held, and the write-back adds it.
  buffer = Card("carried");
  SetFlagAt(5, buffer);
  EXPECT_EQ(CardCount(), 6);
  CardRecord sixth;
  ReadCard(5, sixth);
  EXPECT_EQ(FieldText(1, sixth), "carried");
  EXPECT_TRUE(IsCardFlagged(sixth));
}

TEST_F(CardStoreTest, AFileNeverGrowsPast65535Cards) {
  const std::string limit = "A card file holds at most 65,535 cards, numbered 0 to 65,534";
  // Card 65535 cannot be, however few cards the file holds.
  WriteFileBytes("one.vqd", std::string(CardRecordSize, '\0'));
  OpenStore("one.vqd");
  keys.Type({"Enter"});
  WriteCard(65535, Card("no such number"));
  EXPECT_EQ(TakeStoreStatus(), StoreFull);
  EXPECT_TRUE(keys.Showed(limit));
  EXPECT_FALSE(keys.Showed("is full"));
  CloseStore();
  EXPECT_EQ(fs::file_size("one.vqd"), uint64_t{CardRecordSize});

  WriteFileBytes("full.vqd", "");
  fs::resize_file("full.vqd", uint64_t{MaxCardCount} * CardRecordSize);
  OpenStore("full.vqd");
  EXPECT_EQ(CardCount(), 65535);
  keys.screens.clear();
  platform::RunBeforeKeyWaitHook();  // a new command, whose refusal is told again
  keys.Type({"Enter"});
  WriteCard(65535, Card("one too many"));
  EXPECT_EQ(TakeStoreStatus(), StoreFull);
  EXPECT_TRUE(keys.Showed(limit));
  AppendBlankCard();
  EXPECT_EQ(TakeStoreStatus(), StoreFull);
  WriteCard(65534, Card("last"));
  EXPECT_EQ(TakeStoreStatus(), StoreOk);
  CloseStore();
  EXPECT_EQ(fs::file_size("full.vqd"), uint64_t{MaxCardCount} * CardRecordSize);

  // A larger file made elsewhere: its first 65535 cards are reached, and the
  // open says so.
  fs::resize_file("full.vqd", uint64_t{MaxCardCount + 2} * CardRecordSize);
  keys.Type({"Enter"});
  OpenStore("full.vqd");
  EXPECT_TRUE(
      keys.Showed("full.vqd holds 65,537 records; only the first 65,535 can be shown, and it will not be rebuilt"));
  EXPECT_EQ(CardCount(), 65535);
  CardRecord card;
  ReadCard(65534, card);
  EXPECT_EQ(FieldText(1, card), "last");
}

TEST_F(CardStoreTest, AFileThatCannotBeWrittenIsOpenedReadOnly) {
  const std::vector<CardRecord> cards = {Card("a"), Card("b")};
  WriteFileBytes("cards.vqd", Bytes(cards));
  fs::permissions("cards.vqd", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // The superuser may write a file whatever its permissions say, so the body runs as an ordinary
  // user, and the first check makes sure that this took effect.
  AsOrdinaryUser(tempDir, [&] {
    ASSERT_NE(access("cards.vqd", W_OK), 0) << "the file must not be writable here";
    OpenStore("cards.vqd");
    ASSERT_TRUE(IsStoreOpen());
    EXPECT_TRUE(IsStoreReadOnly());
    EXPECT_EQ(StoreOpenProblem(), "cards.vqd is read-only");
    EXPECT_EQ(CardCount(), 2);
    CardRecord card;
    ReadCard(1, card);
    EXPECT_EQ(card, cards[1]);

    // One message per command, however many cards it writes.
    keys.Type({"Enter"});
    WriteCard(0, Card("changed"));
    EXPECT_EQ(TakeStoreStatus(), StoreWriteRefused);
    EXPECT_TRUE(keys.Showed("Card file is read-only -- the change is not saved"));
    CardRecord buffer;
    ToggleAllFlags(buffer);
    WriteCard(7, Card("far"));
    EXPECT_EQ(keys.KeysLeft(), 0u);
    EXPECT_EQ(keys.screens.size(), 1u);
    EXPECT_EQ(CardCount(), 2);
    // A key wait ends the command, so the next refusal is told again and needs an Enter of its
    // own.
    platform::RunBeforeKeyWaitHook();
    keys.Type({"Enter"});
    AppendBlankCard();
    EXPECT_EQ(keys.screens.size(), 2u);
    // A refused card must not linger in memory either: the read gives the card as it is in the
    // file.
    ReadCard(0, card);
    EXPECT_EQ(card, cards[0]);
    CloseStore();
    EXPECT_EQ(ReadFileBytes("cards.vqd"), Bytes(cards));
  });
  EXPECT_EQ(ReadFileBytes("cards.vqd"), Bytes(cards));
}

TEST_F(CardStoreTest, AFileThatCannotBeOpenedIsNeverRecreated) {
  const std::vector<CardRecord> cards = {Card("a"), Card("b")};
  WriteFileBytes("locked.vqd", Bytes(cards));
  fs::permissions("locked.vqd", fs::perms::none);
  AsOrdinaryUser(tempDir, [&] {
    ASSERT_NE(access("locked.vqd", R_OK), 0) << "the file must not be readable here";
    keys.Type({"Enter"});
    OpenStore("locked.vqd");
    EXPECT_FALSE(IsStoreOpen());
    EXPECT_EQ(StoreFileName(), "locked.vqd");
    EXPECT_EQ(StoreOpenProblem(), "Cannot open locked.vqd: Permission denied");
    EXPECT_TRUE(keys.Showed("Cannot open locked.vqd: Permission denied"));
    EXPECT_EQ(CardCount(), 0);
    EXPECT_EQ(TakeStoreStatus(), StoreNotOpen);
  });
  // The permissions come back first, as the test has to read the file itself to compare it.
  fs::permissions("locked.vqd", fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(ReadFileBytes("locked.vqd"), Bytes(cards));
}

TEST_F(CardStoreTest, NamesThatAreNotFilesAreRefused) {
  fs::create_directory("album");
  ASSERT_EQ(mkfifo("pipe.vqd", 0644), 0);
  struct Case {
    const char* name;
    const char* problem;
  };
  std::vector<Case> cases = {
      {"album", "Cannot open album: Is a directory"},
      {"pipe.vqd", "Cannot open pipe.vqd: it is not a file"},
      {"no-such-directory/cards.vqd",
       "Cannot create no-such-directory/cards.vqd: there is no directory no-such-directory"},
      // Files the system makes up: one its owner may write, one read-only.
      {"/proc/self/comm", "Cannot open comm: it is on the system's own proc file system, which stores no files"},
      {"/proc/self/status", "Cannot open status: it is on the system's own proc file system, which stores no files"},
  };
  if (fs::exists("/sys/kernel/uevent_seqnum"))
    cases.push_back({"/sys/kernel/uevent_seqnum",
                     "Cannot open uevent_seqnum: it is on the system's own sysfs file system, which stores no files"});
  for (const auto& c : cases) {
    keys.Type({"Enter"});
    OpenStore(c.name);
    EXPECT_FALSE(IsStoreOpen()) << c.name;
    EXPECT_EQ(StoreOpenProblem(), c.problem);
    EXPECT_TRUE(keys.Showed(c.problem)) << c.name;
  }
  keys.Type({"Enter"});
  CreateStore("album");
  EXPECT_FALSE(IsStoreOpen());
  EXPECT_TRUE(fs::is_directory("album"));
}

// A text or a picture named as the card file by mistake is neither opened nor
// emptied, whoever calls the store; the card file open before stays open.
TEST_F(CardStoreTest, AFileThatIsNotACardFileIsNeverTaken) {
  const std::vector<CardRecord> mine = {Card("mine")};
  WriteFileBytes("mine.vqd", Bytes(mine));
  const std::string text = "Harbour photographs, 1989\nRolls 1 to 12 developed in May.\n";
  const std::string jpeg = std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10) + std::string(600, '\x55');
  WriteFileBytes("notes.txt", text);
  WriteFileBytes("photo.jpg", jpeg);
  for (const bool create : {false, true}) {
    for (const auto& [name, bytes] : {std::pair<const char*, std::string>{"notes.txt", text}, {"photo.jpg", jpeg}}) {
      OpenStore("mine.vqd");
      keys.Type({"Enter"});
      if (create)
        CreateStore(name);
      else
        OpenStore(name);
      EXPECT_EQ(StoreOpenProblem(), std::string(name) + " is not a card file") << name;
      EXPECT_TRUE(keys.Showed(std::string(name) + " is not a card file")) << name;
      EXPECT_EQ(keys.KeysLeft(), 0u);
      EXPECT_EQ(StoreFileName(), "mine.vqd") << name;
      EXPECT_EQ(CardCount(), 1) << name;
      WriteCard(1, Card("after"));
      FlushStore();
      EXPECT_EQ(ReadFileBytes(name), bytes) << name << (create ? " created" : " opened");
      EXPECT_FALSE(fs::exists(std::string(name) + "~"));
      CreateStore("mine.vqd");
      WriteCard(0, mine[0]);
    }
  }
  // Cards under any name, an empty file and a *.VQD file of any bytes are taken.
  WriteFileBytes("cards.dat", Bytes(mine));
  WriteFileBytes("empty.txt", "");
  WriteFileBytes("text.VQD", text);
  for (const char* name : {"cards.dat", "empty.txt", "text.VQD"}) {
    OpenStore(name);
    EXPECT_EQ(StoreFileName(), name);
    EXPECT_TRUE(IsStoreOpen()) << name;
    EXPECT_EQ(StoreOpenProblem(), "") << name;
  }
}

// The store draws nothing itself: what it has to tell goes to the hook the
// layer above sets, and without one is only returned.
TEST_F(CardStoreTest, TheStoreTellsItsProblemsOnlyThroughItsNoticeHook) {
  static std::vector<std::string> told;
  told.clear();
  WriteFileBytes("notes.txt", "Harbour photographs, 1989\n");
  WriteFileBytes("many.vqd", std::string(size_t{MaxCardCount + 1} * CardRecordSize, '\0'));
  SetStoreNoticeHook([](const std::string& text) { told.push_back(text); });
  OpenStore("notes.txt");
  OpenStore("many.vqd");
  EXPECT_EQ(told, (std::vector<std::string>{"notes.txt is not a card file",
                                            "many.vqd holds 65,536 records; only the first 65,535 can be shown, "
                                            "and it will not be rebuilt"}));
  SetStoreNoticeHook(nullptr);
  OpenStore("notes.txt");
  EXPECT_EQ(StoreOpenProblem(), "notes.txt is not a card file");
  EXPECT_EQ(told.size(), 2u);
  EXPECT_TRUE(keys.screens.empty()) << "no key was read for a message";
}

TEST_F(CardStoreTest, AFileInUseByAnotherProgramIsNotTaken) {
  const std::vector<CardRecord> mine = {Card("mine")};
  const std::vector<CardRecord> theirs = {Card("theirs"), Card("theirs too")};
  WriteFileBytes("mine.vqd", Bytes(mine));
  WriteFileBytes("theirs.vqd", Bytes(theirs));
  OpenStore("mine.vqd");
  const int other = open("theirs.vqd", O_RDWR);
  ASSERT_GE(other, 0);
  ASSERT_TRUE(TakeWriterLock(other));

  keys.Type({"Enter"});
  OpenStore("theirs.vqd");
  EXPECT_TRUE(StoreLockedByOther());
  EXPECT_TRUE(keys.Showed("theirs.vqd is in use by another program"));
  EXPECT_EQ(StoreFileName(), "mine.vqd") << "the file that was open stays open";
  EXPECT_EQ(CardCount(), 1);
  keys.Type({"Enter"});
  CreateStore("theirs.vqd");
  EXPECT_TRUE(StoreLockedByOther());
  EXPECT_EQ(ReadFileBytes("theirs.vqd"), Bytes(theirs)) << "a file in use is never emptied";

  // The store's own lock keeps others out, and its own reopening in.
  const int probe = open("mine.vqd", O_RDWR);
  EXPECT_FALSE(TakeWriterLock(probe));
  OpenStore("mine.vqd");
  EXPECT_FALSE(StoreLockedByOther());
  EXPECT_TRUE(IsStoreOpen());
  EXPECT_FALSE(TakeWriterLock(probe));
  CloseStore();
  EXPECT_TRUE(TakeWriterLock(probe));
  close(probe);

  close(other);
  OpenStore("theirs.vqd");
  EXPECT_FALSE(StoreLockedByOther());
  EXPECT_EQ(CardCount(), 2);
}

// A write that runs out of room ends the program; a limit inside a card, as
// a full disk has it, leaves no part of that card in the file.
TEST_F(CardStoreTest, AWriteErrorEndsTheProgramWithTheRuntimeErrorLine) {
  for (const rlim_t limit : {rlim_t{3 * CardRecordSize}, rlim_t{3 * CardRecordSize + 83}}) {
    SCOPED_TRACE(limit);
    CreateStore("cards.vqd");
    for (uint16_t n = 0; n < 10; ++n) WriteCard(n, Card(std::to_string(n)));
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = limit;
    auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    std::string line;
    const int code = ExpectProgramEnd([] { FlushStore(); }, &line);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(code, EFBIG);
    EXPECT_EQ(line.rfind("Runtime error " + std::to_string(EFBIG) + ": ", 0), 0u) << line;
    EXPECT_NE(line.find("writing card file cards.vqd"), std::string::npos) << line;
    EXPECT_FALSE(IsStoreOpen());
    EXPECT_EQ(fs::file_size("cards.vqd") % CardRecordSize, 0u) << "only whole cards";
  }
}

// With no file handle left the store raises the program's fatal error 4
// through its hook; without a hook it still ends, with the runtime error.
TEST_F(CardStoreTest, TooManyOpenFilesIsFatal) {
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizers' own checks need free descriptors while the limit is tight.
  GTEST_SKIP() << "not under the sanitizers";
#endif
  // Static, because the hook is a plain function pointer: its lambda cannot capture, but it can
  // reach a static variable.
  static int raised;
  const StoreFatalErrorHook hook = [](int code) {
    raised = code;
    // Ends with code 0, which tells an end through the hook from the store's own end with EMFILE.
    platform::EndProgram(0);
  };
  struct Case {
    const char* what;
    StoreFatalErrorHook hook;
    void (*open)();
    int raised, code;
  } cases[] = {
      {"creating, hook set", hook, [] { CreateStore("new.vqd"); }, 4, 0},
      {"opening, hook set", hook, [] { OpenStore("old.vqd"); }, 4, 0},
      {"creating, no hook", nullptr, [] { CreateStore("new.vqd"); }, 0, EMFILE},
  };
  // Created while handles are still to be had; the opening case needs a file that exists.
  WriteFileBytes("old.vqd", "");
  for (const Case& c : cases) {
    raised = 0;
    SetStoreFatalErrorHook(c.hook);
    std::string consoleText;
    int code = -1;
    {
      // The block ends the shortage before the checks run, as they and the next round may need
      // file handles again.
      NoFileHandleLeft limit;
      code = ExpectProgramEnd(c.open, &consoleText);
    }
    EXPECT_EQ(raised, c.raised) << c.what;
    EXPECT_EQ(code, c.code) << c.what;
    if (!c.hook) {
      EXPECT_EQ(consoleText.rfind("Runtime error " + std::to_string(EMFILE), 0), 0u) << consoleText;
    }
  }
  // The hook outlives the test, so it is taken out before another test can run into it.
  SetStoreFatalErrorHook(nullptr);
  EXPECT_FALSE(IsStoreOpen());
}

}  // namespace
