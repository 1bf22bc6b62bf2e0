// The window of the sort fields. Its frame runs from (Left, Top) to
// (Right, Bottom); line k of 1..11 is field k on row Top + k, with its place
// in the order (1 is sorted on first) in the two columns before its label;
// a rule, then line 12, "Sort", and a line of hints under it.
#include "operations/sort_order_choice.h"

#include <algorithm>
#include <vector>

#include "core/card_record.h"
#include "operations/sort_order_keeping.h"
#include "operations/sort_specification.h"
#include "screen/frames.h"
#include "screen/fw.h"
#include "screen/key_codes.h"
#include "screen/key_help.h"
#include "screen/screen_services.h"
#include "screen/screenio.h"
#include "screen/text_utils.h"

namespace {

constexpr int Left = 19, Right = 61, Top = 4;
constexpr int SortLine = CardFieldCount + 1;
constexpr int RuleRow = Top + CardFieldCount + 1, SortRow = RuleRow + 1, HintRow = SortRow + 1, Bottom = HintRow + 1;
constexpr int NumberColumn = Left + 2, LabelColumn = Left + 5, KeyColumn = Right - 4;
constexpr uint8_t HighlightAttribute = 112;

// The fields taken so far, the first to sort on first.
struct Choice {
  std::vector<int> taken;
  int line = 1;

  // The place of field f in the order, 0 when it is not taken.
  int PlaceOf(int f) const {
    const auto at = std::find(taken.begin(), taken.end(), f);
    return at == taken.end() ? 0 : static_cast<int>(at - taken.begin()) + 1;
  }
};

int RowOfLine(int line) { return line == SortLine ? SortRow : Top + line; }

void DrawLine(const Choice& c, int line, bool highlighted) {
  const int row = RowOfLine(line);
  const uint8_t plain = highlighted ? HighlightAttribute : TextColour;
  FWWrite(std::string(static_cast<size_t>(Right - Left - 1), ' '), row, Left + 1, plain);
  if (line == SortLine) {
    FWWrite(c.taken.empty() ? "Sort in the usual order" : "Sort by these, the others after", row, LabelColumn, plain);
    FWWrite("F10", row, KeyColumn, highlighted ? plain : AccentColour);
    return;
  }
  if (const int place = c.PlaceOf(line); place != 0)
    FWWrite(AlignRight(std::to_string(place), 2, ' '), row, NumberColumn, highlighted ? plain : AccentColour);
  FWWrite(FieldOf(line).Label, row, LabelColumn, plain);
}

void DrawWindow(const Choice& c) {
  FramedWindow(Left, Top, Right, Bottom, 2);
  FullScreenWindow();
  const std::string title = " Sort by which fields? ";
  FWWrite(title, Top, Left + (Right - Left + 1 - static_cast<int>(title.size())) / 2, AccentColour);
  const FrameSet rule = LineFrame(3);
  FWWrite(std::string(1, static_cast<char>(rule.teeRight)) +
              std::string(static_cast<size_t>(Right - Left - 1), static_cast<char>(rule.top)) +
              std::string(1, static_cast<char>(rule.teeLeft)),
          RuleRow, Left, FrameAttribute);
  FWWrite("Enter: take or drop a field   F1: help", HintRow, Left + 2, FrameAttribute);
  for (int line = 1; line <= SortLine; ++line) DrawLine(c, line, line == c.line);
}

// Takes field f as the next to sort on, or takes it out when it is taken.
void TakeOrDrop(Choice& c, int f) {
  const auto at = std::find(c.taken.begin(), c.taken.end(), f);
  if (at == c.taken.end())
    c.taken.push_back(f);
  else
    c.taken.erase(at);
}

// The next field after the highlighted line whose label starts with the
// letter, in either case, round from the last field to the first; 0 for none.
int NextFieldOfLetter(const Choice& c, int key) {
  const unsigned char letter = UpperCaseChar(static_cast<unsigned char>(key));
  for (int step = 1; step <= CardFieldCount; ++step) {
    const int f = (c.line - 1 + step) % CardFieldCount + 1;
    if (UpperCaseChar(static_cast<unsigned char>(FieldOf(f).Label[0])) == letter) return f;
  }
  return 0;
}

}  // namespace

bool Choose_Sort_Fields(uint8_t order[11], int& taken) {
  static const HelpPage help = SortFieldsHelpPage();
  const KeyHelpFor keys(help);
  Choice c;
  DrawWindow(c);
  CursorHidden();
  for (;;) {
    const int key = ReadKeyCode();
    const int from = c.line;
    if (keycode::IsCancelKey(key)) return false;
    if (key == keycode::F10 || ((key == keycode::Enter || key == keycode::LeftButton) && c.line == SortLine)) break;
    if (key == keycode::Enter || key == keycode::LeftButton) {
      TakeOrDrop(c, c.line);
      // The numbers after the field taken out move up, and the Sort line says
      // what it will do.
      for (int line = 1; line <= SortLine; ++line) DrawLine(c, line, line == c.line);
      continue;
    }
    if (key == keycode::Backspace && !c.taken.empty()) {
      c.taken.pop_back();
      for (int line = 1; line <= SortLine; ++line) DrawLine(c, line, line == c.line);
      continue;
    }
    if (key == keycode::Up || key == keycode::MouseUp)
      c.line = c.line == 1 ? SortLine : c.line - 1;
    else if (key == keycode::Down || key == keycode::MouseDown)
      c.line = c.line == SortLine ? 1 : c.line + 1;
    else if (key == keycode::Home || key == keycode::PgUp || key == keycode::CtrlHome)
      c.line = 1;
    else if (key == keycode::End || key == keycode::PgDn || key == keycode::CtrlEnd)
      c.line = SortLine;
    else if (const int f = keycode::IsCharacter(key) ? NextFieldOfLetter(c, key) : 0; f != 0)
      c.line = f;
    if (c.line != from) {
      DrawLine(c, from, false);
      DrawLine(c, c.line, true);
    }
  }
  taken = static_cast<int>(c.taken.size());
  int k = 0;
  for (int f : c.taken) order[k++] = static_cast<uint8_t>(f);
  for (int f = 1; f <= CardFieldCount; ++f)
    if (c.PlaceOf(f) == 0) order[k++] = static_cast<uint8_t>(f);
  return true;
}

bool Choose_Sort_Order(uint8_t order[11], std::string& note) {
  SaveScreenSlot(2);
  int taken = 0;
  std::string keptAs;
  const bool chosen = Choose_Sort_Fields(order, taken) && Offer_To_Keep_Sort_Order(order, keptAs);
  RestoreScreenSlot(2);
  if (!chosen) return false;
  note = taken == 0 ? " in the usual order" : " in the order " + SortOrderText(order, taken);
  if (!keptAs.empty()) note += " (saved as " + keptAs + ")";
  return true;
}

HelpPage SortFieldsHelpPage() {
  return {"Keys of the sort fields",
          {{
              {"Up, Down", "move the highlight"},
              {"Home, End", "the first field, or the Sort line"},
              {"letter", "the next field whose label starts with it"},
              {"Enter", "take the field as the next to sort on (its"},
              {"", "place shows beside it); on a field taken, take"},
              {"", "it out again; on the Sort line, sort"},
              {"Backspace", "take out the field taken last"},
              {"F10", "sort: the fields taken first, then the others"},
              {"", "in their usual order"},
              {"Esc", "give up: nothing is sorted"},
              {"F1", "this help"},
          }},
          "Date, then Title: d d d Enter t Enter F10. Y then keeps it as NAME.QXS."};
}
