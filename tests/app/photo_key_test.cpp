// Alt-V in Edit: the photograph of the card over the card screen, found by
// the Cat/Neg # as it shows (what is being typed into it included), and the
// card screen exactly as it was after any key, the edit going on.
#include <gtest/gtest.h>

#include <string>

#include "app/app_fixture.h"
#include "app/edit_loop.h"
#include "core/card_store.h"
#include "made_images.h"
#include "platform/console.h"
#include "watching_console.h"

namespace {

constexpr Rgb Green{20, 200, 20};

class PhotoKeyTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    platform::InstallConsole(&watching);
    WriteJpeg((tempDir / "IMG_0001.jpg").string(), 120, 80, Green);
    WriteJpeg((tempDir / "IMG_0002.jpg").string(), 80, 120, Green);
    CardRecord card = Card("Meadow");
    PutFieldText(5, "IMG_0001", card);
    OpenCards("P.VQD", {card});
  }
  void Edit(std::initializer_list<std::string_view> keys) {
    CurrentCardNo = 0;
    watching.Type(keys);
    EditCards();
    EXPECT_EQ(watching.KeysLeft(), 0u);
  }
  // Whether a screen shows the window of a picture, whose frame names its file.
  static bool ShowsPicture(const platform::TextScreen& s, const std::string& name) {
    return RowOf(s, 1, 1, 80).find(" " + name + " ") != std::string::npos ||
           RowOf(s, 2, 1, 80).find(" " + name + " ") != std::string::npos;
  }
  WatchingConsole watching;
};

// F1 too: in the picture it is a key like any other, not Edit's help.
TEST_F(PhotoKeyTest, AltVShowsThePhotographAndAnyKeyPutsTheCardBack) {
  for (const char* key : {"Enter", "F1"}) {
    SCOPED_TRACE(key);
    watching.seen.clear();
    // The screens waited on: Alt-V, the key that ends the picture, F10.
    Edit({"A-v", key, "F10"});
    ASSERT_EQ(watching.seen.size(), 3u);
    EXPECT_FALSE(ShowsPicture(watching.seen[0], "IMG_0001.jpg"));
    EXPECT_TRUE(ShowsPicture(watching.seen[1], "IMG_0001.jpg"));
    EXPECT_TRUE(SameScreen(watching.seen[0], watching.seen[2]));
    // The key that put the card back did nothing else: no bell, nothing typed.
    EXPECT_EQ(watching.bells, 0);
    EXPECT_EQ(FieldText(1, CardsOnFile("P.VQD")[0]), "Meadow");
  }
}

// The Cat/Neg # being typed is the one looked for, before it is stored.
TEST_F(PhotoKeyTest, TheCatNegBeingTypedIsTheOneLookedFor) {
  Edit({"Down", "Down", "Down", "Down", "A-d", "IMG_0002", "A-v", "x", "F10"});
  bool shown = false;
  for (const platform::TextScreen& s : watching.seen) shown = shown || ShowsPicture(s, "IMG_0002.jpg");
  EXPECT_TRUE(shown);
  EXPECT_EQ(FieldText(5, CardsOnFile("P.VQD")[0]), "IMG_0002");
}

}  // namespace
