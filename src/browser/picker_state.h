// The file browser's records: the program-wide PickerSettings, and the state
// of one FilePicker call (path, file list, sort order, window and page, the
// screen and cursor as they were at the call). Every browser file works on
// these; FilePicker resets the call state each time it runs.
//
// Screen positions are 1-based columns and rows. Entry numbers run from 1 to
// Count, counted from the front of the list when Ascending is set and from
// its back otherwise.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "browser/file_picker.h"
#include "screen/screen_copy.h"

// Attribute bits of an entry.
namespace fileattr {
constexpr uint8_t ReadOnly = 1, Hidden = 2, System = 4, Directory = 16, Archive = 32;
}

struct PickerSettingsRecord {
  int WindowColumn = 0;
  int WindowRow = 0;
  int PageRows = 0;
  uint8_t AttrMask = 49;
  int BoxStyle = 1;
  uint8_t FrameFore = 7, FrameBack = 1;
  uint8_t KeyFore = 14;
  uint8_t ListBack = 0, ListFore = 15;
  uint8_t DirFore = 14;
  uint8_t ChoiceFore = 11;  // the caller's lines above the files
  uint8_t BarFore = 0, BarBack = 3;
  bool StartDetailed = true;
  int NameColumns = 5;
  bool ShowHeaderArea = true;
  bool RestoreOnExit = true;
  bool AllowHelp = true;
  bool AllowViewToggle = true;
  bool AllowZoom = true;
  int ZoomBottom = 25;
  bool AllowSorting = true;
  int StartSortKey = 1;
  int StartAscending = 1;
  bool AllowDirChange = true;
  bool ReturnDirectories = false;
  bool AllowTyping = true;
};
extern PickerSettingsRecord PickerSettings;

// One listed directory entry. Name and Ext are the parts before and after the
// last "." and serve sorting; DiskName is the whole name as on disk.
struct FileEntry {
  std::string Name;
  std::string Ext;
  std::string DiskName;
  int64_t Size = 0;
  int32_t Time = 0;
  uint8_t Attr = 0;
  bool Link = false;  // a symbolic link
  int DosIndex = 0;   // 1-based position in reading order
  int Choice = 0;     // 1.. for a line of the caller's (Name its short form, DiskName its line); 0 for an entry
};

// The caller's lines first, then the entries in reading order; the sort
// reorders the entries in place and leaves the caller's lines where they are.
struct FileList {
  std::vector<FileEntry> Entries;
  int Count = 0;        // the caller's lines included
  int ChoiceCount = 0;  // the caller's lines
  int DirCount = 0;
  int64_t TotalBytes = 0;
};

namespace sortkey {
constexpr int DosOrder = 1, ByName = 2, ByExt = 3, BySize = 4, ByTime = 5;
}

struct PickerState {
  // Path state: Dir always ends in "/".
  std::string MaskText;
  std::string Dir;
  std::string FileMask;
  std::string CurrentDir;
  bool OutOfMemory = false;
  // The extension of the caller's mask "*.EXT", given to typed names without one.
  std::string DefaultExtension;
  // The caller's words for the name prompt while nothing is listed.
  std::string EmptyPromptTitle, EmptyPromptNote;
  // The caller's lines, listed above the entries of every directory shown.
  std::vector<PickerChoice> Choices;

  FileList List;
  int SortKey = sortkey::DosOrder;
  bool Ascending = true;

  // Window and page.
  bool Detailed = true;
  bool Zoomed = false;
  int ListColumns = 1;
  int ListRows = 8;
  int WinLeft = 13, WinRight = 67, WinTop = 5, WinSeparator = 9, WinBottom = 18;
  int NormalBottom = 18;
  int Current = 1;
  int FirstShown = 1, LastShown = 0;

  // The result of the browse.
  std::string ResultPath;
  int16_t Status = 0;
  bool Ended = false;
  // The user left the "No files" prompt with Esc to browse the directories of
  // this listing; cleared whenever a directory is loaded.
  bool BrowsingWithoutFiles = false;

  // The screen and cursor as they were when the picker started.
  ScreenCopy SavedScreen;
};
extern PickerState Picker;

// Entry number i (1..Count) in the order shown: the caller's lines first,
// then the entries, from the front or the back as Ascending says.
FileEntry& EntryAt(int i);

// Rows of the screen, as the screen services report them.
int PickerScreenLines();

// Attributes built from the settings' colours.
uint8_t FrameAttr();
uint8_t KeyAttr();
uint8_t ListAttr();
uint8_t BlinkListAttr();
