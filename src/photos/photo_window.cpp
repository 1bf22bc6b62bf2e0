#include "photos/photo_window.h"

#include <algorithm>

#include "photos/photo_cells.h"
#include "photos/photo_links.h"
#include "photos/photo_picture.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "screen/boxes.h"
#include "screen/key_help.h"
#include "screen/screen_copy.h"
#include "screen/screen_services.h"
#include "screen/text_utils.h"

namespace {

constexpr int CellPixels = 8;        // the pixels the art looks at for each cell, each way
constexpr uint8_t FrameAttr = 0x0F;  // white on black

// A text on a frame line, centred, in the frame's colours, when it fits
// between the corners with a blank either side.
void OnFrameLine(int x1, int x2, int y, const std::string& utf8) {
  std::string text(1, ' ');
  text += platform::Utf8ToCp437(utf8, '?');
  text += ' ';
  const int room = x2 - x1 - 1;
  if (room < 3) return;
  if (static_cast<int>(text.size()) > room) text = text.substr(0, static_cast<size_t>(room - 2)) + "> ";
  WriteWithAttribute(x1 + 1 + (room - static_cast<int>(text.size())) / 2, y, FrameAttr, text);
}

// Draws the picture in its frame, centred on the screen.
void DrawPhotoWindow(const PhotoPixels& pixels, const std::string& fileName) {
  int columns = 0, rows = 0;
  PictureCellSize(pixels.width, pixels.height, PhotoWindowColumns, PhotoWindowRows, columns, rows);
  const bool monochrome = VideoSegment == 0xB000;
  const std::vector<platform::Cell> cells = PictureCells(pixels, columns, rows, monochrome);
  const int x1 = (platform::ScreenColumns - (columns + 2)) / 2 + 1;
  const int y1 = (platform::ScreenRows - (rows + 2)) / 2 + 1;
  const int x2 = x1 + columns + 1, y2 = y1 + rows + 1;
  DrawFrame(x1, y1, x2, y2, FrameAttr & 15, FrameAttr >> 4, 2);
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < columns; ++x)
      platform::CellAt(x1 + 1 + x, y1 + 1 + y) = cells[static_cast<size_t>(y) * columns + x];
  OnFrameLine(x1, x2, y1, fileName);
  OnFrameLine(x1, x2, y2, "any key: back to the card");
}

}  // namespace

void ShowCardPhotograph(const std::string& cardFile, const std::string& catNeg) {
  const std::string key = TrimChar('B', ' ', catNeg);
  if (key.empty()) {
    ShowMessageBox("This card has no Cat/Neg # to find its photograph by", true);
    return;
  }
  ScreenCopy under;
  under.TakeWholeScreen();
  // A long walk through the photo folders says what it is doing.
  bool looking = false;
  const std::string shownKey = platform::Cp437ToUtf8(key);
  PhotoPlace place;
  const bool found = FindCardPhoto(cardFile, key, place, [&](uint32_t) {
    if (!looking)
      ShowMessageBox("Looking for the photograph of " + shownKey + " in " + PhotoFoldersText(cardFile), false);
    looking = true;
    platform::PresentThrottled();
  });
  if (looking) under.PutBack();
  if (!found) {
    ShowMessageBox("No photograph found for " + shownKey + " in " + PhotoFoldersText(cardFile), true);
    return;
  }
  const std::string name = FileToDraw(FilesOfPlace(place));
  PhotoPixels pixels;
  std::string reason;
  const std::string path = place.folder == "/" ? "/" + name : place.folder + "/" + name;
  if (!ReadPhotoPicture(path, PhotoWindowColumns * CellPixels, PhotoWindowRows * CellPixels, pixels, reason)) {
    ShowMessageBox("Cannot draw " + name + ": " + reason, true);
    return;
  }
  CursorHidden();
  DrawPhotoWindow(pixels, name);
  {
    const NoKeyHelp anyKeyPutsTheCardBack;
    ReadKeyCode();
  }
  under.PutBack();
}
