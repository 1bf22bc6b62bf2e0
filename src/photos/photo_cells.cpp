#include "photos/photo_cells.h"

#include <chafa.h>

#include <algorithm>
#include <cmath>

#include "platform/cp437.h"

namespace {

// A cell is about twice as tall as it is wide.
constexpr double CellWidthToHeight = 0.5;

// The characters of the art: the blank, the full and half blocks and the
// three shades, all of code page 437.
constexpr gunichar ArtCharacters[] = {0x0020, 0x2588, 0x2580, 0x2584, 0x258C, 0x2590, 0x2591, 0x2592, 0x2593};

// The terminal's colour numbers (red 1, green 2, blue 4) as the screen's
// attribute numbers them (blue 1, green 2, red 4); the bright half alike.
uint8_t ScreenColourOf(int terminalColour) {
  const int c = std::clamp(terminalColour, 0, 15);
  return static_cast<uint8_t>((c & 8) | ((c & 1) << 2) | (c & 2) | ((c & 4) >> 2));
}

}  // namespace

void PictureCellSize(int width, int height, int maxColumns, int maxRows, int& columns, int& rows) {
  if (width <= 0 || height <= 0) {
    columns = rows = 0;
    return;
  }
  // In cells, the picture is width wide and height * CellWidthToHeight tall.
  const double aspect = static_cast<double>(width) / (height * CellWidthToHeight);
  columns = maxColumns;
  rows = static_cast<int>(std::lround(maxColumns / aspect));
  if (rows > maxRows) {
    rows = maxRows;
    columns = static_cast<int>(std::lround(maxRows * aspect));
  }
  columns = std::clamp(columns, 1, maxColumns);
  rows = std::clamp(rows, 1, maxRows);
}

std::vector<platform::Cell> PictureCells(const PhotoPixels& pixels, int columns, int rows, bool monochrome) {
  std::vector<platform::Cell> cells(static_cast<size_t>(std::max(columns, 0)) * std::max(rows, 0));
  if (cells.empty() || pixels.width <= 0 || pixels.height <= 0) return cells;

  ChafaSymbolMap* symbols = chafa_symbol_map_new();
  for (gunichar c : ArtCharacters) chafa_symbol_map_add_by_range(symbols, c, c);
  ChafaCanvasConfig* config = chafa_canvas_config_new();
  chafa_canvas_config_set_geometry(config, columns, rows);
  chafa_canvas_config_set_canvas_mode(config, monochrome ? CHAFA_CANVAS_MODE_FGBG : CHAFA_CANVAS_MODE_INDEXED_16_8);
  chafa_canvas_config_set_symbol_map(config, symbols);
  ChafaCanvas* canvas = chafa_canvas_new(config);
  chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, pixels.rgba.data(), pixels.width, pixels.height,
                               pixels.width * 4);
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < columns; ++x) {
      platform::Cell& cell = cells[static_cast<size_t>(y) * columns + x];
      const auto code = platform::UnicodeToCp437(chafa_canvas_get_char_at(canvas, x, y));
      cell.ch = code ? *code : ' ';
      if (monochrome) {
        cell.attr = 7;
        continue;
      }
      gint fg = 0, bg = 0;
      chafa_canvas_get_raw_colors_at(canvas, x, y, &fg, &bg);
      // A cell of one colour has no background of its own.
      const uint8_t fore = ScreenColourOf(fg < 0 ? 0 : fg);
      const uint8_t back = bg < 0 ? static_cast<uint8_t>(fore & 7) : static_cast<uint8_t>(ScreenColourOf(bg) & 7);
      cell.attr = static_cast<uint8_t>(back << 4 | fore);
    }
  }
  chafa_canvas_unref(canvas);
  chafa_canvas_config_unref(config);
  chafa_symbol_map_unref(symbols);
  return cells;
}
