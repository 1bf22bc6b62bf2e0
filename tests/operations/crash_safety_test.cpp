// Crash safety of the bulk commands on a full card file of 65,535 cards: a
// child process runs the command headless and is killed (SIGKILL) at moments
// spread over the whole run, and the file is then opened again, as the next
// start of the program does. Afterwards the card file must hold exactly the
// old cards or exactly the new ones, and whenever it holds the new ones the
// backup beside it holds the old ones, and otherwise the backup of before; for
// the commands that rewrite cards in place, every card is whole (its old or
// its new form) and no card is lost. A card file of two names, rewritten where
// it is, is the same: a rewrite cut short is undone when it is opened. A
// temporary file a killed run leaves behind must not trouble the next run.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "card_file_test.h"
#include "core/card_record.h"
#include "core/card_store.h"
#include "fields/dialog_settings.h"
#include "operations/blanking.h"
#include "operations/card_file_replacement.h"
#include "operations/deleting.h"
#include "operations/flagging.h"
#include "operations/import_export.h"
#include "operations/sorting.h"
#include "platform/clock.h"
#include "platform/program_end.h"
#include "unit_start_ups.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t FullFile = 65535;

// What a killed run may leave in the card file.
enum class Outcome {
  Replaced,    // the old file or exactly the new one, the backup then the old one
  Rewritten,   // the same, for a file of two names rewritten where it is
  CardByCard,  // each card old or new, the file no shorter than before
  Unchanged,   // the card file is not touched (export); the target is old or new
};

struct KillCase {
  const char* name;
  uint32_t cards;   // the card file holds the first `cards` test cards
  uint32_t import;  // IMPORT.VQD holds the test cards from `cards` on, this many
  std::vector<std::string_view> keys;
  std::function<void()> command;
  Outcome outcome;
  int kills;
};

// The cards of the test: varied text, values, dates, flags, stamps and
// reserved bytes, with blank cards among them.
std::vector<CardRecord> TestCards() {
  static const char* const words[] = {"sunset", "harbour", "mill", "bridge", "portrait", "dune", "fog", "tower"};
  std::mt19937 rng(4711);
  std::vector<CardRecord> cards(FullFile);
  for (uint32_t i = 0; i < FullFile; ++i) {
    CardRecord& c = cards[i];
    BlankCard(c);
    if (i % 9 != 4) {
      PutFieldText(1, std::string(words[rng() % 8]) + " " + std::to_string(rng() % 100000), c);
      PutFieldText(2, words[rng() % 8], c);
      PutFieldText(5, "N-" + std::to_string(i), c);
      PutFieldReal(6, static_cast<double>(rng() % 100000) / 100.0, c);
      PutFieldWord(8, static_cast<uint16_t>(20000 + rng() % 30000), c);
    }
    if (i % 4 == 1) SetCardFlag(c);
    c.bytes[StampOffset] = static_cast<uint8_t>(i);
    c.bytes[StampOffset + 1] = static_cast<uint8_t>(0x90 + i % 16);
    c.bytes[475] = static_cast<uint8_t>(i >> 8);
  }
  return cards;
}

std::string Bytes(const std::vector<CardRecord>& cards, uint32_t first, uint32_t count) {
  return CardFileBytes(std::span(cards).subspan(first, count));
}

class CrashSafetyTest : public CardFileTest {
 protected:
  void StartUnits() override { StartOperationUnits(); }

  fs::path CardFile() const { return tempDir / "CARDS.VQD"; }
  fs::path Backup() const { return tempDir / "CARDS.VQD~"; }
  fs::path SecondName() const { return tempDir / "OTHER.VQD"; }
  fs::path TempFile() const { return tempDir / ReplacementTempName; }

  // Opens the card file in a child process, as the program does when it is
  // started again: 0 when it opened, with a message shown (a rewrite cut
  // short undone) or not, in *told.
  int Reopen(bool* told) {
    const ChildReport report = RunChildWithReport([&]() -> std::string {
      StartOperationUnits();
      console.ClearKeys();
      console.Type("Space");
      OpenStore(CardFile().string());
      const bool open = IsStoreOpen();
      CloseStore();
      return !open ? "closed" : console.KeysLeft() == 0 ? "told" : "quiet";
    });
    *told = report.text == "told";
    return report.code == 0 && report.text != "closed" ? 0 : 1;
  }

  // Runs the case's command in a child process, whose exit code is 0 when
  // the command ran to its end.
  pid_t StartCommand(const KillCase& c) {
    return StartChild([&] {
      try {
        StartOperationUnits();
        AdjustDialogSettings();
        console.ClearKeys();
        for (auto k : c.keys) console.Type(k);
        OpenStore(CardFile().string());
        c.command();
        CloseStore();
        return console.KeysLeft() != 0 ? 4 : 0;
      } catch (const platform::ProgramEnd&) {
        return 3;
      } catch (...) {
        return 2;
      }
    });
  }
};

// For the in-place commands: the file holds whole cards, each in its old or
// its new form, and at least as many as before. Empty when it does.
std::string CardByCardFault(const std::string& now, const std::string& oldBytes, const std::string& newBytes) {
  if (now.size() % CardRecordSize != 0) return "a torn card at the end (" + std::to_string(now.size()) + " bytes)";
  if (now.size() < oldBytes.size()) return "cards were lost";
  if (now.size() > newBytes.size()) return "more cards than a whole run makes";
  for (size_t off = 0; off < now.size(); off += CardRecordSize) {
    const bool isNew = std::memcmp(now.data() + off, newBytes.data() + off, CardRecordSize) == 0;
    const bool isOld =
        off < oldBytes.size() && std::memcmp(now.data() + off, oldBytes.data() + off, CardRecordSize) == 0;
    if (!isNew && !isOld) return "card " + std::to_string(off / CardRecordSize) + " is neither old nor new";
  }
  return {};
}

TEST_F(CrashSafetyTest, KillingABulkCommandAtAnyMomentLosesNoCard) {
  const std::vector<CardRecord> cards = TestCards();
  // Keys that pick the Title field in the field list and search for "sunset",
  // without case, without asking, keeping the other flags; then the closing line's.
  const std::vector<std::string_view> flagSearch = {"Down", "Enter", "sunset", "Enter", "n",
                                                    "n",    "n",     "Space",  "Space"};
  const std::vector<KillCase> cases = {
      {"Optimize", FullFile, 0, {"Enter", "Space"}, Optimize_Cards, Outcome::Replaced, 6},
      {"Delete Range",
       FullFile,
       0,
       {"100", "Enter", "30000", "Enter", "Enter", "Space"},
       Delete_Range,
       Outcome::Replaced,
       5},
      {"Delete Flagged", FullFile, 0, {"Enter", "Space"}, Delete_Flagged, Outcome::Replaced, 5},
      {"Delete Unflagged", FullFile, 0, {"Enter", "Space"}, Delete_Unflagged, Outcome::Replaced, 5},
      {"Delete Current", FullFile, 0, {"Enter", "Space"}, [] { Delete_Current(40000); }, Outcome::Replaced, 5},
      {"Sort", FullFile, 0, {"Space"}, Sort_Records, Outcome::Replaced, 6},
      {"Import", 40000, FullFile - 40000, {"IMPORT.VQD", "Enter", "Space"}, Import_Cards, Outcome::Replaced, 6},
      // Y to replace the file there, then a key for the closing line.
      {"Export", FullFile, 0, {"EXPORT.VQD", "Enter", "y", "Space"}, Export_Cards, Outcome::Unchanged, 6},
      {"Blank Range past the end",
       30000,
       0,
       {"20000", "Enter", "65534", "Enter", "Space"},
       Blank_Range,
       Outcome::Replaced,
       8},
      {"Flag Search", FullFile, 0, flagSearch, Flag_Search, Outcome::CardByCard, 8},
      // OTHER.VQD is a second name of the card file.
      {"Optimize of a file of two names", FullFile, 0, {"Enter", "Space"}, Optimize_Cards, Outcome::Rewritten, 10},
  };
  const std::string oldExport = Bytes(cards, 0, 10);
  // What the backup holds before a run: none of the cards of the test.
  const std::string earlierBackup = "the backup of an earlier command";
  // Only the files of the test, and no name a run uses for a while.
  auto nothingLeftBehind = [&](const std::string& when) {
    for (const auto& entry : fs::directory_iterator(tempDir)) {
      const std::string name = entry.path().filename().string();
      EXPECT_TRUE(name == "CARDS.VQD" || name == "CARDS.VQD~" || name == "OTHER.VQD" || name == "IMPORT.VQD" ||
                  name == "EXPORT.VQD" || name == "EXPORT.VQD~" || name.find("kelvane-export") != std::string::npos ||
                  name.rfind(ReplacementTempName, 0) == 0 || name.rfind(BackupTempName, 0) == 0 ||
                  // The exported-over file kept while the export is put in
                  // place; the next export over that file settles it.
                  name.rfind("EXPORT.VQD~.pending-", 0) == 0)
          << when << ": left behind: " << name;
    }
  };

  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string oldBytes = Bytes(cards, 0, c.cards);
    auto prepare = [&] {
      fs::remove(CardFile());
      fs::remove(SecondName());
      WriteFileBytes(CardFile(), oldBytes);
      if (c.outcome == Outcome::Rewritten) fs::create_hard_link(CardFile(), SecondName());
      fs::remove(Backup());
      WriteFileBytes(Backup(), earlierBackup);
      if (c.import) WriteFileBytes(tempDir / "IMPORT.VQD", Bytes(cards, c.cards, c.import));
      WriteFileBytes(tempDir / "EXPORT.VQD", oldExport);
      fs::remove(tempDir / "EXPORT.VQD~");
    };
    // The file an export replaces is kept whole as its backup, or not yet touched.
    auto exportBackupKept = [&](bool done) {
      const fs::path backup = tempDir / "EXPORT.VQD~";
      return c.outcome != Outcome::Unchanged || (fs::exists(backup) ? ReadFileBytes(backup) == oldExport : !done);
    };
    // The file's second name still reaches it.
    auto namesKept = [&] {
      return c.outcome != Outcome::Rewritten || (fs::exists(SecondName()) && fs::equivalent(CardFile(), SecondName()));
    };

    // Whole runs give the new cards and how long a run takes (the longer of
    // two, as runs vary).
    int64_t runMs = 2;
    for (int run = 0; run < 2; ++run) {
      prepare();
      const int64_t start = platform::MonotonicMs();
      ASSERT_EQ(WaitChild(StartCommand(c)), 0) << "the command did not run to its end";
      runMs = std::max<int64_t>(runMs, platform::MonotonicMs() - start);
    }
    const std::string newBytes = ReadFileBytes(c.outcome == Outcome::Unchanged ? tempDir / "EXPORT.VQD" : CardFile());
    ASSERT_NE(newBytes, c.outcome == Outcome::Unchanged ? oldExport : oldBytes) << "a whole run changed nothing";
    ASSERT_FALSE(fs::exists(TempFile()));
    const bool replaces = c.outcome == Outcome::Replaced || c.outcome == Outcome::Rewritten;
    if (replaces) {
      EXPECT_TRUE(ReadFileBytes(Backup()) == oldBytes) << "a whole run kept no backup of the old cards";
    }
    EXPECT_TRUE(namesKept()) << "a whole run left the second name another file";
    EXPECT_TRUE(exportBackupKept(true)) << "a whole run kept no backup of the file it exported over";

    int sawOld = 0, sawNew = 0, sawBetween = 0, sawUndone = 0;
    for (int k = 0; k < c.kills; ++k) {
      prepare();
      const pid_t pid = StartCommand(c);
      ASSERT_GT(pid, 0) << "no child";
      // From the start of the child to past the end of a whole run (runs vary).
      std::this_thread::sleep_for(std::chrono::microseconds(runMs * 1400 * k / (c.kills - 1)));
      SignalChild(pid, SIGKILL);
      WaitChild(pid);
      bool told = false;
      ASSERT_EQ(Reopen(&told), 0) << "kill " << k << ": the card file does not open";
      if (told) ++sawUndone;

      const std::string now = ReadFileBytes(CardFile());
      const std::string backup = ReadFileBytes(Backup());
      EXPECT_TRUE(namesKept()) << "kill " << k << ": the second name is no longer the card file";
      if (replaces && now != oldBytes) {
        EXPECT_TRUE(backup == oldBytes) << "kill " << k
                                        << ": the card file was changed and the backup is not the old cards";
      }
      if (replaces && now == oldBytes) {
        EXPECT_EQ(backup, earlierBackup) << "kill " << k << ": the backup before was spent, the card file unchanged";
      }
      // The kept copies are dealt with by the open; only temporary files wait
      // for the next command.
      nothingLeftBehind("kill " + std::to_string(k));
      if (c.outcome == Outcome::Unchanged) {
        EXPECT_EQ(now, oldBytes) << "the card file changed";
        const std::string target = ReadFileBytes(tempDir / "EXPORT.VQD");
        EXPECT_TRUE(exportBackupKept(target != oldExport)) << "kill " << k << ": the backup of the exported file";
        if (target == oldExport)
          ++sawOld;
        else if (target == newBytes)
          ++sawNew;
        else
          ADD_FAILURE() << "kill " << k << ": the exported file holds " << target.size() << " bytes";
      } else if (now == oldBytes) {
        ++sawOld;
      } else if (now == newBytes) {
        ++sawNew;
      } else if (c.outcome == Outcome::CardByCard) {
        const std::string fault = CardByCardFault(now, oldBytes, newBytes);
        EXPECT_EQ(fault, "") << "kill " << k;
        ++sawBetween;
      } else {
        ADD_FAILURE() << "kill " << k << ": the card file holds " << now.size() << " bytes, neither old nor new";
      }
    }
    std::cout << "[ kills    ] " << c.name << ": " << c.kills << " kills over " << runMs << " ms; old " << sawOld
              << ", new " << sawNew << ", between " << sawBetween << "; rewrites undone at the open " << sawUndone
              << "\n";
    EXPECT_GT(sawOld + sawBetween, 0) << "no kill came before the end";

    // A run after the kills, with whatever the last killed run left beside
    // the files, gives exactly the new cards and leaves no temporary file.
    prepare();
    ASSERT_EQ(WaitChild(StartCommand(c)), 0);
    EXPECT_EQ(ReadFileBytes(c.outcome == Outcome::Unchanged ? tempDir / "EXPORT.VQD" : CardFile()), newBytes);
    if (replaces) {
      EXPECT_TRUE(ReadFileBytes(Backup()) == oldBytes);
    }
    EXPECT_TRUE(namesKept());
    EXPECT_TRUE(exportBackupKept(true));
    EXPECT_FALSE(fs::exists(TempFile()));
    for (const auto& entry : fs::directory_iterator(tempDir)) {
      const std::string name = entry.path().filename().string();
      EXPECT_TRUE(name == "CARDS.VQD" || name == "CARDS.VQD~" || name == "OTHER.VQD" || name == "IMPORT.VQD" ||
                  name == "EXPORT.VQD" || name == "EXPORT.VQD~" || name.find("kelvane-export") != std::string::npos)
          << "after a whole run, left behind: " << name;
    }
  }
}

// The store counts only whole cards: a file that ends in a torn card (as a
// write cut short by a kill may leave) opens with the whole ones, and the
// next card written goes where the torn one began.
TEST_F(CrashSafetyTest, ATornLastCardIsNotCountedAndIsWrittenOver) {
  const std::vector<CardRecord> cards = TestCards();
  WriteFileBytes(CardFile(), Bytes(cards, 0, 3) + Bytes(cards, 3, 1).substr(0, 200));
  OpenStore(CardFile().string());
  EXPECT_EQ(CardCount(), 3);
  WriteCard(3, cards[7]);
  CloseStore();
  EXPECT_EQ(ReadFileBytes(CardFile()), Bytes(cards, 0, 3) + Bytes(cards, 7, 1));
}

}  // namespace
