// Checks on a screen the program drew: the live one or a copy of it taken
// earlier. Columns and rows count from 1.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/text_screen.h"

// The characters of row y, columns x1..x2, as bytes.
std::string RowOf(const platform::TextScreen& screen, int y, int x1 = 1, int x2 = 80);
// Every cell the same (the cursor aside), or every cell and the cursor.
bool SameCells(const platform::TextScreen& a, const platform::TextScreen& b);
bool SameScreen(const platform::TextScreen& a, const platform::TextScreen& b);

// The characters of a frame: its corners, then its top and bottom rows and
// its sides.
struct FrameLook {
  uint8_t topLeft, topRight, bottomLeft, bottomRight, across, down;
};
inline constexpr FrameLook SingleLineFrame{218, 191, 192, 217, 196, 179};
inline constexpr FrameLook DoubleLineFrame{201, 187, 200, 188, 205, 186};

// Success when the box from (x1, y1) to (x2, y2) is outlined in the frame's
// characters all round; the failure names the first cell that is not.
::testing::AssertionResult FramedIn(const platform::TextScreen& screen, int x1, int y1, int x2, int y2,
                                    const FrameLook& look);
