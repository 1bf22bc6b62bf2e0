// The browse keys, the help window and the name and directory prompts.
#include <dirent.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "browser/file_picker.h"
#include "browser_fixture.h"
#include "fields/value_prompts.h"
#include "platform/headless_console.h"
#include "screen/screen_services.h"

namespace {

class BrowserKeysTest : public BrowserTest {
 protected:
  std::string Pick(const std::string& mask, std::initializer_list<std::string_view> keys) {
    console.Type(keys);
    status = -1;
    return FilePicker(mask, status);
  }
  // Runs the picker until the keys run out, leaving the screen as it was then.
  void RunUntilKeysEnd(const std::string& mask, std::initializer_list<std::string_view> keys) {
    console.Type(keys);
    status = -1;
    EXPECT_THROW(FilePicker(mask, status), platform::KeysExhausted);
  }
  int16_t status = -1;
};

TEST_F(BrowserKeysTest, EnterAndTheLeftButtonPickTheHighlightedFile) {
  MakeFile("photos.vqd");
  PickerSettings.AllowDirChange = false;
  EXPECT_EQ(Pick("*.VQD", {"Enter"}), Dir() + "photos.vqd");
  EXPECT_EQ(status, PickOk);
  EXPECT_EQ(Pick("*.VQD", {"M-LButton"}), Dir() + "photos.vqd");
  EXPECT_EQ(status, PickOk);
}

TEST_F(BrowserKeysTest, EnterOpensSubdirectoriesAndDotDotGoesUp) {
  MakeDir("sub");
  MakeFile("sub/inner.vqd");
  MakeFile("outer.vqd");
  // By name: "..", outer.vqd, sub.
  EXPECT_EQ(Pick("*.vqd", {"A-n", "End", "Enter", "A-n", "End", "Enter"}), Dir() + "sub/inner.vqd");
  EXPECT_EQ(Pick(Dir() + "sub/*.vqd", {"Enter", "A-n", "Down", "Enter"}), Dir() + "outer.vqd");
  EXPECT_EQ(Pick(Dir() + "sub/*.vqd", {"A-b", "A-n", "Down", "Enter"}), Dir() + "outer.vqd");
}

TEST_F(BrowserKeysTest, ParentKeyDoesNothingAtTheRoot) {
  PickerSettings.RestoreOnExit = false;
  Pick("/*", {"A-b", "Esc"});
  EXPECT_EQ(Picker.Dir, "/");
  EXPECT_EQ(status, PickCancelled);
}

TEST_F(BrowserKeysTest, ReturnDirectoriesPicksTheDirectoryWithoutItsSlash) {
  MakeDir("albums");
  PickerSettings.ReturnDirectories = true;
  EXPECT_EQ(Pick("*.vqd", {"A-n", "Down", "Enter"}), Dir() + "albums");
}

TEST_F(BrowserKeysTest, EscAndTheRightButtonCancelAndPutScreenAndCursorBack) {
  MakeFile("photos.vqd");
  WriteWithAttribute(1, 1, 0x4E, "the card screen");
  SetCursorAt(30, 12);
  SetCursorLines(4, 7);
  const platform::TextScreen before = Snapshot();
  for (const char* key : {"Esc", "M-RButton"}) {
    EXPECT_EQ(Pick("*.VQD", {"Down", key}), "");
    EXPECT_EQ(status, PickCancelled);
    EXPECT_TRUE(SameScreen(Snapshot(), before)) << key;
  }
}

TEST_F(BrowserKeysTest, TheCursorIsHiddenWhileBrowsing) {
  MakeFile("photos.vqd");
  RunUntilKeysEnd("*.VQD", {});
  EXPECT_TRUE(platform::CursorIsHidden(Cursor()));
}

TEST_F(BrowserKeysTest, WithoutRestoreTheWindowStaysButTheCursorComesBack) {
  MakeFile("photos.vqd");
  SetCursorAt(30, 12);
  SetCursorLines(4, 7);
  const platform::CursorState before = Cursor();
  PickerSettings.RestoreOnExit = false;
  Pick("*.VQD", {"Esc"});
  EXPECT_EQ(Cursor(), before);
  EXPECT_EQ(CharAt(13, 5), 218);
}

TEST_F(BrowserKeysTest, TypedNamesAreKeptAsTyped) {
  MakeDir("sub");
  MakeFile("NOTES");
  setenv("HOME", "/home/ann", 1);
  struct Case {
    std::vector<std::string_view> keys;
    std::string result;
  };
  // A name without an extension gets the mask's, unless it exists as typed.
  const Case cases[] = {
      {{"R", "EPORT", "Enter"}, Dir() + "REPORT.vqd"},
      {{"N", "OTES", "Enter"}, Dir() + "NOTES"},
      {{"r", "eport.vqd", "Enter"}, Dir() + "report.vqd"},
      {{"N", "ew Cards.VQD", "Enter"}, Dir() + "New Cards.VQD"},
      {{"s", "ub/new.vqd", "Enter"}, Dir() + "sub/new.vqd"},
      {{"/", "tmp/x.vqd", "Enter"}, "/tmp/x.vqd"},
      {{"~", "/cards/x.vqd", "Enter"}, "/home/ann/cards/x.vqd"},
      // Esc in the prompt goes back to the list.
      {{"x", "Esc", "y", "Enter"}, Dir() + "y.vqd"},
      // A typed directory is opened with the same pattern.
      {{"s", "ub", "Enter", "t", "Enter"}, Dir() + "sub/t.vqd"},
      // Letters of the code page become the UTF-8 of the name on disk ("fête").
      {{"f", "\x88te.vqd", "Enter"}, Dir() + "f\xc3\xaate.vqd"},
      // A letter above 127 begins a name as any other does ("Ölbild").
      {{"\x99", "lbild", "Enter"}, Dir() + "\xc3\x96lbild.vqd"},
  };
  for (const Case& c : cases) {
    for (auto k : c.keys) console.Type(k);
    status = -1;
    EXPECT_EQ(FilePicker("*.vqd", status), c.result) << c.keys[1];
    EXPECT_EQ(status, PickOk);
  }
  // The prompts' own settings are untouched for the next prompt.
  EXPECT_TRUE(ReadSettings.EraseOnFirstKey);
  EXPECT_TRUE(ReadSettings.CursorAtStart);
  // A mask of no one extension adds none.
  for (const char* mask : {"*.*", "*", "a*.vqd", "*.v?d"}) {
    console.Type({"R", "EPORT", "Enter"});
    EXPECT_EQ(FilePicker(mask, status), Dir() + "REPORT") << mask;
  }
}

// A path longer than the prompt's box is taken whole, not cut at the box.
TEST_F(BrowserKeysTest, ATypedPathLongerThanTheBoxIsTakenWhole) {
  MakeFile("photos.vqd");
  const std::string path = "/tmp/" + std::string(60, 'd') + "/photographs of the harbour/cards.vqd";
  console.Type({"/", std::string_view(path).substr(1), "Enter"});
  status = -1;
  EXPECT_EQ(FilePicker("*.vqd", status), path);
  EXPECT_EQ(status, PickOk);
}

TEST_F(BrowserKeysTest, TypedDirectoryIsNeverPickedAsAFile) {
  MakeDir("albums");
  PickerSettings.ReturnDirectories = true;
  EXPECT_EQ(Pick("*.vqd", {"a", "lbums", "Enter"}), Dir() + "albums");
  PickerSettings.ReturnDirectories = false;
  PickerSettings.AllowDirChange = false;
  // Nothing is listed, so the empty-list prompt asks; the directory beeps.
  EXPECT_EQ(Pick("*.vqd", {"albums", "Enter", "Enter"}), "");
  EXPECT_EQ(status, PickNothingEntered);
  EXPECT_EQ(console.bells, 1);
}

// Inside a directory that cannot be read nothing would be listed, not even
// "..", and Esc at the empty list's prompt would mean no name at all: such a
// directory beeps and is not entered, whether highlighted, typed or the way
// up (so Esc then cancels the browse). The
// picker runs in a child process that gives up root's right to read every
// directory.
TEST_F(BrowserKeysTest, AnUnreadableDirectoryIsNotEntered) {
  MakeDir("locked");
  MakeDir("locked/inner");
  MakeFile("locked/inner/a.vqd");
  MakeFile("outer.vqd");
  ASSERT_EQ(chmod((tempDir / "locked").c_str(), 0100), 0);  // passed through, not read
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (syscall(SYS_capget, &header, data) == 0) {
      data[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
      syscall(SYS_capset, &header, data);
    }
    if (opendir((tempDir / "locked").c_str()) != nullptr) _exit(3);  // nothing to show here
    // By name: "..", locked, outer.vqd.
    const bool highlighted = Pick("*.vqd", {"A-n", "Down", "Enter", "Down", "Enter"}) == Dir() + "outer.vqd";
    const bool typed = Pick("*.vqd", {"l", "ocked", "Enter", "Esc"}) == "" && status == PickCancelled;
    // Up from a directory inside it, by ".." and by Alt-B.
    const std::string inner = Dir() + "locked/inner/";
    const bool dotDot = Pick(inner + "*.vqd", {"Enter", "Esc"}) == "" && status == PickCancelled;
    const bool parentKey = Pick(inner + "*.vqd", {"A-b", "Esc"}) == "" && status == PickCancelled;
    _exit(highlighted && typed && dotDot && parentKey && console.bells > 0 ? 0 : 1);
  }
  int result = 0;
  ASSERT_EQ(waitpid(child, &result, 0), child);
  chmod((tempDir / "locked").c_str(), 0755);
  ASSERT_TRUE(WIFEXITED(result));
  if (WEXITSTATUS(result) == 3) GTEST_SKIP() << "the directory can still be read";
  EXPECT_EQ(WEXITSTATUS(result), 0);
}

TEST_F(BrowserKeysTest, NamePromptShowsTheTypedCharacter) {
  MakeFile("photos.vqd");
  RunUntilKeysEnd("*.VQD", {"r"});
  EXPECT_EQ(RowText(5, 27, 53), "  Enter filename (or Esc)  ");
  EXPECT_EQ(CharAt(13, 5), 201);
  EXPECT_EQ(CharAt(67, 7), 188);
  EXPECT_EQ(RowText(6, 14, 16), "r  ");
}

TEST_F(BrowserKeysTest, TypedPatternListsWithoutLeavingTheBrowser) {
  MakeFile("notes.txt", 10);
  MakeFile("list.TXT", 20);
  MakeFile("photos.vqd", 477);
  PickerSettings.RestoreOnExit = false;
  Pick("*.VQD", {"*", ".txt", "Enter", "Esc"});
  EXPECT_EQ(status, PickCancelled);
  EXPECT_EQ(Picker.FileMask, "*.txt");
  EXPECT_EQ(Picker.Dir, Dir());
  EXPECT_EQ(RowText(8, 15, 31), "Matching files: 2");
}

TEST_F(BrowserKeysTest, EmptyListPromptsForAName) {
  // Without directories an empty directory lists nothing at all.
  PickerSettings.AllowDirChange = false;
  struct Case {
    std::vector<std::string_view> keys;
    int16_t status;
    std::string result;
  };
  const Case cases[] = {
      {{"Enter"}, PickNothingEntered, ""},
      {{"Esc"}, PickNothingEntered, ""},
      {{"new.vqd", "Enter"}, PickOk, Dir() + "new.vqd"},
      {{"fresh", "Enter"}, PickOk, Dir() + "fresh.VQD"},
      {{"/tmp/new.vqd", "Enter", "Enter"}, PickNothingEntered, ""},
      {{"/tmp/new.vqd", "Enter", "mine.vqd", "Enter"}, PickOk, Dir() + "mine.vqd"},
      {{"*.none", "Enter", "Enter"}, PickNothingEntered, ""},
  };
  for (const Case& c : cases) {
    for (auto k : c.keys) console.Type(k);
    status = -1;
    EXPECT_EQ(FilePicker("*.VQD", status), c.result) << c.keys[0];
    EXPECT_EQ(status, c.status) << c.keys[0];
    EXPECT_EQ(console.KeysLeft(), 0u) << c.keys[0];
  }
  RunUntilKeysEnd("*.VQD", {});
  EXPECT_EQ(RowText(5, 26, 55), "  No files  - enter filename  ");
  EXPECT_EQ(RowText(10, 15, 27), "No files ... ");
  // A caller's own words for that prompt, with a note on its bottom line.
  console.ClearKeys();
  status = -1;
  EXPECT_THROW(FilePicker("*.QXS", status, {"  What it wants  ", "  Enter alone: what  "}), platform::KeysExhausted);
  EXPECT_EQ(RowText(5, 32, 48), "  What it wants  ");
  EXPECT_EQ(RowText(7, 30, 50), "  Enter alone: what  ");
  EXPECT_EQ(CharAt(13, 7), 200);
}

TEST_F(BrowserKeysTest, AnEmptyDirectoryAsksForANameAndEscBrowsesUp) {
  MakeFile("notes.txt", 3);
  // Listed is ".." alone: the name prompt comes up at once.
  RunUntilKeysEnd("*.VQD", {});
  EXPECT_EQ(RowText(5, 26, 55), "  No files  - enter filename  ");
  console.ClearKeys();

  const std::string parent = tempDir.parent_path().string() + "/";
  const struct {
    std::vector<std::string_view> keys;
    int16_t status;
    std::string result;
  } cases[] = {
      {{"Enter"}, PickNothingEntered, ""},
      {{"cards.vqd", "Enter"}, PickOk, Dir() + "cards.vqd"},
      // Esc leaves the prompt for the list, whose ".." leads up.
      {{"Esc", "Enter", "Esc"}, PickCancelled, ""},
      {{"Esc", "Esc"}, PickCancelled, ""},
  };
  for (const auto& c : cases) {
    for (auto k : c.keys) console.Type(k);
    status = -1;
    EXPECT_EQ(FilePicker("*.VQD", status), c.result) << c.keys[0] << c.keys.size();
    EXPECT_EQ(status, c.status) << c.keys[0] << c.keys.size();
    EXPECT_EQ(console.KeysLeft(), 0u) << c.keys[0] << c.keys.size();
  }
  // A subdirectory is listed instead of the prompt.
  MakeDir("sub");
  MakeFile("sub/inner.vqd", 9);
  Type({"Down", "Enter", "Down", "Enter"});
  EXPECT_EQ(FilePicker("*.VQD", status), Dir() + "sub/inner.vqd");
}

TEST_F(BrowserKeysTest, DirectoryPromptChangesTheListedDirectory) {
  MakeDir("sub");
  MakeFile("sub/inner.vqd", 9);
  PickerSettings.RestoreOnExit = false;
  Pick("*.vqd", {"A-c", Dir() + "sub/*.vqd", "Enter", "Esc"});
  EXPECT_EQ(Picker.Dir, Dir() + "sub/");
  EXPECT_EQ(RowText(8, 15, 31), "Matching files: 1");
  // A directory named without the trailing "/" keeps the pattern.
  Pick("*.vqd", {"A-c", "sub", "Enter", "Esc"});
  EXPECT_EQ(Picker.Dir, Dir() + "sub/");
  EXPECT_EQ(Picker.FileMask, "*.vqd");
  EXPECT_EQ(console.bells, 0);
}

TEST_F(BrowserKeysTest, DirectoryPromptBeepsAndStaysWhenNothingIsFound) {
  MakeFile("cards.vqd");
  PickerSettings.RestoreOnExit = false;
  Pick("*.vqd", {"A-c", "/no/such/place/", "Enter", "Esc"});
  EXPECT_EQ(console.bells, 1);
  EXPECT_EQ(Picker.Dir, Dir());
  EXPECT_EQ(Picker.FileMask, "*.vqd");
}

TEST_F(BrowserKeysTest, DirectoryPromptShowsTheTitleAndTheWholeLongPathSurvivesEnter) {
  const std::string deep = "a_rather_long_directory_name/and_another_long_one";
  MakeDir(deep);
  MakeFile(deep + "/cards.vqd");
  RunUntilKeysEnd(Dir() + deep + "/*.vqd", {"A-c"});
  EXPECT_EQ(RowText(5, 30, 51), "  Directory of Files  ");
  PickerSettings.RestoreOnExit = false;
  console.ClearKeys();
  Pick(Dir() + deep + "/*.vqd", {"A-c", "Enter", "Esc"});
  EXPECT_EQ(Picker.Dir, Dir() + deep + "/");
  EXPECT_EQ(console.bells, 0);
}

// A directory whose name has letters of other languages: the prompt shows
// them in the code page, and the name reaches the disk as its UTF-8 whether
// the proposal is taken unchanged or typed anew.
TEST_F(BrowserKeysTest, DirectoryPromptTakesNamesWithLettersOfOtherLanguages) {
  const std::string onDisk =
      "M\xc3\xa4"
      "dchen";
  MakeDir(onDisk);
  MakeFile(onDisk + "/cards.vqd");
  RunUntilKeysEnd(Dir() + onDisk + "/*.vqd", {"A-c"});
  EXPECT_NE(RowText(6).find("M\x84"
                            "dchen/*.vqd"),
            std::string::npos)
      << RowText(6);
  PickerSettings.RestoreOnExit = false;
  console.ClearKeys();
  Pick(Dir() + onDisk + "/*.vqd", {"A-c", "Enter", "Esc"});
  EXPECT_EQ(Picker.Dir, Dir() + onDisk + "/");
  Pick("*.vqd", {"A-c",
                 Dir() + "M\x84"
                         "dchen/*.vqd",
                 "Enter", "Esc"});
  EXPECT_EQ(Picker.Dir, Dir() + onDisk + "/");
  EXPECT_EQ(console.bells, 0);
}

TEST_F(BrowserKeysTest, HelpWindowListsTheKeysAndGoesAwayOnAKey) {
  MakeFile("photos.vqd");
  RunUntilKeysEnd("*.VQD", {"F1"});
  EXPECT_EQ(CharAt(13, 5), 218);
  EXPECT_EQ(CharAt(67, 18), 217);
  EXPECT_EQ(RowText(5, 31, 49), " press any key ... ");
  EXPECT_EQ(AttrAt(31, 5), 0x97);
  EXPECT_EQ(RowText(7, 17, 21), "Alt-D");
  EXPECT_EQ(AttrAt(17, 7), 0x1E);
  EXPECT_EQ(RowText(7, 25, 47), "sort in directory order");
  EXPECT_EQ(RowText(12, 17, 61), "Alt-O   sort in ascending or descending Order");
  EXPECT_EQ(RowText(14, 17, 50), "Alt-Z   toggle long/short box size");
  EXPECT_EQ(RowText(16, 17, 51), "Alt-C   change to another directory");
  EXPECT_EQ(RowText(17, 17, 53), "Alt-B   go up to the parent directory");
  EXPECT_NE(RowText(6).find("arrows move; Enter picks or opens; Esc gives up"), std::string::npos);
  EXPECT_EQ(RowText(13, 17, 62), "Space   names only, or sizes and dates as well");
  EXPECT_EQ(RowText(15, 17, 65), "letters   type a name, or a pattern such as *.csv");
  const std::string bottom = " Current:  DIR in ASCENDING order (not zoomed) ";
  EXPECT_EQ(RowText(18, 17, 16 + static_cast<int>(bottom.size())), bottom);

  console.ClearKeys();
  RunUntilKeysEnd("*.VQD", {"A-s", "A-o", "A-z", "F1"});
  EXPECT_NE(RowText(18).find(" Current:  SIZE in DESCENDING order (Zoomed) "), std::string::npos);

  console.ClearKeys();
  PickerSettings.AllowSorting = false;
  RunUntilKeysEnd("*.VQD", {"F1"});
  EXPECT_EQ(RowText(8, 33, 48), "SORTING DISABLED");
  EXPECT_EQ(RowText(7).find("Alt-D"), std::string::npos);

  console.ClearKeys();
  RunUntilKeysEnd("*.VQD", {"F1", "x"});
  EXPECT_EQ(RowText(8, 15, 31), "Matching files: 1");
  EXPECT_EQ(CharAt(13, 9), 195);
}

// A caller's lines stand above the files of every directory listed, in
// whatever order the files are sorted, in both views; picking one ends the
// browse with its text, and the count of matching files leaves them out.
TEST_F(BrowserKeysTest, TheCallersLinesStandAboveTheFilesAndEndTheBrowseWithTheirText) {
  const std::vector<PickerChoice> choices = {{"Choose the fields...", "[Choose]"}, {"The order in use", "[In use]"}};
  MakeFile("b.qxs", 11);
  MakeFile("a.qxs", 11);
  MakeDir("sub");
  const auto pick = [&](std::initializer_list<std::string_view> keys) {
    console.Type(keys);
    status = -1;
    return FilePicker("*.qxs", status, {}, choices);
  };
  const struct {
    std::initializer_list<std::string_view> keys;
    int16_t status;
    std::string result;
  } cases[] = {
      {{"Enter"}, PickChoice, "Choose the fields..."},
      {{"M-LButton"}, PickChoice, "Choose the fields..."},
      {{"Down", "Enter"}, PickChoice, "The order in use"},
      // By name: "..", a.qxs, b.qxs, sub; turned round: sub, b.qxs, a.qxs, "..".
      {{"A-n", "Down", "Down", "Down", "Enter"}, PickOk, Dir() + "a.qxs"},
      {{"A-n", "A-o", "Down", "Down", "Down", "Enter"}, PickOk, Dir() + "b.qxs"},
      {{"A-n", "A-o", "End", "Up", "Up", "Up", "Up", "Enter"}, PickChoice, "The order in use"},
      {{"Down", "Esc"}, PickCancelled, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pick(c.keys), c.result) << *c.keys.begin();
    EXPECT_EQ(status, c.status) << *c.keys.begin();
    EXPECT_EQ(console.KeysLeft(), 0u);
  }

  console.Type({"A-o"});
  EXPECT_THROW(FilePicker("*.qxs", status, {}, choices), platform::KeysExhausted);
  EXPECT_EQ(RowText(10, 15, 34), "Choose the fields...");
  EXPECT_EQ(RowText(11, 15, 30), "The order in use");
  EXPECT_EQ(AttrAt(15, 11) & 0x0F, PickerSettings.ChoiceFore);
  EXPECT_EQ(RowText(8, 15, 31), "Matching files: 2");
  console.ClearKeys();
  // The name view shows their short forms.
  console.Type({"Space"});
  EXPECT_THROW(FilePicker("*.qxs", status, {}, choices), platform::KeysExhausted);
  EXPECT_EQ(RowText(10, 6, 13), "[Choose]");
  EXPECT_EQ(RowText(10, 20, 27), "[In use]");
  console.ClearKeys();
  // A directory without a file to list still offers them: no name prompt.
  console.Type({"A-n", "End", "Enter"});
  EXPECT_THROW(FilePicker("*.qxs", status, {}, choices), platform::KeysExhausted);
  EXPECT_EQ(Picker.Dir, Dir() + "sub/");
  EXPECT_EQ(ShownNames(), "Choose the fields... The order in use ..");
  EXPECT_EQ(RowText(10, 15, 34), "Choose the fields...");
  EXPECT_EQ(RowText(5, 26, 55).find("No files"), std::string::npos);
}

}  // namespace
