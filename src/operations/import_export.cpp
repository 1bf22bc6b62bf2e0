// Import and export. Both build their result beside its final place and put
// it there in one atomic step, so that a process stopped at any moment leaves
// the card file (or the exported file) either as it was or complete.
#include "operations/import_export.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include "browser/file_picker.h"
#include "core/card_file_kind.h"
#include "core/card_store.h"
#include "operations/card_file_replacement.h"
#include "operations/closing_line.h"
#include "operations/csv_commands.h"
#include "operations/csv_transfer.h"
#include "operations/export_target.h"
#include "platform/console.h"
#include "platform/directory.h"
#include "platform/file_replacement.h"
#include "platform/files.h"
#include "platform/link_rule.h"
#include "platform/program_end.h"
#include "screen/boxes.h"
#include "screen/screen_services.h"
#include "support/decimal_text.h"
#include "support/file_utils.h"

namespace {

constexpr size_t kBlockCards = 2048;  // about 1 MB a write
static_assert(sizeof(CardRecord) == CardRecordSize, "cards are read and written as whole records");

// Removes a half-written export file unless it was put in place.
struct ExportTemp {
  std::string path;
  int fd = -1;
  bool done = false;
  ~ExportTemp() {
    if (fd >= 0) platform::CloseFile(fd);
    if (!done && !path.empty()) platform::RemoveFile(path);
  }
};

bool IsOpenCardFile(const std::string& name) {
  if (!IsStoreOpen()) return false;
  const int fd = platform::OpenFile(name, platform::FileMode::ReadOnly);
  if (fd < 0) return false;
  const int storeFd = platform::OpenFile(StoreFileName(), platform::FileMode::ReadOnly);
  const bool same = storeFd >= 0 && platform::SameFile(fd, storeFd);
  if (storeFd >= 0) platform::CloseFile(storeFd);
  platform::CloseFile(fd);
  return same;
}

}  // namespace

std::string Choose_Card_File(bool& cancelled) {
  cancelled = false;
  int16_t status = PickOk;
  const std::string name = FilePicker(FullPath("*.VQD"), status);
  if (status == PickCancelled) cancelled = true;
  return status == PickOk ? name : std::string();
}

void Import_Cards() {
  if (RefusedAsReadOnly("nothing was imported")) return;
  SaveScreenSlot(2);
  ShowMessageBox("Import From What File", false);
  bool cancelled = false;
  const std::string name = Choose_Card_File(cancelled);
  RestoreScreenSlot(2);
  if (cancelled) return;
  if (name.empty() || !FileExists(name)) {
    ShowClosingLine("File Not Found");
    return;
  }
  if (const platform::LinkWalk walk = platform::FollowLinksByRule(name); !walk.refusal.empty()) {
    ShowClosingLine("Cannot import " + ShownFileName(name) + ": " + walk.refusal);
    return;
  }
  if (IsCsvFileName(name)) {
    Import_Csv_Cards(name);
    return;
  }
  // A file of another kind (a text, a picture) would come in as cards of junk.
  if (const std::string problem = NotACardFileProblem(name); !problem.empty()) {
    ShowClosingLine(problem + "; nothing was imported");
    return;
  }

  FlushStore();
  const int fd = platform::OpenFile(name, platform::FileMode::ReadOnly);
  if (fd < 0) platform::RuntimeError(errno, "opening import file", name);
  // Only the records present now are taken, so importing the open card file
  // into itself doubles it once instead of reading what it appends.
  const int64_t size = platform::FileSizeOf(fd);
  if (size < 0) {
    const int err = errno;
    platform::CloseFile(fd);
    platform::RuntimeError(err, "sizing import file", name);
  }
  const uint32_t existing = CardCount();
  const uint64_t offered = static_cast<uint64_t>(size) / CardRecordSize;
  // A card file holds at most 65535 cards: the rest are left out, and said so.
  const uint64_t incoming = std::min<uint64_t>(offered, MaxCardCount - std::min(existing, MaxCardCount));
  const std::string leftOut = incoming < offered
                                  ? "The card file holds at most " + CountOf(MaxCardCount, "card", "cards") + ": " +
                                        GroupedCount(incoming) + " of " + GroupedCount(offered) + " imported"
                                  : std::string();
  // A file already past the last card is refused, with the reason, by the replacement.
  if (incoming == 0 && StoreRecordCount() <= MaxCardCount) {
    platform::CloseFile(fd);
    ShowClosingLine(leftOut.empty() ? ShownFileName(name) + " holds no cards; nothing was imported" : leftOut);
    return;
  }

  CardFileReplacement r;
  if (!BeginCardFileReplacement(r)) {
    platform::CloseFile(fd);
    return;
  }
  AppendStoreCards(r, 0, existing);
  std::vector<CardRecord> block(kBlockCards);
  for (uint64_t done = 0; done < incoming;) {
    const size_t want = static_cast<size_t>(std::min<uint64_t>(kBlockCards, incoming - done));
    const int64_t got =
        platform::ReadAt(fd, block.data(), want * CardRecordSize, static_cast<int64_t>(done * CardRecordSize));
    if (got < 0) {
      const int err = errno;
      platform::CloseFile(fd);
      AbandonCardFileReplacement(r);
      platform::RuntimeError(err, "reading import file", name);
    }
    const size_t cards = static_cast<size_t>(got) / CardRecordSize;
    if (cards == 0) break;  // the file shrank meanwhile
    AppendReplacementCards(r, block.data(), static_cast<uint32_t>(cards));
    done += cards;
    platform::PresentThrottled();
  }
  platform::CloseFile(fd);
  if (CommitCardFileReplacement(r))
    ShowReplacementDone(r, leftOut.empty() ? "Imported " + CardsText(r.cards - existing) : leftOut);
}

void Export_Cards() {
  SaveScreenSlot(2);
  ShowMessageBox("Export To What File", false);
  bool cancelled = false;
  const std::string name = Choose_Card_File(cancelled);
  RestoreScreenSlot(2);
  if (cancelled) return;
  if (name.empty()) return ShowClosingLine("No file was named; nothing was exported");
  // Only the name given, or the file a link the rule allows leads to, is written.
  const platform::LinkWalk walk = platform::FollowLinksByRule(name);
  if (!walk.refusal.empty()) {
    ShowClosingLine("Cannot export to " + ShownFileName(name) + ": " + walk.refusal);
    return;
  }
  if (IsOpenCardFile(name)) {
    ShowClosingLine("Cannot export onto the open card file: " + ShownFileName(name));
    return;
  }
  if (platform::HeldByAnotherProgram(name)) {
    ShowClosingLine(ShownFileName(name) + " is in use by another program: nothing was exported");
    return;
  }
  if (!MayExportOver(name)) return;
  if (IsCsvFileName(name)) {
    Export_Csv_Cards(name);
    return;
  }

  // A card file is a stored file: a device or a pipe would lose its place
  // to the file renamed over it.
  if (platform::IsDeviceOrPipe(name)) {
    ShowClosingLine("Cannot export to " + ShownFileName(name) + ": it is not a file");
    return;
  }
  FlushStore();
  ExportTemp temp;
  // An export onto a link writes the file the link leads to, as opening it would.
  const std::string target = walk.path;
  temp.path = target + ".kelvane-export";
  // Made anew, never opened through a link planted under its name; a file
  // exported over keeps its permissions.
  temp.fd = platform::CreateFreshFile(temp.path, target);
  if (temp.fd < 0) {
    ShowClosingLine(std::string("Cannot export to ") + ShownFileName(name) + ": " + platform::FileErrorText(errno));
    return;
  }
  const uint16_t count = CardCount();
  std::vector<CardRecord> block;
  block.reserve(kBlockCards);
  int64_t offset = 0;
  auto writeBlock = [&]() -> bool {
    if (block.empty()) return true;
    const size_t bytes = block.size() * CardRecordSize;
    // The system starts putting the block on disk now. The export does not wait
    // for the disk at the end (a copy never does); the rename alone makes it
    // whole or absent whenever the program stops.
    if (platform::WriteReplacementBlock(temp.fd, block.data(), bytes, offset) < 0) return false;
    offset += static_cast<int64_t>(bytes);
    block.clear();
    return true;
  };
  bool ok = true;
  CardRecord card;
  for (uint32_t n = 0; n < count && ok; ++n) {
    ReadCard(static_cast<uint16_t>(n), card);
    block.push_back(card);
    if (block.size() == kBlockCards) ok = writeBlock();
    platform::PresentThrottled();
  }
  if (ok) ok = writeBlock();
  if (ok) {
    ok = platform::CloseFile(temp.fd) == 0;
    temp.fd = -1;
  }
  ExportBackup backup;
  if (ok && !KeepReplacedExportFile(target, name, backup)) return;
  if (ok) ok = platform::RenameFile(temp.path, target) == 0;
  if (!ok) {
    const int why = errno;
    ShowClosingLine(std::string("Export failed, ") + ShownFileName(name) +
                    " unchanged: " + platform::FileErrorText(why));
    return;
  }
  temp.done = true;
  ShowClosingLine(ExportDoneLine(count, name, backup));
}
