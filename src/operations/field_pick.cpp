#include "operations/field_pick.h"

#include "core/card_record.h"
#include "menus/pick_list.h"
#include "operations/field_search.h"
#include "screen/fw.h"
#include "screen/screenio.h"

namespace {

// Draws the list, with "All fields" first when asked, and picks a line of it.
int PickLine(int x, int y, int frameStyle, int barWidth, const std::string& question, int questionRow,
             int questionColumn, bool allFields, HelpPlace place) {
  const int first = allFields ? 1 : 0;  // the lines above the labels
  const int lines = CardFieldCount + first;
  FramedWindow(x, y, x + 20, y + lines + 1, frameStyle);
  FullScreenWindow();
  if (allFields) FWWrite("All fields", y + 1, x + 1, TextColour);
  for (int f = 1; f <= CardFieldCount; ++f) FWWrite(FieldOf(f).Label, y + first + f, x + 1, TextColour);
  FWWrite(question, questionRow, questionColumn, AccentColour);
  const int line = Pick_From_List(x, y, barWidth, lines, 1, place);
  return line >= 1 && line <= lines ? line : 0;
}

}  // namespace

int Pick_Card_Field(int x, int y, int frameStyle, int barWidth, const std::string& question, int questionRow,
                    int questionColumn, HelpPlace place) {
  return PickLine(x, y, frameStyle, barWidth, question, questionRow, questionColumn, false, place);
}

int Pick_Search_Field(int x, int y, int frameStyle, int barWidth, const std::string& question, int questionRow,
                      int questionColumn) {
  const int line =
      PickLine(x, y, frameStyle, barWidth, question, questionRow, questionColumn, true, HelpPlace::FieldList);
  return line == 0 ? NoFieldPicked : (line == 1 ? AllFields : line - 1);
}
