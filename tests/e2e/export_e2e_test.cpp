// File Export over a file that is already there, in a real terminal: the
// question that names what the file holds, N that keeps it, Y that replaces
// it and keeps it as NAME~, and the closing line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "file_bytes.h"
#include "tmux_session.h"

namespace {

using e2e::TmuxSession;

// n cards, each with the Title given.
std::string Cards(int n, const std::string& title) {
  std::string record(477, '\0');
  record[0] = static_cast<char>(title.size());
  record.replace(1, title.size(), title);
  std::string cards;
  for (int i = 0; i < n; ++i) cards += record;
  return cards;
}

// Opens File, Export (the drop-down open at it) and types the name.
void ExportTo(TmuxSession& tmux, const std::string& name) {
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForText("Matching files:")) << tmux.Capture();
  tmux.SendText(name);
  tmux.SendKeys({"Enter"});
}

TEST(ExportInATerminal, ExportOverAFileAsksFirstAndKeepsTheFileItReplaces) {
  TmuxSession tmux;
  const std::string photos = Cards(2, "Harbour at dawn");
  const std::string other = Cards(10000, "Other collection");
  const std::string sheet(12345, 'x');
  WriteFileBytes(tmux.Dir() / "PHOTOS.VQD", photos);
  WriteFileBytes(tmux.Dir() / "other.VQD", other);
  WriteFileBytes(tmux.Dir() / "keep.csv", sheet);
  tmux.Start({"PHOTOS.VQD"});
  ASSERT_TRUE(tmux.WaitForText("Version 1.0")) << tmux.Capture();
  tmux.SendKeys({"Space"});
  ASSERT_TRUE(tmux.WaitForText("Another")) << tmux.Capture();
  tmux.SendKeys({"Down", "Down", "Down"});

  // N leaves the file as it was.
  ExportTo(tmux, "other.VQD");
  ASSERT_TRUE(tmux.WaitForText("other.VQD exists (10,000 cards); replace it? (Y/N)")) << tmux.Capture();
  tmux.SendKeys({"n"});
  ASSERT_TRUE(tmux.WaitForTextGone("replace it?")) << tmux.Capture();
  tmux.WaitForQuiet();
  EXPECT_TRUE(ReadFileBytes(tmux.Dir() / "other.VQD") == other);
  EXPECT_FALSE(std::filesystem::exists(tmux.Dir() / "other.VQD~"));

  // Y replaces it, and the closing line says what went where.
  ExportTo(tmux, "other.VQD");
  ASSERT_TRUE(tmux.WaitForText("other.VQD exists (10,000 cards); replace it? (Y/N)")) << tmux.Capture();
  tmux.SendKeys({"y"});
  ASSERT_TRUE(tmux.WaitForText("Exported 2 cards to /")) << tmux.Capture();
  EXPECT_NE(tmux.Capture().find("other.VQD~"), std::string::npos) << "the backup is named: " << tmux.Capture();
  // Too wide for the bottom row, the line stands on the two rows above the
  // status line under the menu, and no key is needed.

  // A spreadsheet's file likewise, by its size.
  ExportTo(tmux, "keep.csv");
  ASSERT_TRUE(tmux.WaitForText("keep.csv exists (12,345 bytes); replace it? (Y/N)")) << tmux.Capture();
  tmux.SendKeys({"y"});
  ASSERT_TRUE(tmux.WaitForText("Exported 2 cards to /")) << tmux.Capture();
  tmux.SendKeys({"Escape", "Escape"});  // the drop-down closed, then the bar left
  ASSERT_EQ(tmux.WaitForExit(), 0);

  EXPECT_TRUE(ReadFileBytes(tmux.Dir() / "other.VQD") == photos);
  EXPECT_TRUE(ReadFileBytes(tmux.Dir() / "other.VQD~") == other) << "the file replaced is not kept whole";
  EXPECT_TRUE(ReadFileBytes(tmux.Dir() / "keep.csv").starts_with("Title,Subject,"));
  EXPECT_TRUE(ReadFileBytes(tmux.Dir() / "keep.csv~") == sheet);
  EXPECT_TRUE(ReadFileBytes(tmux.Dir() / "PHOTOS.VQD") == photos);
}

}  // namespace
