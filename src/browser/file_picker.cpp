#include "browser/file_picker.h"

#include <algorithm>

#include "browser/browser_keys.h"
#include "browser/browser_window.h"
#include "browser/file_list.h"
#include "browser/picker_state.h"
#include "platform/directory.h"
#include "screen/screen_services.h"

PickerSettingsRecord PickerSettings;
PickerState Picker;

FileEntry& EntryAt(int i) {
  auto& entries = Picker.List.Entries;
  const int choices = Picker.List.ChoiceCount;
  return Picker.Ascending || i <= choices ? entries[static_cast<size_t>(i - 1)]
                                          : entries[static_cast<size_t>(Picker.List.Count - i + choices)];
}

int PickerScreenLines() {
  return ScreenLines >= 1 && ScreenLines <= platform::ScreenRows ? ScreenLines : platform::ScreenRows;
}

uint8_t FrameAttr() { return static_cast<uint8_t>(PickerSettings.FrameBack * 16 + PickerSettings.FrameFore); }
uint8_t KeyAttr() { return static_cast<uint8_t>(PickerSettings.FrameBack * 16 + PickerSettings.KeyFore); }
uint8_t ListAttr() { return static_cast<uint8_t>(PickerSettings.ListBack * 16 + PickerSettings.ListFore); }
// Bit 7 of a text attribute is the blink bit.
uint8_t BlinkListAttr() { return static_cast<uint8_t>(ListAttr() | 0x80); }

void FilePickerStartUp() {
  PickerSettings = PickerSettingsRecord{};
  const bool mono = VideoSegment == 0xB000;
  PickerSettings.FrameFore = mono ? 15 : 7;
  PickerSettings.FrameBack = mono ? 0 : 1;
  PickerSettings.KeyFore = mono ? 15 : 14;
  PickerSettings.DirFore = mono ? 7 : 14;
  PickerSettings.ChoiceFore = mono ? 15 : 11;
  PickerSettings.BarBack = mono ? 7 : 3;
  Picker = PickerState{};
}

namespace {

// "VQD" of the mask "*.VQD"; empty for a mask of any other shape.
std::string MaskExtension(const std::string& mask) {
  // "*.*" and "*.tar.gz" both give an empty result, the first for its "*" and the second for its
  // inner ".".
  if (mask.size() < 3 || mask.compare(0, 2, "*.") != 0) return {};
  const std::string extension = mask.substr(2);
  return extension.find_first_of("*?./") == std::string::npos ? extension : std::string();
}

// Puts the screen (when RestoreOnExit is on) and the cursor back and drops
// the call's memory.
void LeavePicker(bool restoreScreen) {
  if (restoreScreen) PutBackSavedScreen();
  // This refers into SavedScreen, so Drop has to wait until the cursor is back.
  const platform::CursorState& cursor = Picker.SavedScreen.Cursor();
  PlaceHardwareCursor(cursor.x, cursor.y);
  SetCursorLines(cursor.top, cursor.bottom);
  Picker.SavedScreen.Drop();
  Picker.List = FileList{};
}

}  // namespace

std::string FilePicker(const std::string& mask, int16_t& status, const EmptyListPrompt& emptyPrompt,
                       const std::vector<PickerChoice>& choices) {
  const PickerSettingsRecord& s = PickerSettings;
  Picker = PickerState{};
  Picker.MaskText = mask;
  Picker.EmptyPromptTitle = emptyPrompt.Title;
  Picker.EmptyPromptNote = emptyPrompt.Note;
  Picker.Choices = choices;
  Picker.Detailed = s.StartDetailed;
  Picker.Ascending = s.StartAscending == 1;
  Picker.SortKey = s.StartSortKey;
  Picker.ListColumns = Picker.Detailed ? 1 : std::clamp(s.NameColumns, 1, 5);

  if (!Picker.SavedScreen.TakeWholeScreen()) {
    status = PickNoMemory;
    return {};
  }
  CursorHidden();

  if (!platform::CurrentDirectory(Picker.CurrentDir)) {
    LeavePicker(true);
    status = PickNoDirectory;
    return {};
  }
  Picker.Status = PickOk;
  SplitMask();
  Picker.DefaultExtension = MaskExtension(Picker.FileMask);
  ComputeGeometry();
  Picker.NormalBottom = Picker.WinBottom;
  LoadDirectory();
  if (Picker.OutOfMemory) {
    Picker.Status = PickNoMemory;
    Picker.ResultPath.clear();
  } else {
    BrowseLoop();
  }
  LeavePicker(s.RestoreOnExit);
  status = Picker.Status;
  return status == PickOk || status == PickChoice ? Picker.ResultPath : std::string();
}
