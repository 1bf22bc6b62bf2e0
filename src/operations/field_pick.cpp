#include "operations/field_pick.h"

#include "core/card_record.h"
#include "menus/pick_list.h"
#include "screen/fw.h"
#include "screen/screenio.h"

int Pick_Card_Field(int x, int y, int frameStyle, int barWidth, const std::string& question, int questionRow,
                    int questionColumn, HelpPlace place) {
  FramedWindow(x, y, x + 20, y + CardFieldCount + 1, frameStyle);
  FullScreenWindow();
  for (int f = 1; f <= CardFieldCount; ++f) FWWrite(FieldLabel[f], y + f, x + 1, TextColour);
  FWWrite(question, questionRow, questionColumn, AccentColour);
  const int field = Pick_From_List(x, y, barWidth, CardFieldCount, 1, place);
  return field >= 1 && field <= CardFieldCount ? field : 0;
}
