// Deleting and optimizing: which cards are kept, in their order and whole;
// the confirmations; and the safety of the card file whatever happens while
// the kept cards replace it.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "card_ops_fixture.h"
#include "core/card_store.h"
#include "operations/card_file_replacement.h"
#include "operations/deleting.h"
#include "platform/clock.h"
#include "platform/file_replacement.h"

namespace {

class DeletingTest : public CardOpsTest {
 protected:
  // The cards of `cards` whose numbers are listed.
  static std::vector<CardRecord> Pick(const std::vector<CardRecord>& cards, const std::vector<int>& numbers) {
    std::vector<CardRecord> out;
    for (int n : numbers) out.push_back(cards[n]);
    return out;
  }
};

TEST_F(DeletingTest, OptimizeKeepsTheCardsThatAreNotBlankInTheirOrder) {
  std::vector<CardRecord> cards = {Card({.title = "zero", .flagged = true, .stamp = 41000}), Card({.blank = true}),
                                   Card({.title = "two", .stamp = 42000}),
                                   Card({.flagged = true, .blank = true}),  // a flag does not count
                                   Card({.value = 0.01})};
  OpenCards(cards);
  Type({"Enter", "Space"});
  Optimize_Cards();
  EXPECT_EQ(CardsOnFile(), Pick(cards, {0, 2, 4}));
  EXPECT_EQ(CardCount(), 3);
  EXPECT_FALSE(TempFileExists());
}

TEST_F(DeletingTest, RangeRemovesTheNumbersFromFromToTo) {
  struct Case {
    std::vector<std::string_view> keys;
    std::vector<int> kept;
    std::string closing;  // before the note of the previous cards kept
  };
  const std::string none = "; nothing was deleted";
  const Case cases[] = {
      {{"2", "Enter", "4", "Enter", "Enter"}, {0, 1, 5, 6, 7, 8, 9}, "Deleted 3 cards"},
      {{"4", "Enter", "2", "Enter", "Enter"},
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
       "Cards 4 to 2: the first number is past the last" + none},
      {{"8", "Enter", "20", "Enter", "Enter"}, {0, 1, 2, 3, 4, 5, 6, 7}, "Deleted 2 cards"},
      {{"10", "Enter", "20", "Enter", "Enter"}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, "No card is numbered 10 to 20" + none},
      {{"Enter", "Enter", "Enter"}, {}, "Deleted 10 cards"},                    // the offered whole file
      {{"2", "Enter", "4", "Enter", "n"}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, ""},  // not sure
      {{"2", "Enter", "Esc"}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, ""},              // range cancelled
  };
  const auto cards = NumberedCards(10);
  for (const auto& c : cases) {
    OpenCards(cards);
    for (auto k : c.keys) console.Type(k);
    EXPECT_EQ(ClosingLineOf(Delete_Range).substr(0, c.closing.size()), c.closing);
    EXPECT_EQ(console.KeysLeft(), 0u);
    EXPECT_EQ(CardsOnFile(), Pick(cards, c.kept));
    EXPECT_FALSE(TempFileExists());
  }
}

TEST_F(DeletingTest, FlaggedUnflaggedAndCurrent) {
  const std::vector<CardRecord> cards = {Card({.title = "a", .flagged = true}), Card({.title = "b"}),
                                         Card({.title = "c", .flagged = true}), Card({.title = "d"})};
  struct Case {
    void (*command)();
    std::vector<int> kept;
  };
  const Case cases[] = {
      {Delete_Flagged, {1, 3}},
      {Delete_Unflagged, {0, 2}},
      {[] { Delete_Current(3); }, {0, 1, 2}},
      {[] { Delete_Current(0); }, {1, 2, 3}},
  };
  for (const auto& c : cases) {
    OpenCards(cards);
    Type({"Enter", "Space"});
    c.command();
    EXPECT_EQ(CardsOnFile(), Pick(cards, c.kept));
    EXPECT_FALSE(TempFileExists());
  }
}

TEST_F(DeletingTest, NoOrEscLeavesTheFileUntouchedAndCreatesNoTemporaryFile) {
  OpenCards(NumberedCards(4));
  const std::string before = ReadFileBytes(CardFilePath());
  for (auto answer : {"n", "Esc"}) {
    for (auto command : {Optimize_Cards, Delete_Flagged, Delete_Unflagged, +[] { Delete_Current(1); }}) {
      console.Type(answer);
      command();
      EXPECT_EQ(ReadFileBytes(CardFilePath()), before);
      EXPECT_FALSE(TempFileExists());
    }
  }
}

TEST_F(DeletingTest, CurrentOnThePlaceOfANewCardAsksNothing) {
  OpenCards(NumberedCards(3));
  EXPECT_EQ(ClosingLineOf([] { Delete_Current(3); }), "Card 3 is the place of a new card; there is nothing to delete");
  EXPECT_EQ(CardsOnFile(), NumberedCards(3));
}

TEST_F(DeletingTest, TheStoreIsReopenedOnTheNewFile) {
  OpenCards(NumberedCards(5));
  Type({"Enter", "Space"});
  Delete_Current(1);
  EXPECT_TRUE(IsStoreOpen());
  EXPECT_EQ(CardCount(), 4);
  CardRecord c;
  ReadCard(1, c);
  EXPECT_EQ(Title(c), "Card 2");
  WriteCard(4, Card({.title = "new"}));
  EXPECT_EQ(Title(CardsOnFile()[4]), "new");
}

TEST_F(DeletingTest, ALinkedCardFileStaysALinkAndKeepsItsPermissions) {
  std::filesystem::create_directory(tempDir / "real");
  OpenCards(NumberedCards(3));
  CloseStore();
  std::filesystem::rename(CardFilePath(), tempDir / "real" / "CARDS.VQD");
  std::filesystem::permissions(tempDir / "real" / "CARDS.VQD", std::filesystem::perms(0640));
  std::filesystem::create_symlink(tempDir / "real" / "CARDS.VQD", CardFilePath());
  OpenStore(CardFilePath());
  Type({"Enter", "Space"});
  Delete_Current(0);
  EXPECT_TRUE(std::filesystem::is_symlink(CardFilePath()));
  EXPECT_EQ(Titles(CardsOnFile()), (std::vector<std::string>{"Card 1", "Card 2"}));
  EXPECT_EQ(std::filesystem::status(tempDir / "real" / "CARDS.VQD").permissions(), std::filesystem::perms(0640));
  EXPECT_FALSE(std::filesystem::exists(tempDir / "real" / ReplacementTempName));
}

// Every step of the replacement failing, a full disk among them.
TEST_F(DeletingTest, AFailureWhileReplacingKeepsTheOldFileAndSaysWhy) {
  struct Case {
    const char* step;
    int err;
    const char* message;
  };
  static const Case* current = nullptr;
  const Case cases[] = {
      {"written", ENOSPC, "the disk is full; the old one is kept"},
      {"synced", EDQUOT, "the disk is full; the old one is kept"},
      {"written", EFBIG, "the disk is full; the old one is kept"},  // the file-size limit
      {"synced", EIO, "Input/output error; the old one is kept"},
      {"renamed", EACCES, "Cannot replace the card file: Permission denied; the old one is kept"},
      {"created", EIO, "Cannot create $$$$$$$$.$$$: Input/output error; nothing was changed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    current = &c;
    platform::SetReplacementFaultHook(
        [](const char* step) { return std::string(step) == current->step ? current->err : 0; });
    OpenCards(NumberedCards(6));
    const std::string before = ReadFileBytes(CardFilePath());
    // Yes to the question; the message then waits for a key that is not
    // scripted, so the screen can be read while it shows.
    Type({"Enter"});
    EXPECT_THROW(Delete_Current(2), platform::KeysExhausted);
    EXPECT_NE(RowText(2).find(c.message), std::string::npos) << RowText(2);
    EXPECT_EQ(ReadFileBytes(CardFilePath()), before);
    EXPECT_FALSE(TempFileExists());
    EXPECT_TRUE(IsStoreOpen());
    EXPECT_EQ(CardCount(), 6);
  }
}

TEST_F(DeletingTest, AStaleTemporaryFileIsReplacedAndRemoved) {
  WriteFileBytes(tempDir / ReplacementTempName, "left over by a run that was killed");
  OpenCards(NumberedCards(3));
  Type({"Enter", "Space"});
  Delete_Current(0);
  EXPECT_EQ(Titles(CardsOnFile()), (std::vector<std::string>{"Card 1", "Card 2"}));
  EXPECT_FALSE(TempFileExists());
}

// A child deletes the flagged cards of a large file, or optimizes it, and is
// killed at some moment; afterwards the card file holds either every old card
// or exactly the kept ones, never anything between. Every third card is flagged
// and blank, so both commands keep the same cards.
TEST_F(DeletingTest, KillingTheProcessNeverLeavesAPartlyWrittenCardFile) {
  constexpr int Count = 30000;
  std::vector<CardRecord> cards;
  std::vector<CardRecord> kept;
  for (int i = 0; i < Count; ++i) {
    const bool gone = i % 3 == 0;
    cards.push_back(Card({.title = "Card " + std::to_string(i), .flagged = gone, .blank = gone}));
    if (!gone) kept.push_back(cards.back());
  }
  OpenCards(cards);
  CloseStore();
  const std::string oldBytes = ReadFileBytes(CardFilePath());
  const std::string keptBytes = CardFileBytes(kept);

  auto runChild = [&](bool optimize) {
    return StartChild([&, optimize] {
      OpenStore(CardFilePath());
      console.ClearKeys();
      console.Type({"Enter", "Space"});
      if (optimize)
        Optimize_Cards();
      else
        Delete_Flagged();
      CloseStore();
      return 0;
    });
  };

  // How long a whole run takes, to spread the kills over it.
  WriteFileBytes(CardFilePath(), oldBytes);
  const int64_t start = platform::MonotonicMs();
  ASSERT_EQ(WaitChild(runChild(false)), 0);
  const int64_t runMs = std::max<int64_t>(platform::MonotonicMs() - start, 5);
  ASSERT_EQ(ReadFileBytes(CardFilePath()), keptBytes);

  // The kills are spread over one and a half runs: most of a run is its
  // syncs, which take longer when the disk is busy than the run measured.
  int sawOld = 0, sawKept = 0;
  for (int i = 0; i < 16; ++i) {
    WriteFileBytes(CardFilePath(), oldBytes);
    std::filesystem::remove(tempDir / ReplacementTempName);
    const pid_t pid = runChild(i % 2 == 1);
    std::this_thread::sleep_for(std::chrono::microseconds(runMs * 1000 * i / 10));
    SignalChild(pid, SIGKILL);
    WaitChild(pid);
    const std::string now = ReadFileBytes(CardFilePath());
    if (now == oldBytes)
      ++sawOld;
    else if (now == keptBytes)
      ++sawKept;
    else
      ADD_FAILURE() << (i % 2 ? "Optimize" : "Delete Flagged") << " killed after " << i
                    << "/10 of a run: the card file holds " << now.size() << " bytes";
  }
  EXPECT_GT(sawOld, 0);
  EXPECT_GT(sawKept, 0);

  // A later run clears the temporary file a killed run may have left.
  WriteFileBytes(CardFilePath(), oldBytes);
  EXPECT_EQ(WaitChild(runChild(false)), 0);
  EXPECT_FALSE(TempFileExists());
  EXPECT_EQ(ReadFileBytes(CardFilePath()), keptBytes);
}

}  // namespace
