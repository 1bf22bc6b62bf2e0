// The one mask matcher that the file browser and the existence test share.
#include "platform/file_mask.h"

#include <gtest/gtest.h>

namespace {

TEST(FileMask, MatchesAsTheBrowserAndTheExistenceTestBothSeeIt) {
  struct Case {
    const char* mask;
    const char* name;
    bool matches;
  };
  const Case cases[] = {
      {"*.VQD", "photos.vqd", true},
      {"*.vqd", "OLD.VQD", true},
      {"*.VQD", "photos.vqd.bak", false},
      {"*.*", "README", true},
      {"*.*", "a.b.c", true},
      {"*.*", ".hidden", true},
      {"DATA?.VQD", "data7.vqd", true},
      {"DATA?.VQD", "data.vqd", false},
      {"*.QXS", "sort.txt", false},
      // "NAME.*" takes NAME with any extension, and NAME without one.
      {"photo.*", "photo", true},
      {"PHOTO.*", "photo", true},
      {"photo.*", "photo.jpg", true},
      {"photo.*", "photo.tar.gz", true},
      {"photo.*", "photos", false},
      {"photo.*", "my.photo", false},
      {"ph?to.*", "phxto", true},
      {".profile.*", ".profile", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::MatchesFileMask(c.mask, c.name), c.matches) << c.mask << " " << c.name;
}

}  // namespace
