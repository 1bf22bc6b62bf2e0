#include "browser/browser_window.h"

#include <algorithm>

#include "browser/file_list.h"
#include "browser/picker_state.h"
#include "screen/frames.h"
#include "screen/screen_services.h"

namespace {

// ComputeGeometry marks a window without a header by putting WinSeparator on WinTop; there is no
// separate flag.
bool HasHeaderArea() { return Picker.WinSeparator != Picker.WinTop; }

// Entries of a full page.
int PageSize() { return Picker.ListColumns * Picker.ListRows; }

// Name-view columns that fit on the screen.
int NameColumnsShown() { return std::clamp(PickerSettings.NameColumns, 1, 5); }

}  // namespace

void ComputeGeometry() {
  const PickerSettingsRecord& s = PickerSettings;
  const int lines = PickerScreenLines();
  // w runs from the left edge to the right edge, so the inside is w - 1 columns: 53 for the
  // 51-character detail line with a blank on each side, or 14 for each name of 12 characters with
  // its two blanks.
  const int w = Picker.Detailed ? 54 : NameColumnsShown() * 14 + 1;
  if (s.WindowColumn == 0 || s.WindowColumn > 80)
    Picker.WinLeft = (80 - w) / 2;
  else
    Picker.WinLeft = std::min(s.WindowColumn, 80 - w);
  Picker.WinRight = Picker.WinLeft + w;
  Picker.ListRows = s.PageRows >= 1 && s.PageRows <= 23 ? s.PageRows : 8;
  Picker.WinTop = s.WindowRow >= 1 && s.WindowRow <= lines - 2 ? s.WindowRow : 5;
  // The header takes four rows above the list. On 25 lines it is dropped from WinTop 19 on, since
  // 19 + 4 is not below 23.
  const bool header = s.ShowHeaderArea && Picker.WinTop + 4 < lines - 2;
  Picker.WinSeparator = header ? Picker.WinTop + 4 : Picker.WinTop;
  // A page taller than the screen would push the window's top off it.
  Picker.ListRows = std::min(Picker.ListRows, lines - 2 - (header ? 4 : 0));
  Picker.WinBottom = Picker.WinSeparator + Picker.ListRows + 1;
  if (Picker.WinBottom > lines) {
    // A window that runs off the bottom moves up and keeps its page size. On 25 lines, WinTop 15
    // with a header and 8 rows gives a bottom of 28; the bottom becomes 25, the separator 16 and
    // the top 12.
    Picker.WinBottom = lines;
    Picker.WinSeparator = Picker.WinBottom - Picker.ListRows - 1;
    Picker.WinTop = header ? Picker.WinSeparator - 4 : Picker.WinSeparator;
  }
}

void DrawWindow() {
  const PickerSettingsRecord& s = PickerSettings;
  const int l = Picker.WinLeft, r = Picker.WinRight, t = Picker.WinTop, b = Picker.WinBottom;
  if (!HasHeaderArea()) {
    BlankArea(l, t, r, b, s.ListFore, s.ListBack);
  } else {
    BlankArea(l, t, r, Picker.WinSeparator - 1, s.FrameFore, s.FrameBack);
    BlankArea(l, Picker.WinSeparator, r, b, s.ListFore, s.ListBack);
  }
  // Box styles 5 to 9 are the frame styles 0 to 4 with a shadow.
  const bool shadowed = s.BoxStyle >= 5 && s.BoxStyle <= 9;
  const int style = shadowed ? s.BoxStyle - 5 : s.BoxStyle;
  DrawFrame(l, t, r, b, s.FrameFore, s.FrameBack, style);
  // The shadow needs one more column and one more row, so a window that touches the right or
  // bottom edge of the screen goes without it.
  if (shadowed && r < 80 && b < PickerScreenLines()) {
    const std::string shadow(1, static_cast<char>(219));
    for (int y = t + 1; y <= b + 1; ++y) WriteWithAttribute(r + 1, y, ShadowAttribute, shadow);
    WriteWithAttribute(l + 1, b + 1, ShadowAttribute, RepeatChar(r - l, static_cast<char>(219)));
  }
  if (HasHeaderArea()) {
    DrawRule(l + 1, r - 1, Picker.WinSeparator, s.FrameFore, s.FrameBack, s.BoxStyle);
    const FrameSet f = LineFrame(style);
    // The rule covers only the columns between the sides. The tees replace two characters of the
    // frame, so they have to be written after DrawFrame.
    WriteWithAttribute(l, Picker.WinSeparator, FrameAttr(), std::string(1, static_cast<char>(f.teeRight)));
    WriteWithAttribute(r, Picker.WinSeparator, FrameAttr(), std::string(1, static_cast<char>(f.teeLeft)));
  }
}

void ShowPath() {
  std::string text = DisplayName(Picker.Dir + Picker.FileMask);
  const int w = Picker.WinRight - Picker.WinLeft;
  // A long path loses its start, not its end. In the detail view with a header w is 54, so a text
  // of more than 52 characters becomes character 17 and its last 50.
  const int keep = HasHeaderArea() ? w - 4 : w - 3;
  if (static_cast<int>(text.size()) > w - 2 && keep > 0)
    text = std::string(1, static_cast<char>(17)).append(text.substr(text.size() - keep));
  const int row = HasHeaderArea() ? Picker.WinTop + 2 : Picker.WinTop;
  WriteWithAttribute(Picker.WinLeft + 2, row, FrameAttr(), text);
}

void ShowHeader() {
  const PickerSettingsRecord& s = PickerSettings;
  if (!HasHeaderArea()) {
    ShowPath();
    return;
  }
  const int l = Picker.WinLeft, r = Picker.WinRight, t = Picker.WinTop;
  const std::string enter = {static_cast<char>(17), static_cast<char>(217)};
  const std::string files = std::to_string(Picker.List.Count - Picker.List.ChoiceCount - Picker.List.DirCount);
  BlankArea(l + 1, t + 1, r - 1, t + 3, s.FrameFore, s.FrameBack);
  if (!Picker.Detailed && Picker.ListColumns < 3) {
    ShowPath();
    WriteWithAttribute(l + 2, t + 1, KeyAttr(), enter);
    WriteWithAttribute(l + 5, t + 1, FrameAttr(), "Select");
    WriteWithAttribute(l + 2, t + 3, FrameAttr(), "Files: ");
    WriteWithAttribute(l + 9, t + 3, FrameAttr(), files);
    return;
  }
  WriteWithAttribute(l + 2, t + 3, FrameAttr(), "Matching files: ");
  WriteWithAttribute(l + 18, t + 3, FrameAttr(), files);
  const std::string total = "Total bytes: " + std::to_string(Picker.List.TotalBytes);
  WriteWithAttribute(r - 1 - static_cast<int>(total.size()), t + 3, FrameAttr(), total);
  if (s.AllowHelp) {
    WriteWithAttribute(l + 2, t + 1, KeyAttr(), keylabel::F1);
    WriteWithAttribute(l + 3 + static_cast<int>(keylabel::F1.size()), t + 1, FrameAttr(), "Help");
  }
  const int x = l - 1 + (r - l) / 2 - (static_cast<int>(keylabel::Space.size()) + 7) / 2;
  WriteWithAttribute(x, t + 1, KeyAttr(), enter);
  WriteWithAttribute(x + 3, t + 1, FrameAttr(), "Select");
  if (s.AllowViewToggle) {
    const int sx = r - 8 - static_cast<int>(keylabel::Space.size());
    WriteWithAttribute(sx, t + 1, KeyAttr(), keylabel::Space);
    WriteWithAttribute(sx + static_cast<int>(keylabel::Space.size()) + 1, t + 1, FrameAttr(), "Toggle");
  }
  ShowPath();
}

// With five columns and FirstShown 1, entry 7 is 6 places on: 6 / 5 puts it in the second list row
// and 6 % 5 in the second column, 15 to the right of WinLeft.
int EntryRow(int i) { return Picker.WinSeparator + 1 + (i - Picker.FirstShown) / Picker.ListColumns; }

int EntryColumn(int i) { return Picker.WinLeft + 1 + ((i - Picker.FirstShown) % Picker.ListColumns) * 14; }

void DrawEntry(int i, bool highlighted) {
  if (i < Picker.FirstShown || i > Picker.LastShown || i < 1 || i > Picker.List.Count) return;
  const PickerSettingsRecord& s = PickerSettings;
  const FileEntry& e = EntryAt(i);
  uint8_t attr;
  if (highlighted)
    attr = static_cast<uint8_t>(s.BarBack * 16 + s.BarFore);
  else if (e.Choice != 0)
    attr = static_cast<uint8_t>(s.ListBack * 16 + s.ChoiceFore);
  else
    attr = static_cast<uint8_t>(s.ListBack * 16 + ((e.Attr & fileattr::Directory) ? s.DirFore : s.ListFore));
  WriteWithAttribute(EntryColumn(i), EntryRow(i), attr,
                     std::string(" ").append(EntryLine(e, Picker.Detailed)).append(" "));
}

void SetLastShown() { Picker.LastShown = std::min(Picker.FirstShown + PageSize() - 1, Picker.List.Count); }

void SetFirstFromLast() {
  // With several columns, taking off last % cols keeps FirstShown one above a multiple of cols, so
  // entries stay in their columns. For last 42, five columns and 8 rows: 42 - 35 - 2 + 1 = 6.
  const int last = Picker.LastShown, cols = Picker.ListColumns;
  if (cols == 1)
    Picker.FirstShown = last - Picker.ListRows + 1;
  else
    Picker.FirstShown = last - cols * (Picker.ListRows - 1) - (last % cols) + 1;
  Picker.FirstShown = std::max(Picker.FirstShown, 1);
}

void RedrawPage() {
  const PickerSettingsRecord& s = PickerSettings;
  // The list's last row may be only partly filled, and names of the page shown before would remain
  // to the right of it.
  if (Picker.ListColumns > 1 && Picker.LastShown == Picker.List.Count)
    BlankArea(Picker.WinLeft + 1, Picker.WinBottom - 1, Picker.WinRight - 1, Picker.WinBottom - 1, s.ListFore,
              s.ListBack);
  for (int i = Picker.FirstShown; i <= Picker.LastShown; ++i)
    if (i != Picker.Current) DrawEntry(i, false);
  DrawEntry(Picker.Current, true);
}

// Moves the page by one row without a check for the end of the list. Current is left alone, and no
// highlight is drawn while it lies off the page.
void ScrollDown() {
  Picker.FirstShown += Picker.ListColumns;
  SetLastShown();
  RedrawPage();
}

void ScrollUp() {
  Picker.FirstShown = std::max(Picker.FirstShown - Picker.ListColumns, 1);
  SetLastShown();
  RedrawPage();
}

void FirstPage() {
  Picker.FirstShown = 1;
  SetLastShown();
  Picker.Current = 1;
  RedrawPage();
}

void LastPage() {
  Picker.FirstShown = std::max(Picker.List.Count - Picker.ListRows + 1, 1);
  Picker.LastShown = Picker.List.Count;
  Picker.Current = Picker.List.Count;
  RedrawPage();
}

void MoveHighlight(int from) {
  if (from != Picker.Current) DrawEntry(from, false);
  DrawEntry(Picker.Current, true);
}

void PutBackSavedScreen() { Picker.SavedScreen.PutBackCells(); }

void ToggleView() {
  if (!PickerSettings.AllowViewToggle) return;
  Picker.Detailed = !Picker.Detailed;
  Picker.ListColumns = Picker.Detailed ? 1 : NameColumnsShown();
  PutBackSavedScreen();
  ComputeGeometry();
  if (Picker.Zoomed) {
    Picker.WinBottom = PickerSettings.ZoomBottom;
    Picker.ListRows = Picker.WinBottom - Picker.WinSeparator - 1;
  }
  // The page that holds Current: whole pages from the start, the last one
  // ending at the last entry.
  const int p = PageSize(), count = Picker.List.Count;
  Picker.FirstShown = 1;
  while (true) {
    Picker.LastShown = Picker.FirstShown + p - 1;
    if (Picker.LastShown > count) {
      Picker.LastShown = count;
      if (count - (p - 1) > 0) Picker.FirstShown = count - (p - 1);
    }
    if ((Picker.FirstShown <= Picker.Current && Picker.Current <= Picker.LastShown) || Picker.LastShown >= count) break;
    Picker.FirstShown += p;
  }
  DrawWindow();
  ShowHeader();
  if (count > 0)
    RedrawPage();
  else
    WriteWithAttribute(Picker.WinLeft + 2, Picker.WinSeparator + 1, ListAttr(), "No files ... ");
}

void ToggleZoom() {
  if (!PickerSettings.AllowZoom) return;
  if (Picker.Zoomed) {
    PutBackSavedScreen();
    Picker.Zoomed = false;
    Picker.WinBottom = Picker.NormalBottom;
    Picker.ListRows = Picker.WinBottom - Picker.WinSeparator - 1;
    SetLastShown();
    // The smaller page may end before Current: with FirstShown 1 and 8 rows in the detail view,
    // Current 12 becomes 8. On an empty list LastShown is 0 and Current must not follow it.
    if (Picker.Current > Picker.LastShown && Picker.LastShown >= 1) Picker.Current = Picker.LastShown;
  } else if (Picker.WinBottom < PickerSettings.ZoomBottom && PickerSettings.ZoomBottom <= PickerScreenLines()) {
    PutBackSavedScreen();
    Picker.Zoomed = true;
    // FirstShown stays, so the page grows downwards: with the separator in row 9 and the bottom
    // moved from 18 to 25, ListRows goes from 8 to 15.
    Picker.WinBottom = PickerSettings.ZoomBottom;
    Picker.ListRows = Picker.WinBottom - Picker.WinSeparator - 1;
    SetLastShown();
  } else {
    return;
  }
  DrawWindow();
  ShowHeader();
  if (Picker.List.Count > 0) RedrawPage();
}
