// Frames: the characters of every frame style (code page 437) and the one
// writer that draws a frame in them. A frame's top and bottom run from x1 + 1
// to x2 - 1, its sides from y1 + 1 to y2 - 1, its corners last; every cell
// off the screen is left out.
#pragma once
#include <cstdint>

struct FrameSet {
  uint8_t top, bottom, left, right;
  uint8_t topLeft, topRight, bottomLeft, bottomRight;
  // Where a line meets the frame: on the left side going right (├), on the
  // right side going left (┤), on the top going down (┬), on the bottom going up (┴).
  uint8_t teeRight, teeLeft, teeDown, teeUp;
};

// The line styles of DrawFrame: 0 blanks, 1 single, 2 double, 3 double sides
// with single top and bottom, 4 single sides with double top and bottom; any
// other value is that character all round, with blanks for the junctions.
FrameSet LineFrame(int style);
// The styles of FramedWindow, 1 to 8: single, double, solid block, half
// blocks, light, medium and dark shade, character 0. Other values: nullptr.
const FrameSet* WindowFrame(int style);

void DrawFrameWith(int x1, int y1, int x2, int y2, uint8_t attribute, const FrameSet& set);
