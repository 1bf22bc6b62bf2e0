// The pull-down menu: a framed bar of main picks at (Column, Row) and, under
// the current main pick, a framed drop-down of its sub picks whose top line is
// the bar's bottom line. The whole screen is saved on entry; closing a
// drop-down puts back only the rows below the bar (and the part of the bar's
// bottom row it reached past the bar) from that copy.
#include "menus/pull_down_menu.h"

#include <algorithm>

#include "screen/frames.h"
#include "screen/screen_copy.h"
#include "screen/screen_services.h"

MenuSettingsRecord MenuSettings;

namespace {

void NoKeyHook(int&, uint8_t, uint8_t) {}

// Frame styles other than single and double lines are drawn as blanks.
int DrawnStyle(int style) { return style == 1 || style == 2 ? style : 0; }

// Position (from 1) of the first capital letter of a text; 0 when it has none.
int HotLetterPos(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] >= 'A' && text[i] <= 'Z') return static_cast<int>(i) + 1;
  return 0;
}

// The state of one call of Run_Menu.
struct MenuRun {
  ParsedMenu menu;
  ScreenCopy saved;
  uint8_t& mainPick;
  uint8_t& subPick;
  bool pulledDown = false;
  bool done = false;
  bool dropDrawn = false;
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;

  const MenuSettingsRecord& s = MenuSettings;
  int X() const { return s.Column; }
  int Y() const { return s.Row; }
  int F() const { return s.FrameStyle != 0 ? 1 : 0; }
  int W() const { return menu.BarWidth; }
  MainEntry& Current() { return menu.Main[mainPick]; }
  uint8_t Attr(int fore, int back) const { return ColourAttribute(fore, back); }

  void PutJunction(int x, int y, uint8_t ch) const {
    WriteWithAttribute(x, y, Attr(s.FrameFg, s.TextBg), std::string(1, static_cast<char>(ch)));
  }

  // Column of main pick a on the bar.
  int MainColumn(int a) const {
    int x = X() + s.Gap + 1;
    for (int k = 1; k < a; ++k) x += static_cast<int>(menu.Main[k].Text.size()) + s.Gap;
    return x;
  }

  void DrawMain(int a, bool highlighted) {
    const std::string& text = menu.Main[a].Text;
    const int x = MainColumn(a), y = Y() + F();
    if (highlighted) {
      WriteWithAttribute(x, y, Attr(s.HiFg, s.BarHiBg), text);
    } else {
      WriteWithAttribute(x, y, Attr(s.TextFg, s.TextBg), text);
      if (const int hot = HotLetterPos(text))
        WriteWithAttribute(x + hot - 1, y, Attr(s.HotFg, s.TextBg), text.substr(hot - 1, 1));
    }
    SetCursorAt(x, y);
  }

  // Bar width, with the check that the bar fits the screen.
  void MeasureBar() {
    int width = s.Gap + 1;
    for (int k = 1; k <= menu.MainCount; ++k) width += static_cast<int>(menu.Main[k].Text.size()) + s.Gap;
    if (X() + width > 80) Menu_Error(7);
    menu.BarWidth = static_cast<uint8_t>(width);
  }

  void DrawBar() {
    if (F())
      DrawFilledFrame(X(), Y(), X() + W(), Y() + 2, s.FrameFg, s.TextBg, DrawnStyle(s.FrameStyle));
    else
      BlankArea(X(), Y(), X() + W(), Y(), s.FrameFg, s.TextBg);
    for (int a = 1; a <= menu.MainCount; ++a) DrawMain(a, false);
    DrawMain(mainPick, true);
  }

  void DrawSub(int k, bool highlighted) {
    const std::string& text = Current().Sub[k];
    const int row = y1 + k;
    if (highlighted) {
      const std::string line = static_cast<char>(s.MarkLeft) + text + static_cast<char>(s.MarkRight);
      WriteWithAttribute(x1 + 1, row, Attr(s.HiFg, s.SubHiBg), line);
    } else {
      WriteWithAttribute(x1 + 1, row, Attr(s.TextFg, s.TextBg), " " + text + " ");
      if (const int hot = HotLetterPos(text))
        WriteWithAttribute(x1 + 1 + hot, row, Attr(s.HotFg, s.TextBg), text.substr(hot - 1, 1));
    }
    SetCursorAt(x1 + 1, row);
  }

  void PullDown() {
    MainEntry& entry = Current();
    if (entry.SubCount == 0) {
      subPick = 0;
      return;
    }
    const int width = entry.SubWidth;
    x1 = mainPick == 1 ? X() + 1 : MainColumn(mainPick) - 3;
    x2 = x1 + width + 3;
    if (x2 > 80) {
      x2 = 80;
      x1 = 80 - width - 3;
    }
    y1 = Y() + 1 + F();
    y2 = y1 + 1 + entry.SubCount;
    DrawFilledFrame(x1, y1, x2, y2, s.FrameFg, s.TextBg, DrawnStyle(s.FrameStyle));
    dropDrawn = true;

    // The drop-down's top line is the bar's bottom line: where their sides meet it.
    const FrameSet f = LineFrame(DrawnStyle(s.FrameStyle));
    const int barRight = X() + W();
    PutJunction(x1, y1, f.teeDown);
    if (x2 < barRight) {
      PutJunction(x2, y1, f.teeDown);
    } else if (x2 == barRight) {
      PutJunction(x2, y1, f.teeLeft);
    } else {
      PutJunction(x2, Y() + 2, f.topRight);
      PutJunction(barRight, y1, f.teeUp);
    }
    for (int k = 1; k <= entry.SubCount; ++k) DrawSub(k, false);
    subPick = entry.LastSub;
    if (subPick < 1 || subPick > entry.SubCount) subPick = 1;
    DrawSub(subPick, true);
  }

  void CloseDropDown() {
    const FrameSet f = LineFrame(DrawnStyle(s.FrameStyle));
    const int barRight = X() + W();
    if (dropDrawn) {
      PutJunction(x1, Y() + 2, f.bottom);
      PutJunction(x2, Y() + 2, f.bottom);
    }
    // A drop-down moved left of the bar's column is put back from its own column.
    const int left = dropDrawn ? std::min(X(), x1) : X();
    for (int y = Y() + 1 + 2 * F(); y <= ScreenLines; ++y) saved.PutBackCells(left, y, 81 - left);
    if (F() && dropDrawn && x2 >= barRight) {
      saved.PutBackCells(barRight + 1, Y() + 2, 80 - barRight);
      PutJunction(barRight, Y() + 2, f.bottomRight);
    }
    dropDrawn = false;
    Current().LastSub = subPick;
  }

  // Moves the current main pick to a, carrying an open drop-down along.
  void MoveMain(int a) {
    DrawMain(mainPick, false);
    if (pulledDown) CloseDropDown();
    mainPick = static_cast<uint8_t>(a);
    DrawMain(mainPick, true);
    if (pulledDown) PullDown();
  }

  void MoveSub(int k) {
    DrawSub(subPick, false);
    subPick = static_cast<uint8_t>(k);
    DrawSub(subPick, true);
  }

  void Choose() { done = true; }

  void Leave() {
    mainPick = 0;
    done = true;
  }

  // The first pick, from 1 to count, whose hot letter is key; 0 for none.
  static int MatchLetter(int key, int count, auto textOf) {
    for (int k = 1; k <= count; ++k) {
      const std::string& text = textOf(k);
      const int hot = HotLetterPos(text);
      if (hot && text[hot - 1] == key) return k;
    }
    return 0;
  }

  void HandleKey(int key) {
    const int n = menu.MainCount;
    const int m = Current().SubCount;
    if (key >= 'A' && key <= 'Z') {
      if (!pulledDown) {
        const int a = MatchLetter(key, n, [&](int k) -> const std::string& { return menu.Main[k].Text; });
        if (a) {
          MoveMain(a);
          pulledDown = true;
          PullDown();
        }
      } else {
        const int k = MatchLetter(key, m, [&](int i) -> const std::string& { return Current().Sub[i]; });
        if (k) {
          MoveSub(k);
          Choose();
        }
      }
      return;
    }
    switch (key) {
      case keycode::Enter:
      case keycode::LeftButton:
        if (pulledDown || m == 0) {
          if (m == 0) subPick = 0;
          Choose();
        } else {
          pulledDown = true;
          PullDown();
        }
        break;
      case keycode::Esc:
      case keycode::RightButton:
        if (pulledDown && !s.EscLeavesAll) {
          CloseDropDown();
          pulledDown = false;
          DrawBar();
        } else if (s.AllowEsc) {
          Leave();
        }
        break;
      case keycode::Right: MoveMain(mainPick == n ? 1 : mainPick + 1); break;
      case keycode::Left: MoveMain(mainPick == 1 ? n : mainPick - 1); break;
      case keycode::MouseRight:
        if (mainPick < n) MoveMain(mainPick + 1);
        break;
      case keycode::MouseLeft:
        if (mainPick > 1) MoveMain(mainPick - 1);
        break;
      case keycode::Down:
      case keycode::MouseDown:
        if (m == 0) break;
        if (!pulledDown) {
          pulledDown = true;
          PullDown();
        } else if (subPick < m) {
          MoveSub(subPick + 1);
        } else if (key == keycode::Down) {
          MoveSub(1);
        }
        break;
      case keycode::Up:
      case keycode::MouseUp:
        if (!pulledDown || m == 0) break;
        if (subPick > 1)
          MoveSub(subPick - 1);
        else if (key == keycode::Up)
          MoveSub(m);
        break;
      case keycode::Home:
        if (pulledDown && m > 0)
          MoveSub(1);
        else
          MoveMain(1);
        break;
      case keycode::End:
        if (pulledDown && m > 0)
          MoveSub(m);
        else
          MoveMain(n);
        break;
      default: break;
    }
  }
};

}  // namespace

void MenuStartUp() {
  MenuSettings = MenuSettingsRecord{};
  MenuSettings.KeyHook = NoKeyHook;
  if (VideoSegment == 0xB000) {
    MenuSettings.TextFg = 7;
    MenuSettings.TextBg = 0;
    MenuSettings.HotFg = 15;
    MenuSettings.BarHiBg = 7;
    MenuSettings.HiFg = 0;
    MenuSettings.SubHiBg = 7;
    MenuSettings.FrameFg = 7;
  }
}

void Run_Menu(const MenuDefinitionLines& definition, uint8_t& mainPick, uint8_t& subPick) {
  MenuRun run{.mainPick = mainPick, .subPick = subPick};
  Parse_Menu(definition, run.menu);

  if (!run.saved.TakeWholeScreen()) Menu_Error(8);

  if (mainPick == 0 || mainPick > run.menu.MainCount) mainPick = 1;
  run.MeasureBar();
  run.DrawBar();

  for (int a = 1; a <= run.menu.MainCount; ++a) run.menu.Main[a].LastSub = 1;
  run.Current().LastSub = subPick;
  if (subPick != 0) {
    run.pulledDown = true;
    run.PullDown();
  }

  while (!run.done) {
    int key = ReadKeyCode();
    if (MenuSettings.KeyHook) MenuSettings.KeyHook(key, mainPick, run.pulledDown ? subPick : 0);
    if (key >= 'a' && key <= 'z') key -= 32;
    run.HandleKey(key);
  }

  if (MenuSettings.RestoreScreen) {
    // The cursor's place comes back, not its shape.
    run.saved.PutBackCells();
    SetCursorAt(run.saved.Cursor().x, run.saved.Cursor().y);
  }
}
