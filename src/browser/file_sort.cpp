#include "browser/file_sort.h"

#include <algorithm>

#include "browser/browser_window.h"
#include "screen/screen_services.h"
#include "screen/text_utils.h"

namespace {

// -1, 0 or 1 as a is before, equal to or after b: letters compared without
// regard to case, then by their codes, so that "a" and "A" sort together.
int CompareText(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const int ca = UpperCaseChar(static_cast<unsigned char>(a[i]));
    const int cb = UpperCaseChar(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  // When one text begins the other, the shorter comes first: "read" before "README".
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  const int exact = a.compare(b);
  return exact < 0 ? -1 : exact > 0 ? 1 : 0;
}

// The key of a command: Alt-D, Alt-N, Alt-E, Alt-S, Alt-T.
int SortKeyOfCommand(int key) {
  if (key == keycode::AltOf('D')) return sortkey::DosOrder;
  if (key == keycode::AltOf('N')) return sortkey::ByName;
  if (key == keycode::AltOf('E')) return sortkey::ByExt;
  if (key == keycode::AltOf('S')) return sortkey::BySize;
  if (key == keycode::AltOf('T')) return sortkey::ByTime;
  return 0;
}

}  // namespace

bool EntryAfter(const FileEntry& a, const FileEntry& b) {
  switch (Picker.SortKey) {
    case sortkey::DosOrder: return a.DosIndex > b.DosIndex;
    case sortkey::ByName: {
      const int c = CompareText(a.Name, b.Name);
      return c > 0 || (c == 0 && CompareText(a.Ext, b.Ext) > 0);
    }
    case sortkey::ByExt: {
      const int c = CompareText(a.Ext, b.Ext);
      return c > 0 || (c == 0 && CompareText(a.Name, b.Name) > 0);
    }
    case sortkey::BySize: return a.Size > b.Size;
    case sortkey::ByTime:
      // Unsigned, so that dates from 2044 on stay after the earlier ones.
      return static_cast<uint32_t>(a.Time) > static_cast<uint32_t>(b.Time);
    default: return false;
  }
}

void SortFileList() {
  auto& entries = Picker.List.Entries;
  std::stable_sort(entries.begin() + Picker.List.ChoiceCount, entries.end(),
                   [](const FileEntry& a, const FileEntry& b) { return EntryAfter(b, a); });
}

void SortAndShow() {
  const PickerSettingsRecord& s = PickerSettings;
  BlankArea(Picker.WinLeft + 1, Picker.WinSeparator + 1, Picker.WinRight - 1, Picker.WinBottom - 1, s.ListFore,
            s.ListBack);
  WriteWithAttribute(Picker.WinLeft + 2, Picker.WinSeparator + 1, BlinkListAttr(), "Sorting files");
  SortFileList();
  Picker.FirstShown = 1;
  Picker.Current = 1;
  SetLastShown();
  RedrawPage();
}

bool HandleSortKey(int key) {
  if (key == keycode::AltOf('O')) {
    if (!PickerSettings.AllowSorting) return true;
    // No new sort is needed, since EntryAt numbers the same list from its other end.
    Picker.Ascending = !Picker.Ascending;
    Picker.FirstShown = 1;
    Picker.Current = 1;
    SetLastShown();
    RedrawPage();
    return true;
  }
  const int wanted = SortKeyOfCommand(key);
  if (wanted == 0) return false;
  // Choosing the current key again leaves the page and highlight where they are. The key still
  // counts as handled, also when sorting is off.
  if (PickerSettings.AllowSorting && wanted != Picker.SortKey) {
    Picker.SortKey = wanted;
    SortAndShow();
  }
  return true;
}
