// The field lists of the commands: the eleven field labels in a frame under a
// question, one of them picked with the pick list; for the searches, "All
// fields" above them.
#pragma once
#include <string>

#include "screen/help_texts.h"

// The frame's top-left corner is (x, y), in FramedWindow style frameStyle; the
// labels stand on its rows y + 1 to y + 11 from column x + 1, the highlight
// barWidth cells wide. The question is written at (questionColumn, questionRow)
// in AccentColour. Gives the field number, 1 to 11, or 0 when the list is
// left with Esc. The caller saves and restores what the frame covers. F1
// shows the keys of the place.
int Pick_Card_Field(int x, int y, int frameStyle, int barWidth, const std::string& question, int questionRow,
                    int questionColumn, HelpPlace place = HelpPlace::FieldList);

// What the searches' list gives when it is left with Esc.
constexpr int NoFieldPicked = -1;

// The list of the searches, placed as Pick_Card_Field's: "All fields" on the
// frame's row y + 1, first and highlighted, and the labels on the rows y + 2
// to y + 12. Gives AllFields (field_search.h), a field number 1 to 11, or
// NoFieldPicked.
int Pick_Search_Field(int x, int y, int frameStyle, int barWidth, const std::string& question, int questionRow,
                      int questionColumn);
