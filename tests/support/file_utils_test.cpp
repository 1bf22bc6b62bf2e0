#include "support/file_utils.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "headless_test.h"

namespace fs = std::filesystem;

namespace {

class FileUtilsTest : public HeadlessTest {};

std::string RandomBytes(size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(gen());
  return s;
}

TEST_F(FileUtilsTest, FileExistsForEveryKindOfEntry) {
  WriteFileBytes("photos.vqd", "x");
  fs::create_directory("albums");
  fs::create_symlink("nowhere", "dangling");
  EXPECT_TRUE(FileExists("photos.vqd"));
  EXPECT_TRUE(FileExists("albums"));
  EXPECT_TRUE(FileExists((tempDir / "albums").string()));
  EXPECT_TRUE(FileExists("dangling"));
  EXPECT_FALSE(FileExists("missing.vqd"));
  EXPECT_FALSE(FileExists(""));
  // Patterns match regardless of case.
  EXPECT_TRUE(FileExists("*.VQD"));
  EXPECT_TRUE(FileExists("*.*"));
  EXPECT_TRUE(FileExists("alb?ms"));
  EXPECT_FALSE(FileExists("*.QXS"));
  EXPECT_TRUE(FileExists((tempDir / "PHOTOS.*").string()));
  // A mask finds what the file browser would list for it.
  WriteFileBytes("README", "x");
  EXPECT_TRUE(FileExists("readme.*"));
}

// The first directory of a path that is not there is the one named.
TEST_F(FileUtilsTest, TheMissingDirectoryOfAPathIsNamed) {
  fs::create_directories("cases/2024");
  WriteFileBytes("notes", "x");
  const std::string dir = tempDir.string();
  const struct {
    std::string path, text;
  } cases[] = {
      {dir + "/cases/2024/vals.vqd", ""},
      {dir + "/vals.vqd", ""},
      {"vals.vqd", ""},
      {dir + "/cases/2025/vals.vqd", "there is no directory " + dir + "/cases/2025"},
      {dir + "/gone/deeper/vals.vqd", "there is no directory " + dir + "/gone"},
      {dir + "/notes/vals.vqd", dir + "/notes is not a directory"},
      {"gone/vals.vqd", "there is no directory gone"},
  };
  for (const auto& c : cases) EXPECT_EQ(MissingDirectoryText(c.path), c.text) << c.path;
}

TEST_F(FileUtilsTest, CopyFileCopiesEveryByteAndEmptiesAnOldTarget) {
  const std::string data = RandomBytes(200001, 7);
  WriteFileBytes("source.vqd", data);
  WriteFileBytes("target.vqd", std::string(300000, 'z'));
  EXPECT_EQ(CopyFile("source.vqd", "target.vqd"), 0);
  EXPECT_EQ(ReadFileBytes("target.vqd"), data);
  WriteFileBytes("empty.vqd", "");
  EXPECT_EQ(CopyFile("empty.vqd", "target.vqd"), 0);
  EXPECT_EQ(ReadFileBytes("target.vqd"), "");
}

TEST_F(FileUtilsTest, CopyFileResultCodes) {
  WriteFileBytes("cards.vqd", "cards");
  fs::create_directory("albums");
  struct Case {
    const char* source;
    const char* target;
    int code;
  };
  const Case cases[] = {
      {"cards.vqd", "cards.vqd", 1},
      // Another spelling of the same file must not empty it either.
      {"cards.vqd", "./cards.vqd", 1},
      {"missing.vqd", "copy.vqd", 2},
      {"albums", "copy.vqd", 2},
      {"cards.vqd", "no-such-directory/copy.vqd", 3},
      {"cards.vqd", "albums", 3},
      {"cards.vqd", "/dev/full", 4},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CopyFile(c.source, c.target), c.code) << c.source << " -> " << c.target;
    EXPECT_EQ(ReadFileBytes("cards.vqd"), "cards");
  }
  EXPECT_FALSE(fs::exists("copy.vqd"));
}

TEST_F(FileUtilsTest, CopyFileOntoAFullDiskGives4) {
  WriteFileBytes("big.vqd", RandomBytes(100000, 3));
  // A child process whose file-size limit stands in for a full disk.
  const pid_t child = StartChild([] {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 30000;
    setrlimit(RLIMIT_FSIZE, &limit);
    return CopyFile("big.vqd", "copy.vqd");
  });
  EXPECT_EQ(WaitChild(child), 4);
  EXPECT_EQ(fs::file_size("copy.vqd"), 30000u);
}

TEST_F(FileUtilsTest, AReadErrorWhileCopyingEndsTheProgram) {
  // Reading this process's memory from address 0 fails with an I/O error.
  std::string line;
  const int code = ExpectProgramEnd([] { CopyFile("/proc/self/mem", "copy.vqd"); }, &line);
  EXPECT_EQ(code, EIO);
  EXPECT_EQ(line.rfind("Runtime error " + std::to_string(EIO) + ": ", 0), 0u) << line;
  EXPECT_NE(line.find("reading /proc/self/mem"), std::string::npos) << line;
}

TEST(FilePaths, PathPartsAndFileName) {
  struct Case {
    const char* path;
    const char* directory;
    const char* name;
    const char* extension;
  };
  const Case cases[] = {
      {"/home/ann/photos.vqd", "/home/ann/", "photos", ".vqd"},
      {"photos.vqd", "", "photos", ".vqd"},
      {"photos", "", "photos", ""},
      {"archive/old.photos.VQD", "archive/", "old.photos", ".VQD"},
      {"/data/", "/data/", "", ""},
      {"/", "/", "", ""},
      {"a.b/name", "a.b/", "name", ""},
      {".hidden", "", ".hidden", ""},
      {"dir/.hidden.vqd", "dir/", ".hidden", ".vqd"},
      {"..", "", "..", ""},
      {"a very long file name.vqd", "", "a very long file name", ".vqd"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PathPart(1, c.path), c.directory) << c.path;
    EXPECT_EQ(PathPart(2, c.path), c.name) << c.path;
    EXPECT_EQ(PathPart(3, c.path), c.extension) << c.path;
    EXPECT_EQ(FileNameOf(c.path), c.name) << c.path;
    EXPECT_EQ(DriveLetterOf(c.path), "") << c.path;
  }
}

TEST(FilePaths, AnExtensionIsFoundInAnyCaseAtTheEndOfTheLastPart) {
  struct Case {
    const char* name;
    const char* extension;
    bool has;
  };
  const Case cases[] = {
      {"photos.VQD", "VQD", true},
      {"photos.vqd", "VQD", true},
      {"/home/ann/Photos.Vqd", "VQD", true},
      {"old.photos.VQD", "VQD", true},
      {".VQD", "VQD", true},
      {"Sheet.CSV", "csv", true},
      {"photos.VQD~", "VQD", false},
      {"photos.VQDX", "VQD", false},
      {"photosVQD", "VQD", false},
      {"photos.vqd/notes", "VQD", false},
      {"cards.vqd/", "VQD", false},
      {"VQD", "VQD", false},
      {"", "csv", false},
      {"photos.csv.VQD", "csv", false},
  };
  for (const auto& c : cases) EXPECT_EQ(HasExtension(c.name, c.extension), c.has) << c.name << " " << c.extension;
}

TEST(FilePaths, LongNamesAreShortenedInTheMiddle) {
  struct Case {
    std::string name;
    size_t width;
    std::string shown;
  };
  const std::string longName(60, 'n');
  const Case cases[] = {
      {"/home/ann/out.txt", 20, "/home/ann/out.txt"},
      {"/home/ann/photos/2024/summer/out.txt", 30, "/home/.../2024/summer/out.txt"},
      {"/home/ann/photos/2024/summer/out.txt", 20, "/home/.../out.txt"},
      {"albums/2024/summer/very-long-folder/CARDS.VQD", 32, "albums/.../CARDS.VQD"},
      // When even the first directory does not fit with the name, the name alone.
      {"/a-rather-long-first-directory/x/CARDS.VQD", 20, ".../CARDS.VQD"},
      // A name too long by itself keeps both its ends.
      {longName + "-end.VQD", 21, std::string(9, 'n') + "...n-end.VQD"},
      {"/home/ann/" + longName + ".VQD", 20, std::string(9, 'n') + "...nnnn.VQD"},
      // Letters of two bytes are kept whole or left out whole.
      {std::string(8, 'n') + "\xc3\xa4\xc3\xa4" + std::string(20, 'n') + "\xc3\xa4n\xc3\xa4.VQD", 20,
       std::string(8, 'n') + "...n\xc3\xa4.VQD"},
  };
  for (const auto& c : cases) {
    const std::string shown = ShortenedName(c.name, c.width);
    EXPECT_EQ(shown, c.shown) << c.name;
    EXPECT_LE(shown.size(), c.width) << c.name;
  }
}

TEST(FilePaths, AMessageNamesAFileByItsNameAndExtensionCutInTheMiddle) {
  const std::string longName = std::string(30, 'a') + std::string(20, 'z') + ".csv";
  EXPECT_EQ(ShownFileName("/home/ann/photos/cards.csv"), "cards.csv");
  EXPECT_EQ(ShownFileName("cards.VQD"), "cards.VQD");
  EXPECT_EQ(ShownFileName("/home/ann/" + longName), std::string(19, 'a') + "..." + std::string(14, 'z') + ".csv");
  EXPECT_EQ(ShownFileName(std::string(40, 'n')), std::string(40, 'n'));
}

TEST_F(FileUtilsTest, FullPathOfNamesThatNeedNotExist) {
  const std::string here = fs::current_path().string();
  fs::create_directories("real/inner");
  fs::create_directory_symlink(tempDir / "real" / "inner", "link");
  const char* oldHome = std::getenv("HOME");
  const std::string savedHome = oldHome ? oldHome : "";
  setenv("HOME", "/home/ann", 1);
  EXPECT_EQ(FullPath("cards.vqd"), here + "/cards.vqd");
  EXPECT_EQ(FullPath("./a/../cards.vqd"), here + "/cards.vqd");
  EXPECT_EQ(FullPath("/tmp//x/./y.vqd"), "/tmp/x/y.vqd");
  EXPECT_EQ(FullPath("~/photos/cards.vqd"), "/home/ann/photos/cards.vqd");
  EXPECT_EQ(FullPath("~"), "/home/ann");
  EXPECT_EQ(FullPath("real/"), here + "/real");
  EXPECT_EQ(FullPath("."), here);
  EXPECT_EQ(FullPath("/"), "/");
  // ".." after a link leads where opening the file would lead.
  EXPECT_EQ(FullPath("link/../cards.vqd"), here + "/real/cards.vqd");
  if (oldHome) {
    setenv("HOME", savedHome.c_str(), 1);
  } else {
    unsetenv("HOME");
  }
}

// A name typed without an extension comes back with it, so that the browser
// offers it next time; what the user meant otherwise is kept.
TEST_F(FileUtilsTest, NamesWithoutAnExtensionGetTheDefaultOne) {
  WriteFileBytes("README", "x");
  fs::create_directory("albums");
  struct Case {
    const char* typed;
    const char* taken;
  } cases[] = {
      {"photos", "photos.VQD"},
      {"sub/photos", "sub/photos.VQD"},
      {"/tmp/no-such-dir/photos", "/tmp/no-such-dir/photos.VQD"},
      {".hidden", ".hidden.VQD"},
      {"photos.vqd", "photos.vqd"},  // any extension is taken as typed
      {"photos.txt", "photos.txt"},
      {"old.photos.VQD", "old.photos.VQD"},
      {"README", "README"},  // it exists as typed
      {"albums", "albums"},  // a directory, as typed
      {"albums/", "albums/"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(WithDefaultExtension(c.typed, "VQD"), c.taken) << c.typed;
  EXPECT_EQ(WithDefaultExtension("photos", ""), "photos");
}

// The browser lists "harbour.vqd" as a card file: typed as "harbour" it is
// opened, not passed over for a new, empty "harbour.VQD" beside it.
TEST_F(FileUtilsTest, ANameWithoutAnExtensionFindsItsFileWhoseExtensionIsInAnotherCase) {
  fs::create_directory("sub");
  WriteFileBytes("harbour.vqd", "x");
  WriteFileBytes("sub/gulls.Vqd", "x");
  WriteFileBytes("sub/gulls.vQD", "x");
  WriteFileBytes("both.vqd", "x");
  WriteFileBytes("both.VQD", "x");
  fs::create_directory("albums.vqd");
  WriteFileBytes("Harbour2.vqd", "x");
  struct Case {
    const char* typed;
    const char* taken;
  } cases[] = {
      {"harbour", "harbour.vqd"},   {"sub/gulls", "sub/gulls.Vqd"},  // of two, the first by its bytes
      {"both", "both.VQD"},                                          // the extension as asked, where it exists
      {"albums", "albums.VQD"},                                      // a directory is no card file
      {"harbour2", "harbour2.VQD"},                                  // the name itself is kept as typed
  };
  for (const Case& c : cases) EXPECT_EQ(WithDefaultExtension(c.typed, "VQD"), c.taken) << c.typed;
}

}  // namespace
