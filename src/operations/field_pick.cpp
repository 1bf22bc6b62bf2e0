#include "operations/field_pick.h"

#include "core/card_record.h"
#include "menus/pick_list.h"
#include "operations/field_search.h"
#include "screen/fw.h"
#include "screen/screenio.h"

int Pick_Card_Field(int x, int y, int frameStyle, int barWidth, const std::string& question, int questionRow,
                    int questionColumn) {
  constexpr int Lines = CardFieldCount + 1;
  FramedWindow(x, y, x + 20, y + Lines + 1, frameStyle);
  FullScreenWindow();
  FWWrite("All fields", y + 1, x + 1, TextColour);
  for (int f = 1; f <= CardFieldCount; ++f) FWWrite(FieldLabel[f], y + 1 + f, x + 1, TextColour);
  FWWrite(question, questionRow, questionColumn, AccentColour);
  const int line = Pick_From_List(x, y, barWidth, Lines, 1, HelpPlace::FieldList);
  if (line == 1) return AllFields;
  return line >= 2 && line <= Lines ? line - 1 : NoFieldPicked;
}
