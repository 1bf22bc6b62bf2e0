// The frame styles' characters and the frame writer.
#include "screen/frames.h"

#include "screen/screenio.h"

namespace {

// The row number is the style number, and each row follows the field order of FrameSet, with the
// four junctions last.
constexpr FrameSet LineFrames[] = {
    {32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32},
    {196, 196, 179, 179, 218, 191, 192, 217, 195, 180, 194, 193},
    {205, 205, 186, 186, 201, 187, 200, 188, 204, 185, 203, 202},
    {196, 196, 186, 186, 214, 183, 211, 189, 199, 182, 210, 208},
    {205, 205, 179, 179, 213, 184, 212, 190, 198, 181, 209, 207},
};

// Row 0 is style 1 here, so the index is one less than the style.
constexpr FrameSet WindowFrames[] = {
    {196, 196, 179, 179, 218, 191, 192, 217, 195, 180, 194, 193},
    {205, 205, 186, 186, 201, 187, 200, 188, 204, 185, 203, 202},
    {219, 219, 219, 219, 219, 219, 219, 219, 219, 219, 219, 219},
    {220, 223, 221, 222, 220, 220, 223, 223, 221, 222, 220, 223},
    {176, 176, 176, 176, 176, 176, 176, 176, 176, 176, 176, 176},
    {177, 177, 177, 177, 177, 177, 177, 177, 177, 177, 177, 177},
    {178, 178, 178, 178, 178, 178, 178, 178, 178, 178, 178, 178},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};

}  // namespace

FrameSet LineFrame(int style) {
  if (style >= 0 && style <= 4) return LineFrames[style];
  // Only the low 8 bits of the style survive: 219 frames in character 219, and so would 256 + 219.
  const auto c = static_cast<uint8_t>(style);
  return FrameSet{c, c, c, c, c, c, c, c, 32, 32, 32, 32};
}

// The pointer leads into the constant table, so it stays valid and the caller frees nothing.
const FrameSet* WindowFrame(int style) { return style >= 1 && style <= 8 ? &WindowFrames[style - 1] : nullptr; }

// Order matters in a flat frame: with y1 equal to y2 the bottom line overwrites the top, and the
// bottom corners overwrite the top ones.
void DrawFrameWith(int x1, int y1, int x2, int y2, uint8_t attribute, const FrameSet& set) {
  for (int x = x1 + 1; x <= x2 - 1; ++x) {
    PutCell(x, y1, attribute, set.top);
    PutCell(x, y2, attribute, set.bottom);
  }
  for (int y = y1 + 1; y <= y2 - 1; ++y) {
    PutCell(x1, y, attribute, set.left);
    PutCell(x2, y, attribute, set.right);
  }
  PutCell(x1, y1, attribute, set.topLeft);
  PutCell(x2, y1, attribute, set.topRight);
  PutCell(x1, y2, attribute, set.bottomLeft);
  PutCell(x2, y2, attribute, set.bottomRight);
}
