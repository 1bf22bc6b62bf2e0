// The field list of the searches: "All fields" and the eleven field labels
// in a frame under a question, one of them picked with the pick list.
#pragma once
#include <string>

// What the list gives when it is left with Esc.
constexpr int NoFieldPicked = -1;

// The frame's top-left corner is (x, y), in FramedWindow style frameStyle;
// "All fields" stands on its row y + 1 and the labels on the rows y + 2 to
// y + 12, from column x + 1, the highlight barWidth cells wide and first on
// "All fields". The question is written at (questionColumn, questionRow) in
// AccentColour. Gives AllFields (field_search.h), a field number 1 to 11, or
// NoFieldPicked. The caller saves and restores what the frame covers.
int Pick_Card_Field(int x, int y, int frameStyle, int barWidth, const std::string& question, int questionRow,
                    int questionColumn);
