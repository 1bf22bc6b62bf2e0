#include "operations/sort_order_keeping.h"

#include <cstring>

#include "browser/file_list.h"
#include "fields/value_prompts.h"
#include "operations/csv_rows.h"
#include "operations/sort_specification.h"
#include "platform/cp437.h"
#include "platform/directory.h"
#include "platform/files.h"
#include "platform/link_rule.h"
#include "screen/boxes.h"
#include "screen/screen_copy.h"
#include "screen/text_utils.h"
#include "support/decimal_text.h"
#include "support/file_utils.h"

namespace {

constexpr int NameColumn = 5, NameRow = 2, NameWidth = 40, LongestName = 255;

// A file's name as a message shows it: without its directory, in the
// screen's characters, a long one shortened in the middle.
std::string ShownName(const std::string& path) { return DisplayName(ShownFileName(path)); }

// What the file at path is, when the order cannot be kept there: empty when
// it can (a file, or no entry in a directory that is there).
std::string WhyNotThere(const std::string& path) {
  const platform::EntryKind kind = platform::KindOfEntry(path);
  if (kind == platform::EntryKind::Directory) return "it is a directory";
  if (kind == platform::EntryKind::Other) return "it is not a file";
  const std::string directory = PathPart(1, path);
  if (kind == platform::EntryKind::Missing && !directory.empty() && !platform::IsDirectory(directory))
    return "there is no directory " + ShortenedName(DisplayName(directory));
  return {};
}

enum class Replace { Yes, No, Cancel };

// Whether the order goes into the file at path: Yes when there is none, or
// the user says it may be replaced; No when it already holds this order
// (nothing to write, and the order counts as kept), or the user says N.
Replace MayKeepOver(const std::string& path, const uint8_t order[11], bool& same) {
  same = false;
  if (platform::KindOfEntry(path) == platform::EntryKind::Missing) return Replace::Yes;
  uint8_t theirs[11];
  std::string error;
  std::string question;
  if (Read_Sort_Specification(path, theirs, error)) {
    if (std::memcmp(theirs, order, sizeof theirs) == 0) {
      same = true;
      return Replace::No;
    }
    const int leading = LeadingSortFields(theirs);
    question = ShownName(path) + " sorts " +
               (leading == 0 ? std::string("in the usual order") : "by " + SortOrderText(theirs, leading)) +
               "; replace it? (Y/N)";
  } else {
    const int64_t bytes = platform::FileSizeAt(path);
    question = ShownName(path) + " is not a sort specification (" + CountOf(bytes < 0 ? 0 : bytes, "byte", "bytes") +
               "); replace it? (Y/N)";
  }
  switch (AskYesNo(question, HelpPlace::ReplaceSortFile)) {
    case Answer::Yes: return Replace::Yes;
    case Answer::No: return Replace::No;
    default: return Replace::Cancel;
  }
}

}  // namespace

std::string SuggestedSortFileName(const uint8_t order[11]) {
  std::string name = "BY";
  for (char c : CsvColumnName(order[0]))
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
      name += static_cast<char>(UpperCaseChar(static_cast<unsigned char>(c)));
  return name + ".QXS";
}

std::string SortFilePathOf(const std::string& typed) {
  std::string path = FullPath(platform::Cp437ToUtf8(typed));
  if (typed.ends_with('/') || HasExtension(path, "QXS")) return path;
  const std::string named = WithDefaultExtension(path, "QXS");
  return HasExtension(named, "QXS") ? named : path + ".QXS";
}

bool Offer_To_Keep_Sort_Order(const uint8_t order[11], std::string& keptAs) {
  keptAs.clear();
  switch (AskYesNo("Keep this order for next time? (Y/N)", HelpPlace::KeepSortQuestion)) {
    case Answer::Yes: break;
    case Answer::No: return true;
    default: return false;
  }
  std::string typed = SuggestedSortFileName(order);
  for (;;) {
    ScreenCopy covered;
    covered.TakeWholeScreen();
    const PromptEnd end =
        Read_String(NameColumn, NameRow, NameWidth, "Keep it as: ", 1, typed, LongestName, HelpPlace::KeepSortName);
    covered.PutBack();
    if (end.cancelled) return false;
    const std::string name = TrimChar('B', ' ', typed);
    if (name.empty()) return true;
    const std::string asked = SortFilePathOf(name);
    // Only the name given, or the file a link the rule allows leads to, is written.
    const platform::LinkWalk walk = platform::FollowLinksByRule(asked);
    std::string why = walk.refusal.empty() ? WhyNotThere(walk.path) : walk.refusal;
    if (why.empty()) {
      bool same = false;
      const Replace replace = MayKeepOver(walk.path, order, same);
      if (replace == Replace::Cancel) return false;
      if (same) {
        keptAs = ShownName(asked);
        return true;
      }
      if (replace == Replace::No) continue;
      if (Write_Sort_Specification(walk.path, order, why)) {
        keptAs = ShownName(asked);
        return true;
      }
    }
    ShowMessageBox("Cannot keep the order as " + ShownName(asked) + ": " + why, true);
  }
}
