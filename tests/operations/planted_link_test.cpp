// A link planted under the name of a temporary file (by another user of a
// shared directory, say) is never written through: the file it points to is
// left as it was, and the command still does its work.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "card_ops_fixture.h"
#include "core/card_store.h"
#include "operations/card_file_replacement.h"
#include "operations/deleting.h"
#include "operations/import_export.h"

namespace fs = std::filesystem;

namespace {

class PlantedLinkTest : public CardOpsTest {
 protected:
  void StartUnits() override { StartEveryOperation(); }
};

TEST_F(PlantedLinkTest, ALinkUnderATemporaryNameIsNeverWrittenThrough) {
  struct Case {
    const char* what;
    const char* tempName;
    std::vector<std::string_view> keys;
    void (*command)();
    const char* result;  // the file that must hold the new cards
  };
  const Case cases[] = {
      {"deleting", ReplacementTempName, {"Enter", "Space"}, [] { Delete_Current(0); }, "CARDS.VQD"},
      {"the backup being made", BackupTempName, {"Enter", "Space"}, [] { Delete_Current(0); }, "CARDS.VQD"},
      {"the backup", "CARDS.VQD~", {"Enter", "Space"}, [] { Delete_Current(0); }, "CARDS.VQD~"},
      // The name, Y to replace the file there, and a key for the closing line.
      {"exporting", "EXPORT.VQD.kelvane-export", {"EXPORT.VQD", "Enter", "y", "Space"}, Export_Cards, "EXPORT.VQD"},
      {"the backup of the exported file being made",
       "EXPORT.VQD.kelvane-backup",
       {"EXPORT.VQD", "Enter", "y", "Space"},
       Export_Cards,
       "EXPORT.VQD"},
      {"the backup of the exported file",
       "EXPORT.VQD~",
       {"EXPORT.VQD", "Enter", "y", "Space"},
       Export_Cards,
       "EXPORT.VQD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto cards = NumberedCards(4);
    OpenCards(cards);
    WriteFileBytes(tempDir / "VICTIM", "not a card file");
    WriteFileBytes(tempDir / "EXPORT.VQD", "old export");
    fs::remove(tempDir / c.tempName);
    fs::create_symlink(tempDir / "VICTIM", tempDir / c.tempName);
    for (auto k : c.keys) console.Type(k);
    c.command();
    EXPECT_EQ(console.KeysLeft(), 0u);
    EXPECT_TRUE(ReadFileBytes(tempDir / "VICTIM") == "not a card file") << "written through the link";
    FlushStore();
    const std::string result = ReadFileBytes(tempDir / c.result);
    EXPECT_EQ(result.size() % CardRecordSize, 0u);
    EXPECT_GE(result.size(), 3u * CardRecordSize) << "the command did not do its work";
    EXPECT_FALSE(fs::is_symlink(tempDir / c.result));
    std::error_code ec;
    fs::remove(tempDir / c.tempName, ec);
  }
}

}  // namespace
