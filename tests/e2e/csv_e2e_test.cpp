// Cards in and out as CSV as a person does it: File Export and File Import in
// a real terminal, and the same from a shell with the exit status a script
// relies on (0 done, 1 failed with one line, 2 for arguments that do not fit).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "file_bytes.h"
#include "tmux_session.h"
#include "writer_lock.h"

namespace {

using e2e::RunProgram;
using e2e::TmuxSession;

// A card with a Title, a Value of 12.50 and the date 25 December 1989, stamped
// on 1 January 2000, flagged or not.
std::string CardBytes(const std::string& title, bool flagged) {
  std::string card(477, '\0');
  card[0] = static_cast<char>(title.size());
  card.replace(1, title.size(), title);
  const char value[] = {'\x84', 0, 0, 0, 0, '\x48'};  // 12.5
  card.replace(239, 6, value, 6);
  card[286] = static_cast<char>(32865 & 0xFF);
  card[287] = static_cast<char>(32865 >> 8);
  card[471] = flagged ? 1 : 0;
  card[473] = static_cast<char>(36524 & 0xFF);
  card[474] = static_cast<char>(36524 >> 8);
  return card;
}

const std::string Header =
    "Title,Subject,Description,Desc [2],Cat/Neg #,Value,SubTopic,Date,Equipment,Film/Proc,Printing,Flagged,Stamp\r\n";

std::string RowOf(const std::string& title, bool flagged) {
  return title + ",,,,,12.50,,1989-12-25,,,," + (flagged ? "1" : "0") + ",2000-01-01\r\n";
}

// A directory of its own for the files of a test from the shell.
class ShellCsvTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "kelvane-csv-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    WriteFileBytes(dir / "PHOTOS.VQD", CardBytes("Caf\x82 at dawn", true) + CardBytes("Harbour", false));
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  e2e::ProcessResult Kelvane(std::vector<std::string> args) {
    args.insert(args.begin(), e2e::KelvaneBinary());
    return RunProgram(args);
  }
  std::string Path(const char* name) const { return (dir / name).string(); }

  std::filesystem::path dir;
};

TEST(CsvInATerminal, FileExportAndFileImportOfACsvFile) {
  TmuxSession tmux;
  WriteFileBytes(tmux.Dir() / "PHOTOS.VQD", CardBytes("Caf\x82 at dawn", true));
  WriteFileBytes(tmux.Dir() / "More.csv", "title,value\r\n\"Sunset, Paris\",$7\r\nBarn,\r\n");
  tmux.Start({"PHOTOS.VQD"});
  ASSERT_TRUE(tmux.WaitForText("Version 1.0")) << tmux.Capture();
  tmux.SendKeys({"Space"});
  ASSERT_TRUE(tmux.WaitForText("Another")) << tmux.Capture();

  // File, Export: a name ending in .csv writes CSV.
  tmux.SendKeys({"Down", "Down", "Down", "Enter"});
  ASSERT_TRUE(tmux.WaitForText("Matching files:")) << tmux.Capture();
  tmux.SendText("Cards.csv");
  tmux.SendKeys({"Enter"});
  // Its closing line stands on the bottom row but one, under the menu.
  ASSERT_TRUE(tmux.WaitForText("Exported 1 card to ")) << tmux.Capture();
  EXPECT_EQ(tmux.TextAt(1, 24, 19), "Exported 1 card to ") << tmux.Capture();
  EXPECT_EQ(ReadFileBytes(tmux.Dir() / "Cards.csv"), Header + RowOf("Caf\u00E9 at dawn", true));

  // While it is open here, a second Kelvane from the shell is turned away.
  const auto busy = RunProgram(
      {e2e::KelvaneBinary(), "--import-csv", (tmux.Dir() / "More.csv").string(), (tmux.Dir() / "PHOTOS.VQD").string()});
  EXPECT_EQ(busy.code, 1);
  EXPECT_EQ(busy.err, "kelvane: PHOTOS.VQD is in use by another program\n");

  // File, Import of a CSV file: the closing message, then the cards.
  tmux.SendKeys({"Up", "Enter"});
  ASSERT_TRUE(tmux.WaitForText("Matching files:")) << tmux.Capture();
  tmux.SendText("More.csv");
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForText("Imported 2 cards")) << tmux.Capture();
  EXPECT_EQ(tmux.TextAt(1, 24, 16), "Imported 2 cards") << tmux.Capture();
  ASSERT_TRUE(tmux.WaitForText("0 of 3")) << tmux.Capture();
  tmux.SendKeys({"Escape", "Escape"});
  ASSERT_EQ(tmux.WaitForExit(), 0);

  const std::string cards = ReadFileBytes(tmux.Dir() / "PHOTOS.VQD");
  ASSERT_EQ(cards.size(), 3u * 477);
  EXPECT_EQ(cards.substr(0, 477), CardBytes("Caf\x82 at dawn", true));
  EXPECT_EQ(cards.substr(477 + 1, 13), "Sunset, Paris");
  EXPECT_FALSE(std::filesystem::exists(tmux.Dir() / "$$$$$$$$.$$$"));
}

TEST_F(ShellCsvTest, ExportToStandardOutputAndToAFileThenImportBackTheSameCards) {
  const auto out = Kelvane({"--export-csv", Path("PHOTOS.VQD")});
  EXPECT_EQ(out.code, 0) << out.err;
  EXPECT_EQ(out.err, "");
  EXPECT_EQ(out.out, Header + RowOf("Caf\u00E9 at dawn", true) + RowOf("Harbour", false));

  const auto toFile = Kelvane({"--export-csv", Path("PHOTOS.VQD"), "-o", Path("photos.csv")});
  EXPECT_EQ(toFile.code, 0) << toFile.err;
  EXPECT_EQ(toFile.out + toFile.err, "");
  EXPECT_EQ(ReadFileBytes(dir / "photos.csv"), out.out);

  // Into a card file that does not exist yet: it is made, with the same bytes.
  const auto back = Kelvane({"--import-csv", Path("photos.csv"), Path("NEW.VQD")});
  EXPECT_EQ(back.code, 0) << back.err;
  EXPECT_EQ(back.out, "Imported 2 cards\n");
  EXPECT_EQ(ReadFileBytes(dir / "NEW.VQD"), ReadFileBytes(dir / "PHOTOS.VQD"));

  // Into one that does: appended.
  const auto again = Kelvane({"--import-csv", Path("photos.csv"), Path("NEW.VQD")});
  EXPECT_EQ(again.code, 0) << again.err;
  EXPECT_EQ(ReadFileBytes(dir / "NEW.VQD"), ReadFileBytes(dir / "PHOTOS.VQD") + ReadFileBytes(dir / "PHOTOS.VQD"));
}

// A spreadsheet's "Unicode text": UTF-16 with its mark, tabs between the
// cells, decimal commas.
TEST_F(ShellCsvTest, ASpreadsheetsUnicodeTextIsImported) {
  std::string bytes = "\xFF\xFE";
  for (const char16_t unit : std::u16string(u"Title\tValue\tDate\r\nCaf\u00E9 \u00BD\t7,25\t2010/10/10\r\n"))
    bytes += std::string{static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
  WriteFileBytes(dir / "sheet.csv", bytes);
  const auto r = Kelvane({"--import-csv", Path("sheet.csv"), Path("NEW.VQD")});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "Imported 1 card\n");
  const std::string card = ReadFileBytes(dir / "NEW.VQD");
  ASSERT_EQ(card.size(), 477u);
  EXPECT_EQ(card.substr(0, 7),
            "\x06"
            "Caf\x82 \xAB");
  const auto out = Kelvane({"--export-csv", Path("NEW.VQD")});
  EXPECT_NE(out.out.find("\r\nCaf\u00E9 \u00BD,,,,,7.25,,2010-10-10,"), std::string::npos) << out.out;
}

TEST_F(ShellCsvTest, AFailureIsOneLineOnStandardErrorWithStatusOneAndChangesNothing) {
  WriteFileBytes(dir / "bad.csv", "Title,Date\r\nA,1989-12-25\r\n\"B\r\nstill B\",1989-13-01\r\n");
  const std::string before = ReadFileBytes(dir / "PHOTOS.VQD");
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {"a row that cannot be read",
       {"--import-csv", Path("bad.csv"), Path("PHOTOS.VQD")},
       "kelvane: bad.csv, line 3: Date \"1989-13-01\" is not a date (YYYY-MM-DD, YYYY/MM/DD or MM/DD/YYYY); nothing was "
       "imported\n"},
      {"a CSV file that is not there",
       {"--import-csv", Path("none.csv"), Path("PHOTOS.VQD")},
       "kelvane: Cannot read none.csv: No such file or directory\n"},
      {"a card file that is not there", {"--export-csv", Path("NONE.VQD")}, "kelvane: NONE.VQD: no such card file\n"},
      {"a file imported into itself",
       {"--import-csv", Path("PHOTOS.VQD"), Path("PHOTOS.VQD")},
       "kelvane: Cannot import PHOTOS.VQD into itself\n"},
      {"an export onto the card file itself",
       {"--export-csv", Path("PHOTOS.VQD"), "-o", Path("PHOTOS.VQD")},
       "kelvane: Cannot export onto the card file itself\n"},
  };
  for (const auto& c : cases) {
    const auto r = Kelvane(c.args);
    EXPECT_EQ(r.code, 1) << c.name;
    EXPECT_EQ(r.err, c.err) << c.name;
    EXPECT_EQ(r.out, "") << c.name;
    EXPECT_EQ(ReadFileBytes(dir / "PHOTOS.VQD"), before) << c.name;
  }
  // A failed import into a card file that did not exist leaves none behind.
  EXPECT_EQ(Kelvane({"--import-csv", Path("bad.csv"), Path("NEW.VQD")}).code, 1);
  EXPECT_FALSE(std::filesystem::exists(dir / "NEW.VQD"));
  EXPECT_FALSE(std::filesystem::exists(dir / "$$$$$$$$.$$$"));
}

// A text or a picture named as the card file is neither written into nor read
// as rows of junk; the file is left exactly as it was, with no backup beside it.
TEST_F(ShellCsvTest, AFileThatIsNotACardFileIsRefusedWithStatusOne) {
  WriteFileBytes(dir / "ok.csv", "Title\r\nA\r\n");
  const std::string text = "Harbour photographs, 1989\nRolls 1 to 12 developed in May.\nLast line\n";
  const std::string png = std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16) + std::string(500, '\x01');
  WriteFileBytes(dir / "notes.txt", text);
  WriteFileBytes(dir / "photo.png", png);
  const struct {
    std::vector<std::string> args;
    const char* file;
    const std::string& bytes;
  } cases[] = {
      {{"--import-csv", Path("ok.csv"), Path("notes.txt")}, "notes.txt", text},
      {{"--export-csv", Path("notes.txt")}, "notes.txt", text},
      {{"--export-csv", Path("notes.txt"), "-o", Path("out.csv")}, "notes.txt", text},
      {{"--import-csv", Path("ok.csv"), Path("photo.png")}, "photo.png", png},
      {{"--export-csv", Path("photo.png")}, "photo.png", png},
  };
  for (const auto& c : cases) {
    for (int run = 0; run < 2; ++run) {
      const auto r = Kelvane(c.args);
      EXPECT_EQ(r.code, 1) << c.args[0] << " " << c.file;
      EXPECT_EQ(r.err, std::string("kelvane: ") + c.file + " is not a card file\n") << c.args[0];
      EXPECT_EQ(r.out, "") << c.args[0] << " " << c.file;
    }
    EXPECT_EQ(ReadFileBytes(dir / c.file), c.bytes) << c.args[0] << " " << c.file;
    EXPECT_FALSE(std::filesystem::exists(dir / (std::string(c.file) + "~"))) << c.args[0];
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "out.csv"));
}

TEST_F(ShellCsvTest, ACardFileLockedByAnotherProgramIsRefusedWithTheLocksMessage) {
  WriteFileBytes(dir / "one.csv", "Title\r\nA\r\n");
  const int fd = open(Path("PHOTOS.VQD").c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(TakeWriterLock(fd));
  const std::string before = ReadFileBytes(dir / "PHOTOS.VQD");
  for (const auto& args : {std::vector<std::string>{"--import-csv", Path("one.csv"), Path("PHOTOS.VQD")},
                           std::vector<std::string>{"--export-csv", Path("PHOTOS.VQD")}}) {
    const auto r = Kelvane(args);
    EXPECT_EQ(r.code, 1) << args[0];
    EXPECT_EQ(r.err, "kelvane: PHOTOS.VQD is in use by another program\n") << args[0];
    EXPECT_EQ(r.out, "") << args[0];
  }
  // Nor is it exported over: the program that has it open would go on writing a file no longer there.
  WriteFileBytes(dir / "OTHER.VQD", CardBytes("Other", false));
  const auto over = Kelvane({"--export-csv", Path("OTHER.VQD"), "-o", Path("PHOTOS.VQD")});
  EXPECT_EQ(over.code, 1);
  EXPECT_EQ(over.err, "kelvane: PHOTOS.VQD is in use by another program: nothing was exported\n");
  close(fd);
  EXPECT_EQ(ReadFileBytes(dir / "PHOTOS.VQD"), before);
}

TEST_F(ShellCsvTest, ArgumentsThatDoNotFitAreAUsageErrorWithStatusTwo) {
  WriteFileBytes(dir / "photos.CSV", Header + RowOf("A", false));
  const std::vector<std::string> cases[] = {
      {"--export-csv"},
      {"--import-csv", Path("one.csv")},
      {"--export-csv", Path("PHOTOS.VQD"), "-o"},
      {"--export-csv", Path("PHOTOS.VQD"), "extra"},
      {"--export-csv", Path("PHOTOS.VQD"), "--import-csv", Path("a.csv"), Path("B.VQD")},
      {"--import-csv", Path("a.csv"), Path("B.VQD"), "-o", Path("c.csv")},
      {"--export-csv", Path("PHOTOS.VQD"), "-o", Path("a.csv"), "-o", Path("b.csv")},
      {"--import-csv", Path("PHOTOS.VQD"), Path("photos.CSV")},
  };
  for (const auto& args : cases) {
    const auto r = Kelvane(args);
    EXPECT_EQ(r.code, 2) << args.size();
    EXPECT_NE(r.err.find("Usage: kelvane"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "B.VQD"));
  EXPECT_EQ(ReadFileBytes(dir / "photos.CSV"), Header + RowOf("A", false)) << "a CSV file named as the card file";
}

}  // namespace
