// FilePicker as its callers see it: results and statuses, and the screen and
// cursor given back.
#include "browser/file_picker.h"

#include <unistd.h>

#include "browser_fixture.h"
#include "screen/screen_services.h"
#include "support/file_utils.h"
#include "unit_start_ups.h"

namespace {

class FilePickerTest : public BrowserTest {};

TEST_F(FilePickerTest, StartUpMaskListsTheCardFilesOfTheCurrentDirectory) {
  MakeFile("photos.vqd", 477);
  MakeFile("notes.txt");
  int16_t status = -1;
  // "..", then the one card file.
  console.Type({"Down", "Enter"});
  // The mask is in capitals and the file in small letters: matching ignores case, and the result
  // keeps the name as it is on disk.
  EXPECT_EQ(FilePicker(FullPath("*.VQD"), status), Dir() + "photos.vqd");
  EXPECT_EQ(status, PickOk);
}

TEST_F(FilePickerTest, UnreadableCurrentDirectoryGivesNoDirectoryAndRestores) {
  MakeDir("gone");
  // The process stands in a directory that is then removed, which leaves no current directory to
  // read.
  std::filesystem::current_path(tempDir / "gone");
  std::filesystem::remove(tempDir / "gone");
  WriteWithAttribute(1, 1, 0x4E, "before");
  const platform::TextScreen before = Snapshot();
  int16_t status = -1;
  EXPECT_EQ(FilePicker("*.VQD", status), "");
  EXPECT_EQ(status, PickNoDirectory);
  EXPECT_TRUE(SameScreen(Snapshot(), before));
  // Later tests need a current directory that exists.
  std::filesystem::current_path(tempDir);
}

TEST_F(FilePickerTest, EachCallStartsAfresh) {
  MakeFile("a.vqd");
  MakeFile("b.vqd");
  PickerSettings.RestoreOnExit = false;
  int16_t status = -1;
  // These keys change the sort key, direction, detail and zoom. Detailed being false afterwards
  // proves they took effect, so the second call has something to reset.
  console.Type({"A-n", "A-o", "Space", "A-z", "Esc"});
  FilePicker("*.vqd", status);
  EXPECT_FALSE(Picker.Detailed);
  console.Type({"Esc"});
  FilePicker("*.vqd", status);
  EXPECT_TRUE(Picker.Detailed);
  EXPECT_FALSE(Picker.Zoomed);
  EXPECT_TRUE(Picker.Ascending);
  EXPECT_EQ(Picker.SortKey, sortkey::DosOrder);
  EXPECT_EQ(Picker.WinBottom, 18);
}

TEST_F(FilePickerTest, WorksRightAfterStartUpWithoutTheDialogSettings) {
  StartBrowserUnits();
  MakeFile("photos.vqd");
  int16_t status = -1;
  // The name is typed, not reached with the arrows, and comes back with the directory in front.
  console.Type({"p", "hotos.vqd", "Enter"});
  EXPECT_EQ(FilePicker("*.vqd", status), Dir() + "photos.vqd");
  EXPECT_EQ(status, PickOk);
}

}  // namespace
