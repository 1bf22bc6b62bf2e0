// The browser window: its place on the screen, the frame, header and path
// line, and the page of entries with one highlighted, in the detail view (one
// entry a row) or the name view (several names a row), zoomed or not.
#pragma once
#include <string>

// The key labels of the header and the help window.
namespace keylabel {
inline const std::string F1 = "F1", Space = "Space", AltZ = "Alt-Z", AltB = "Alt-B", AltC = "Alt-C", AltO = "Alt-O",
                         AltS = "Alt-S", AltN = "Alt-N", AltE = "Alt-E", AltT = "Alt-T", AltD = "Alt-D";
}

// WinLeft, WinRight, ListRows, WinTop, WinSeparator and WinBottom from the
// settings and the view.
void ComputeGeometry();
void DrawWindow();
void ShowHeader();
void ShowPath();

// Page placement of entry i.
int EntryColumn(int i);
int EntryRow(int i);
void DrawEntry(int i, bool highlighted);
void RedrawPage();
void SetLastShown();
void SetFirstFromLast();
void ScrollDown();
void ScrollUp();
void FirstPage();
void LastPage();
// Moves the highlight from entry `from` to Current on the same page.
void MoveHighlight(int from);

void ToggleView();
void ToggleZoom();
// Puts the screen saved at the picker's start back on the screen.
void PutBackSavedScreen();
