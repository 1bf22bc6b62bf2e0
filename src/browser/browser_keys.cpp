#include "browser/browser_keys.h"

#include <algorithm>

#include "browser/browser_window.h"
#include "browser/file_list.h"
#include "browser/file_picker.h"
#include "browser/file_sort.h"
#include "browser/picker_state.h"
#include "fields/value_prompts.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/directory.h"
#include "screen/key_help.h"
#include "screen/screen_copy.h"
#include "screen/screen_services.h"
#include "support/file_utils.h"

namespace {

int PageSize() { return Picker.ListColumns * Picker.ListRows; }

bool IsMask(const std::string& t) {
  return t.find_first_of("*?") != std::string::npos || (!t.empty() && t.back() == '/');
}

// A text centred between columns x1 and x2 in one attribute.
void CentredBetween(int x1, int x2, int y, uint8_t attr, const std::string& text) {
  const int len = static_cast<int>(text.size());
  WriteWithAttribute(len < x2 - x1 + 1 ? x1 + (x2 - x1 + 1 - len) / 2 : x1, y, attr, text);
}

// Column of the prompts and the help window.
int PopupColumn() { return Picker.WinLeft + 55 <= 80 ? Picker.WinLeft : 11; }

// The UTF-8 name on disk of a name typed in code page 437.
std::string DiskNameOf(const std::string& typed) {
  std::string name;
  for (char c : typed) {
    const auto code = static_cast<uint8_t>(c);
    if (code < 128)
      name += c;
    else
      name += platform::Cp437GlyphUtf8(code);
  }
  return name;
}

// The framed one-line prompt of the name and directory questions; the text
// is edited as typed, never turned into capitals. The prompt shows and takes
// code page 437 while names on disk are UTF-8: a text given back unchanged
// stays as it was (all of it, even past the longest the prompt takes), an
// edited one becomes the UTF-8 of what it shows. A path longer than the box
// scrolls in it.
// False when the prompt was cancelled.
bool AskInFrame(const std::string& title, HelpPlace place, std::string& text, const std::string& note = {}) {
  const PickerSettingsRecord& s = PickerSettings;
  const int x = PopupColumn();
  DrawFilledFrame(x, Picker.WinTop, x + 54, Picker.WinTop + 2, s.FrameFore, s.FrameBack, 2);
  CentredBetween(x, x + 55, Picker.WinTop, KeyAttr(), title);
  if (!note.empty()) CentredBetween(x, x + 55, Picker.WinTop + 2, FrameAttr(), note);
  constexpr int Width = 53, Longest = 255;
  const std::string shown = DisplayName(text);
  std::string edited = shown;
  const PromptEnd end = Read_String(x + 1, Picker.WinTop + 1, Width, "", 0, edited, Longest, place);
  if (edited != shown.substr(0, std::min<size_t>(shown.size(), Longest))) text = DiskNameOf(edited);
  return !end.cancelled;
}

void EndBrowse(int16_t status, const std::string& result) {
  Picker.Status = status;
  Picker.ResultPath = result;
  Picker.Ended = true;
}

// The path a typed name stands for: a bare name in Dir, a name with "/" as
// typed, relative to the current directory unless absolute.
std::string TypedPath(const std::string& t) {
  if (t.find('/') == std::string::npos) return Picker.Dir + t;
  return AbsoluteFromCurrent(t);
}

// A typed name picked as it is, or with the caller's extension when it has
// none and nothing of that name exists, so that the next listing offers it.
std::string TypedPick(const std::string& path) { return WithDefaultExtension(path, Picker.DefaultExtension); }

// A typed name that names a directory opens it with the same pattern; with
// ReturnDirectories on it is the pick; when directories cannot be changed it
// beeps. False when the name is no directory.
bool OpenTypedDirectory(const std::string& path) {
  if (!platform::IsDirectory(path)) return false;
  if (!PickerSettings.AllowDirChange && !PickerSettings.ReturnDirectories) {
    platform::Bell();
    return true;
  }
  if (PickerSettings.ReturnDirectories) {
    EndBrowse(PickOk, path.size() > 1 ? DropSlash(path) : path);
    return true;
  }
  // Inside a directory that cannot be read nothing is listed, not even the
  // way back: it is not entered.
  if (!platform::CanListDirectory(path)) {
    platform::Bell();
    return true;
  }
  Picker.MaskText = AddSlash(path) + Picker.FileMask;
  SplitMask();
  Reload();
  return true;
}

// A typed character (33 to 126, or a letter of the code page past 127): the
// name prompt starting with that character, so that "Ölbild" can be typed as
// "photo" can.
void TypedName(char first) {
  std::string t = EnterFileName(first).value_or("");
  Picker.ResultPath = t;
  if (t.empty()) return;
  if (IsMask(t)) {
    Picker.MaskText = t;
    SplitMask();
    Reload();
    return;
  }
  const std::string path = TypedPath(t);
  if (OpenTypedDirectory(path)) return;
  EndBrowse(PickOk, TypedPick(path));
}

// Enter on the highlighted entry: a directory is opened (or picked), a file picked.
void OpenOrPick() {
  if (Picker.List.Count == 0) return;
  const FileEntry& e = EntryAt(Picker.Current);
  const std::string name = FullName(Picker.Current);
  if (e.Choice != 0) {
    EndBrowse(PickChoice, name);
    return;
  }
  if (!(e.Attr & fileattr::Directory)) {
    EndBrowse(PickOk, Picker.Dir + name);
    return;
  }
  const std::string from = Picker.Dir;
  if (name == "..") {
    const std::string parent = ParentDir(Picker.Dir);
    if (parent.empty()) return;
    Picker.Dir = parent;
  } else {
    Picker.Dir = AddSlash(Picker.Dir + name);
  }
  if (!PickerSettings.ReturnDirectories && !platform::CanListDirectory(Picker.Dir)) {
    Picker.Dir = from;
    platform::Bell();
    return;
  }
  if (PickerSettings.ReturnDirectories) {
    EndBrowse(PickOk, Picker.Dir.size() > 1 ? DropSlash(Picker.Dir) : Picker.Dir);
    return;
  }
  Reload();
}

void KeyDown() {
  if (Picker.Current + Picker.ListColumns > Picker.List.Count) return;
  const int from = Picker.Current;
  Picker.Current += Picker.ListColumns;
  if (Picker.Current > Picker.LastShown)
    ScrollDown();
  else
    MoveHighlight(from);
}

void KeyUp() {
  if (Picker.Current <= Picker.ListColumns) return;
  const int from = Picker.Current;
  Picker.Current -= Picker.ListColumns;
  if (Picker.Current < Picker.FirstShown)
    ScrollUp();
  else
    MoveHighlight(from);
}

void KeyRight() {
  if (Picker.Current >= Picker.List.Count) return;
  const int from = Picker.Current;
  Picker.Current += 1;
  if (Picker.Current > Picker.LastShown)
    ScrollDown();
  else
    MoveHighlight(from);
}

void KeyLeft() {
  if (Picker.Current <= 1) return;
  const int from = Picker.Current;
  Picker.Current -= 1;
  if (Picker.Current < Picker.FirstShown)
    ScrollUp();
  else
    MoveHighlight(from);
}

void MouseRight() {
  const int cols = Picker.ListColumns;
  if (Picker.Current % cols == 0 || Picker.Current >= Picker.LastShown) return;
  const int from = Picker.Current;
  Picker.Current += 1;
  MoveHighlight(from);
}

// Back one column, never off the page or past the row's first column.
void MouseLeft() {
  const int cols = Picker.ListColumns;
  if (cols == 1 || Picker.Current % cols == 1 || Picker.Current <= Picker.FirstShown) return;
  const int from = Picker.Current;
  Picker.Current -= 1;
  MoveHighlight(from);
}

void KeyHome() {
  const int from = Picker.Current;
  if (Picker.Detailed) {
    if (Picker.FirstShown != 1) {
      FirstPage();
      return;
    }
    Picker.Current = 1;
  } else {
    const int cols = Picker.ListColumns;
    if (cols == 1 || Picker.Current % cols == 1) return;
    Picker.Current = std::max(Picker.Current - (Picker.Current - 1) % cols, Picker.FirstShown);
  }
  MoveHighlight(from);
}

void KeyEnd() {
  const int from = Picker.Current;
  if (Picker.Detailed) {
    if (Picker.LastShown < Picker.List.Count) {
      LastPage();
      return;
    }
    Picker.Current = Picker.List.Count;
  } else {
    const int cols = Picker.ListColumns;
    if (Picker.Current % cols == 0) return;
    Picker.Current = std::min(Picker.Current + cols - Picker.Current % cols, Picker.LastShown);
  }
  MoveHighlight(from);
}

void KeyCtrlHome() {
  if (Picker.Current <= 1) return;
  if (Picker.FirstShown != 1) {
    FirstPage();
    return;
  }
  const int from = Picker.Current;
  Picker.Current = 1;
  MoveHighlight(from);
}

void KeyCtrlEnd() {
  if (Picker.Current >= Picker.List.Count) return;
  if (Picker.LastShown == Picker.List.Count) {
    const int from = Picker.Current;
    Picker.Current = Picker.List.Count;
    MoveHighlight(from);
    return;
  }
  Picker.LastShown = Picker.List.Count;
  SetFirstFromLast();
  Picker.Current = Picker.List.Count;
  RedrawPage();
}

void KeyPgUp() {
  if (Picker.Current <= 1) return;
  const int p = PageSize();
  if (Picker.FirstShown > 1) Picker.FirstShown = std::max(Picker.FirstShown - p, 1);
  SetLastShown();
  Picker.Current = std::max(Picker.Current - p, 1);
  Picker.Current = std::min(Picker.Current, Picker.LastShown);
  RedrawPage();
}

void KeyPgDn() {
  const int count = Picker.List.Count;
  if (Picker.Current >= count) return;
  const int p = PageSize();
  if (Picker.LastShown < count) {
    Picker.FirstShown += p;
    Picker.LastShown += p;
    Picker.Current += p;
    if (Picker.LastShown > count) {
      Picker.LastShown = count;
      SetFirstFromLast();
      while (Picker.Current < Picker.FirstShown) Picker.Current += Picker.ListColumns;
      if (Picker.Current > Picker.LastShown) Picker.Current = Picker.LastShown;
    }
    RedrawPage();
    return;
  }
  const int from = Picker.Current;
  if (Picker.Current + Picker.ListColumns > count)
    Picker.Current = Picker.LastShown;
  else
    Picker.Current = std::min(Picker.Current + p, Picker.LastShown);
  MoveHighlight(from);
}

// One key of the browse.
void HandleKey(int key) {
  const PickerSettingsRecord& s = PickerSettings;
  switch (key) {
    case keycode::Down:
    case keycode::MouseDown: KeyDown(); return;
    case keycode::Up:
    case keycode::MouseUp: KeyUp(); return;
    case keycode::Right: KeyRight(); return;
    case keycode::Left: KeyLeft(); return;
    case keycode::MouseRight: MouseRight(); return;
    case keycode::MouseLeft: MouseLeft(); return;
    case keycode::Home: KeyHome(); return;
    case keycode::End: KeyEnd(); return;
    case keycode::CtrlHome: KeyCtrlHome(); return;
    case keycode::CtrlEnd: KeyCtrlEnd(); return;
    case keycode::PgUp: KeyPgUp(); return;
    case keycode::PgDn: KeyPgDn(); return;
    case ' ': ToggleView(); return;
    case keycode::Enter:
    case keycode::LeftButton: OpenOrPick(); return;
    case keycode::Esc:
    case keycode::RightButton: EndBrowse(PickCancelled, ""); return;
    default: break;
  }
  if (HandleSortKey(key)) return;
  if (key == keycode::AltOf('Z')) {
    ToggleZoom();
  } else if (key == keycode::AltOf('B')) {
    if (s.AllowDirChange && Picker.Dir.size() > 1) {
      if (!platform::CanListDirectory(ParentDir(Picker.Dir))) {
        platform::Bell();
        return;
      }
      Picker.Dir = ParentDir(Picker.Dir);
      Reload();
    }
  } else if (key == keycode::AltOf('C')) {
    if (s.AllowDirChange) ChangeDirPrompt();
  } else if ((key >= 33 && key <= 126) || (key >= 128 && key <= 255)) {
    if (s.AllowTyping) TypedName(static_cast<char>(key));
  }
}

// True when the listing offers nothing to pick or open but the way up: no
// entry at all, or ".." alone (an empty directory). A line of the caller's
// is always there to pick.
bool NoFileListed() {
  if (Picker.List.ChoiceCount > 0) return false;
  if (Picker.List.Count == 0) return true;
  return Picker.List.Count == 1 && EntryAt(1).Name == "..";
}

// Asks for a name while no file is listed; true when the browse has ended.
// When the listing holds directories, Esc in the prompt goes on to browse them.
bool EmptyListEnds() {
  while (!Picker.Ended && NoFileListed() && !(Picker.List.Count > 0 && Picker.BrowsingWithoutFiles)) {
    const int r = NoFilesPrompt();
    if (r == 0) Picker.Ended = true;
    if (r == 99) EndBrowse(PickNothingEntered, "");
  }
  return Picker.Ended;
}

}  // namespace

void Reload() {
  Picker.BrowsingWithoutFiles = false;
  LoadDirectory();
}

// F1 anywhere in the browse but its prompts: the browser's own help window.
void BrowserHelp() {
  if (PickerSettings.AllowHelp) ShowHelp();
}

void BrowseLoop() {
  const KeyHelpFor help(BrowserHelp);
  Picker.Ended = false;
  if (EmptyListEnds()) return;
  while (true) {
    HandleKey(ReadKeyCode());
    if (Picker.Ended || EmptyListEnds()) return;
  }
}

std::optional<std::string> EnterFileName(char first) {
  ScreenCopy copy;
  if (!copy.TakeWholeScreen()) return std::string();
  std::string text;
  bool asked;
  {
    // The typed first character stays and the cursor goes after it, whatever
    // the prompts' start settings say; the settings come back however the
    // prompt ends.
    struct KeepReadSettings {
      ReadSettingsRecord kept = ReadSettings;
      ~KeepReadSettings() { ReadSettings = kept; }
    } keep;
    if (first != 0) {
      text = DiskNameOf(std::string(1, first));  // the prompt's text is a name on disk
      ReadSettings.CursorAtStart = false;
      ReadSettings.EraseOnFirstKey = false;
    }
    if (first != 0)
      asked = AskInFrame("  Enter filename (or Esc)  ", HelpPlace::TypedName, text);
    else if (!Picker.EmptyPromptTitle.empty())
      asked = AskInFrame(Picker.EmptyPromptTitle, HelpPlace::NoFilesName, text, Picker.EmptyPromptNote);
    else
      asked = AskInFrame("  No files  - enter filename  ", HelpPlace::NoFilesName, text);
  }
  copy.PutBackCells();
  if (!asked) return std::nullopt;
  return text;
}

int NoFilesPrompt() {
  const std::optional<std::string> typed = EnterFileName(0);
  const std::string t = typed.value_or("");
  Picker.ResultPath = t;
  if (!typed && Picker.List.Count > 0) {
    Picker.BrowsingWithoutFiles = true;
    return 1;
  }
  if (t.empty()) return 99;
  if (IsMask(t)) {
    Picker.MaskText = t;
    SplitMask();
    Reload();
    return 1;
  }
  if (t.find('/') != std::string::npos) return 1;
  const std::string path = Picker.Dir + t;
  if (OpenTypedDirectory(path)) return Picker.Ended ? 0 : 1;
  Picker.ResultPath = TypedPick(path);
  Picker.Status = PickOk;
  return 0;
}

void ChangeDirPrompt() {
  ScreenCopy copy;
  if (!copy.TakeWholeScreen()) return;
  const std::string oldDir = Picker.Dir, oldMask = Picker.FileMask;
  const std::string proposed = Picker.Dir + Picker.FileMask;
  std::string text = proposed;
  const bool asked = AskInFrame("  Directory of Files  ", HelpPlace::DirectoryPrompt, text);
  copy.PutBackCells();
  if (!asked) return;
  // The box shows at most 53 characters of a longer path; taking it unchanged
  // means the whole path.
  if (text == proposed.substr(0, std::min<size_t>(proposed.size(), 53))) text = proposed;
  // A directory named without a trailing "/" keeps the pattern in force.
  if (!IsMask(text) && platform::IsDirectory(platform::ExpandHome(text.empty() ? "." : text)))
    text = AddSlash(text) + oldMask;
  Picker.MaskText = text;
  SplitMask();
  Reload();
  if (Picker.List.Count == Picker.List.ChoiceCount) {
    platform::Bell();
    Picker.Dir = oldDir;
    Picker.FileMask = oldMask;
    Reload();
  }
}

void ShowHelp() {
  const PickerSettingsRecord& s = PickerSettings;
  const int lines = PickerScreenLines();
  const int x = PopupColumn();
  const int y = Picker.WinTop + 14 <= lines ? Picker.WinTop : (lines - 14) / 2 - 1;
  ScreenCopy copy;
  if (!copy.TakeWholeScreen()) return;
  DrawFilledFrame(x, y, x + 54, y + 13, s.FrameFore, s.FrameBack, 1);
  static const char* const kKeys[] = {"", " DIR", " NAME", " EXT", " SIZE", " TIME"};
  std::string current = " Current: ";
  current += Picker.SortKey >= 1 && Picker.SortKey <= 5 ? kKeys[Picker.SortKey] : "";
  current += Picker.Ascending ? " in ASCENDING order" : " in DESCENDING order";
  current += Picker.Zoomed ? " (Zoomed) " : " (not zoomed) ";
  CentredBetween(x, x + 55, y + 13, KeyAttr(), current);
  auto line = [&](int row, const std::string& label, const std::string& text) {
    WriteWithAttribute(x + 4, row, KeyAttr(), label);
    WriteWithAttribute(x + 7 + static_cast<int>(label.size()), row, FrameAttr(), text);
  };
  // The keys of every browse, on the rows the others leave free.
  CentredBetween(x, x + 55, y + 1, FrameAttr(), "arrows move; Enter picks or opens; Esc gives up");
  if (s.AllowViewToggle) line(y + 8, keylabel::Space, "names only, or sizes and dates as well");
  if (s.AllowTyping) line(y + 10, "letters", "type a name, or a pattern such as *.csv");
  if (s.AllowSorting) {
    line(y + 2, keylabel::AltD, "sort in directory order");
    line(y + 3, keylabel::AltN, "sort alphabetically by file Name");
    line(y + 4, keylabel::AltE, "sort alphabetically by file Extension");
    line(y + 5, keylabel::AltS, "sort by file Size");
    line(y + 6, keylabel::AltT, "sort by date/Time of file");
    line(y + 7, keylabel::AltO, "sort in ascending or descending Order");
  } else {
    CentredBetween(x, x + 55, y + 3, FrameAttr(), "SORTING DISABLED");
  }
  if (s.AllowZoom) line(y + 9, keylabel::AltZ, "toggle long/short box size");
  if (s.AllowDirChange) {
    line(y + 11, keylabel::AltC, "change to another directory");
    line(y + 12, keylabel::AltB, "go up to the parent directory");
  }
  CentredBetween(x, x + 55, y, static_cast<uint8_t>(FrameAttr() | 0x80), " press any key ... ");
  {
    const NoKeyHelp anyKeyCloses;
    (void)ReadKeyCode();
  }
  copy.PutBackCells();
}
