// The field list of the searches: the eleven field labels in a frame under a
// question, one of them picked with the pick list.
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
