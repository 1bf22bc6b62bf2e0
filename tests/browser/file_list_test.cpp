// The directory scan, the path handling and the entry lines.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <set>

#include "browser/file_list.h"
#include "browser_fixture.h"

namespace {

class FileListTest : public BrowserTest {};

// Names of entries first to last, counted from 1 with both ends included. A set, because within
// the directories and within the files the order is the one the disk gives; only the range a name
// falls in can be tested.
std::set<std::string> NamesFrom(int first, int last) {
  std::set<std::string> names;
  for (int i = first; i <= last; ++i) names.insert(EntryAt(i).DiskName);
  return names;
}

TEST_F(FileListTest, ListsParentAndDirectoriesFirstThenMatchingFilesOnly) {
  MakeDir("sub/DOCS");
  MakeDir("sub/.git");
  MakeDir("sub/Pictures");
  MakeFile("sub/photos.vqd", 477);
  MakeFile("sub/Holiday.VQD", 954);
  MakeFile("sub/.hidden.vqd", 477);
  MakeFile("sub/notes.txt", 10);
  Load(Dir() + "sub/*.VQD");

  // The five are "..", two directories and two files. The names that begin with a point are
  // hidden, notes.txt does not match, and photos.vqd matches *.VQD because case is ignored.
  ASSERT_EQ(Picker.List.Count, 5);
  EXPECT_EQ(EntryAt(1).DiskName, "..");
  EXPECT_EQ(NamesFrom(2, 3), (std::set<std::string>{"DOCS", "Pictures"}));
  EXPECT_EQ(NamesFrom(4, 5), (std::set<std::string>{"photos.vqd", "Holiday.VQD"}));
  // ".." counts as a directory here, so files are Count - DirCount = 5 - 3 = 2, the number the
  // header shows.
  EXPECT_EQ(Picker.List.DirCount, 3);
  EXPECT_EQ(Picker.List.TotalBytes, 477 + 954);
  // Under the starting order DosIndex equals the place in the list.
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(EntryAt(i).DosIndex, i);
  // The header counts files only; the path line shows directory and pattern.
  EXPECT_EQ(RowText(8, 15, 32), "Matching files: 2 ");
  EXPECT_NE(RowText(8).find("Total bytes: 1431"), std::string::npos);
  EXPECT_EQ(RowText(7, 15, 15 + static_cast<int>(Picker.Dir.size()) + 4), Picker.Dir + "*.VQD");
}

TEST_F(FileListTest, RootHasNoParentEntryAndNoEntryIsEverTheDirectoryItself) {
  Load("/*");
  // An empty list would let the loop below pass without testing anything.
  ASSERT_GT(Picker.List.Count, 0);
  for (int i = 1; i <= Picker.List.Count; ++i) {
    EXPECT_NE(EntryAt(i).DiskName, "..");
    EXPECT_NE(EntryAt(i).DiskName, ".");
  }
  Load(Dir() + "*.*");
  for (int i = 1; i <= Picker.List.Count; ++i) EXPECT_NE(EntryAt(i).DiskName, ".");
}

TEST_F(FileListTest, EmptyResultShowsNoFiles) {
  MakeFile("notes.txt");
  Load("*.VQD");
  // The temporary directory lists only ".." for this pattern.
  ASSERT_EQ(Picker.List.Count, 1);
  // A directory that is not there gives no ".." either, so the count is 0 and the window says so,
  // where an existing directory without matches still has one entry.
  Load(Dir() + "missing/*.VQD");
  EXPECT_EQ(Picker.List.Count, 0);
  EXPECT_EQ(RowText(10, 15, 27), "No files ... ");
}

TEST_F(FileListTest, HiddenFilesAreListedOnlyWhenTheMaskAsksForThem) {
  MakeFile(".secret.vqd");
  MakeFile("plain.vqd");
  PickerSettings.AttrMask = 49 | fileattr::Hidden;
  Load("*.vqd");
  EXPECT_EQ(NamesFrom(1, Picker.List.Count), (std::set<std::string>{"..", ".secret.vqd", "plain.vqd"}));
  // Load does not reset PickerSettings, so the mask has to be put back by hand. The Hidden bit is
  // the sole difference between the two loads.
  PickerSettings.AttrMask = 49;
  Load("*.vqd");
  EXPECT_EQ(NamesFrom(1, Picker.List.Count), (std::set<std::string>{"..", "plain.vqd"}));
}

TEST_F(FileListTest, DirectoriesAreLeftOutWhenDirectoriesCannotBeChanged) {
  MakeDir("DOCS");
  MakeFile("a.vqd");
  PickerSettings.AllowDirChange = false;
  Load("*.*");
  // Not even ".." is left, since it too would lead to another directory.
  EXPECT_EQ(ShownNames(), "a.vqd");
}

TEST_F(FileListTest, ReadOnlyDirectoriesAreStillListed) {
  // Root may write whatever the mode bits say, so the "r" this test looks for would not appear.
  if (geteuid() == 0) GTEST_SKIP() << "root may write everything";
  MakeDir("locked");
  MakeFile("frozen.vqd", 5);
  chmod((tempDir / "locked").c_str(), 0555);
  chmod((tempDir / "frozen.vqd").c_str(), 0444);
  Load("*.vqd");
  // The mode is put back before the ASSERT, which leaves the test at once when it fails. The
  // entries already hold what Load found.
  chmod((tempDir / "locked").c_str(), 0755);
  ASSERT_EQ(ShownNames(), ".. locked frozen.vqd");
  // An entry line is 51 characters and its last four, from 47, are one column each: "d" or "s",
  // then "l", "r" and "h", blank where the attribute is missing.
  EXPECT_EQ(EntryLine(EntryAt(2), true).substr(47), "d r ");
  EXPECT_EQ(EntryLine(EntryAt(3), true).substr(47), "  r ");
}

TEST_F(FileListTest, LinksOnDiskShowTheirLetter) {
  MakeFile("real.vqd", 477);
  MakeDir("albums");
  std::filesystem::create_symlink("real.vqd", tempDir / "link.vqd");
  std::filesystem::create_directory_symlink("albums", tempDir / "shelf");
  Load("*.vqd");
  std::map<std::string, std::string> letters;
  for (int i = 1; i <= Picker.List.Count; ++i) letters[EntryAt(i).DiskName] = EntryLine(EntryAt(i), true).substr(47);
  EXPECT_EQ(letters,
            (std::map<std::string, std::string>{
                {"..", "d   "}, {"albums", "d   "}, {"shelf", "dl  "}, {"link.vqd", " l  "}, {"real.vqd", "    "}}));
}

TEST_F(FileListTest, AttributesOfDiskEntries) {
  auto found = [](std::string name, bool dir, bool regular, bool writable) {
    platform::DirectoryEntry e;
    e.name = name;
    e.isDirectory = dir;
    e.isRegular = regular;
    e.writable = writable;
    return e;
  };
  EXPECT_EQ(EntryAttributes(found("a.vqd", false, true, true)), fileattr::Archive);
  EXPECT_EQ(EntryAttributes(found("a.vqd", false, true, false)), fileattr::Archive | fileattr::ReadOnly);
  EXPECT_EQ(EntryAttributes(found(".a", false, true, true)), fileattr::Archive | fileattr::Hidden);
  EXPECT_EQ(EntryAttributes(found("DOCS", true, false, true)), fileattr::Directory);
  // ".." begins with a point as hidden names do, yet must not become Hidden, or it would drop out
  // of an ordinary listing.
  EXPECT_EQ(EntryAttributes(found("..", true, false, true)), fileattr::Directory);
  // What is neither a directory nor a regular file gets System, and no Archive.
  EXPECT_EQ(EntryAttributes(found("fifo", false, false, true)), fileattr::System);
}

TEST_F(FileListTest, SplitMaskTakesDirectoryAndPattern) {
  setenv("HOME", "/home/ann", 1);
  struct Case {
    std::string mask, dir, pattern;
  };
  // Relative masks are joined to CurrentDir, which has no closing slash, while the resulting Dir
  // always has one. A mask that is empty or ends in a slash gets the pattern "*.*". "." and ".."
  // are resolved: /data/a/../b/./ becomes /data/b/.
  const Case cases[] = {
      {"*.VQD", "/work/cards/", "*.VQD"},
      {"", "/work/cards/", "*.*"},
      {"/data/photos/", "/data/photos/", "*.*"},
      {"/data/photos/*.txt", "/data/photos/", "*.txt"},
      {"/REPORT.VQD", "/", "REPORT.VQD"},
      {"old/*.vqd", "/work/cards/old/", "*.vqd"},
      {"../*.vqd", "/work/", "*.vqd"},
      {"/data/a/../b/./*.x", "/data/b/", "*.x"},
      {"~/cards/*.vqd", "/home/ann/cards/", "*.vqd"},
      {"~/", "/home/ann/", "*.*"},
      {"/data/a_long_pattern_name_here.vqd", "/data/", "a_long_pattern_name_here.vqd"},
  };
  for (const Case& c : cases) {
    // SplitMask needs just these two fields here, so no directory is read and the paths need not
    // exist.
    Picker = PickerState{};
    Picker.CurrentDir = "/work/cards";
    Picker.MaskText = c.mask;
    SplitMask();
    EXPECT_EQ(Picker.Dir, c.dir) << c.mask;
    EXPECT_EQ(Picker.FileMask, c.pattern) << c.mask;
  }
}

TEST_F(FileListTest, ParentDirAndSlashes) {
  EXPECT_EQ(ParentDir("/a/b/"), "/a/");
  EXPECT_EQ(ParentDir("/a/"), "/");
  // The empty text means there is no parent, which tells the root from "/a/", whose parent is "/".
  EXPECT_EQ(ParentDir("/"), "");
  EXPECT_EQ(AddSlash("/a"), "/a/");
  EXPECT_EQ(AddSlash("/a/"), "/a/");
  EXPECT_EQ(DropSlash("/a/"), "/a");
  EXPECT_EQ(DropSlash("/a"), "/a");
}

TEST_F(FileListTest, NameAndExtensionSplitAtTheLastPoint) {
  MakeFile("archive.tar.gz");
  MakeFile("README");
  MakeFile("trailing.");
  Load("*.*");
  std::map<std::string, std::pair<std::string, std::string>> parts;
  // Name and Ext alone cannot give the file back: "trailing." and "trailing" would have the same
  // parts. DiskName keeps the full name.
  for (int i = 1; i <= Picker.List.Count; ++i) parts[EntryAt(i).DiskName] = {EntryAt(i).Name, EntryAt(i).Ext};
  EXPECT_EQ(parts["archive.tar.gz"], (std::pair<std::string, std::string>{"archive.tar", "gz"}));
  EXPECT_EQ(parts["README"], (std::pair<std::string, std::string>{"README", ""}));
  EXPECT_EQ(parts[".."], (std::pair<std::string, std::string>{"..", ""}));
  // The full name is what a pick returns, even when a point ends it.
  EXPECT_EQ(parts["trailing."], (std::pair<std::string, std::string>{"trailing", ""}));
}

TEST_F(FileListTest, EntryLinesInBothForms) {
  auto entry = [](std::string name, int64_t size, int32_t time, uint8_t attr, bool link = false) {
    FileEntry e;
    e.DiskName = name;
    e.Size = size;
    e.Time = time;
    e.Attr = attr;
    e.Link = link;
    return e;
  };
  struct Case {
    FileEntry e;
    std::string line;
  };
  // The size has eight columns. 99999999 just fills them; 4700000000 does not fit and is shown in
  // units of 1024 bytes, 4589843.75 rounded to 4589844K. A name over 12 characters keeps its first
  // 11 and gets ">". Hour 13 becomes 1 with "p".
  const Case cases[] = {
      {entry("photos.vqd", 1234, Packed(2024, 6, 5, 12, 30), fileattr::Archive),
       "photos.vqd      1234    Jun 05,2024    12:30a      "},
      {entry("a.txt", 0, Packed(1999, 12, 31, 0, 5), fileattr::Archive | fileattr::ReadOnly),
       "a.txt              0    Dec 31,1999     0:05a    r "},
      {entry("late.vqd", 7, Packed(2026, 1, 9, 13, 5), fileattr::Archive | fileattr::Hidden),
       "late.vqd           7    Jan 09,2026     1:05p     h"},
      {entry("DOCS", 0, Packed(1980, 1, 1, 23, 59), fileattr::Directory),
       "DOCS           <DIR>    Jan 01,1980    11:59p  d   "},
      {entry("a_very_long_name.vqd", 99999999, Packed(2020, 2, 29, 9, 0), fileattr::Archive),
       "a_very_long>99999999    Feb 29,2020     9:00a      "},
      {entry("movie.mkv", 4700000000LL, Packed(2020, 2, 29, 9, 0), fileattr::Archive),
       "movie.mkv   4589844K    Feb 29,2020     9:00a      "},
      {entry("fifo", 0, Packed(2020, 2, 29, 9, 0), fileattr::System),
       "fifo               0    Feb 29,2020     9:00a  s   "},
      {entry("photos", 0, Packed(2020, 2, 29, 9, 0), fileattr::Directory | fileattr::ReadOnly, true),
       "photos         <DIR>    Feb 29,2020     9:00a  dlr "},
      {entry("gone.vqd", 0, Packed(2020, 2, 29, 9, 0), fileattr::System | fileattr::Hidden, true),
       "gone.vqd           0    Feb 29,2020     9:00a  sl h"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EntryLine(c.e, true), c.line);
    // The name view shows the first 12 characters of the same line, so both forms cut long names
    // alike.
    EXPECT_EQ(EntryLine(c.e, false), c.line.substr(0, 12));
  }
}

TEST_F(FileListTest, NamesShowInTheScreensCharacterSet) {
  struct Case {
    std::string disk, shown;
  };
  const Case cases[] = {
      {"plain.vqd", "plain.vqd"},
      {"caf\xC3\xA9.vqd", "caf\x82.vqd"},       // e acute is 130
      {"\xE2\x82\xAC.vqd", "?.vqd"},            // the euro sign has no code
      {"bad\xFF\xC3.vqd", "bad??.vqd"},         // malformed bytes
      {"over\xE0\x81\x81long", "over???long"},  // an overlong "A" is no letter
      {"\xED\xA0\x80.vqd", "???.vqd"},          // nor is a surrogate a character
      {"line\nbreak\x1B", "line?break?"},       // control characters never reach the screen
  };
  for (const Case& c : cases) EXPECT_EQ(DisplayName(c.disk), c.shown);
  FileEntry e;
  e.DiskName = "\xC3\xA9t\xC3\xA9_photos_2024.vqd";
  EXPECT_EQ(NameField(e), "\x82t\x82_photos_>");
}

TEST_F(FileListTest, FileTimesAreLocalTimesAndOldOnesCountFrom1980) {
  MakeFile("new.vqd", 1, 2025, 3, 14, 15, 9);
  MakeFile("old.vqd", 1, 1975, 7, 4, 8, 0);
  Load("*.vqd");
  for (int i = 1; i <= Picker.List.Count; ++i) {
    const FileEntry& e = EntryAt(i);
    if (e.DiskName == "new.vqd") {
      // Columns 24 to 44 hold the date and time. MakeFile sets local time and the line shows local
      // time, so the result does not depend on the time zone.
      EXPECT_EQ(EntryLine(e, true).substr(24, 21), "Mar 14,2025     3:09p");
    } else if (e.DiskName == "old.vqd") {
      // The packed form counts years from 1980, so 1975 is raised to 1980 while month, day and
      // time stay as they were.
      EXPECT_EQ(EntryLine(e, true).substr(24, 21), "Jul 04,1980     8:00a");
    }
  }
}

}  // namespace
