// A picture as character art in the text screen's own cells (libchafa): the
// block and shade characters of code page 437 in the screen's sixteen
// foreground and eight background colours, or in shades of grey on a
// monochrome screen. A cell is about twice as tall as it is wide.
#pragma once
#include <vector>

#include "photos/photo_picture.h"
#include "platform/text_screen.h"

// The size in cells of a picture of width x height pixels drawn as large as
// fits maxColumns x maxRows cells, its aspect kept.
void PictureCellSize(int width, int height, int maxColumns, int maxRows, int& columns, int& rows);

// The cells of the picture drawn in columns x rows cells, row by row.
std::vector<platform::Cell> PictureCells(const PhotoPixels& pixels, int columns, int rows, bool monochrome);
