// The picture of a photograph's file, decoded only as large as the screen
// needs: a camera file's own preview (exiv2's previews), a JPEG decoded at a
// reduced scale (libjpeg-turbo), PNG, WebP and TIFF read and reduced. The
// pixels come out upright, as the file's orientation says.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct PhotoPixels {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // 4 bytes a pixel (red, green, blue, alpha), rows from the top
};

// Reads the picture of a file at about wantWidth x wantHeight pixels or more,
// where the file holds that many (else as large as it holds). False with the
// reason when there is no picture the program can draw in it.
bool ReadPhotoPicture(const std::string& path, int wantWidth, int wantHeight, PhotoPixels& pixels, std::string& reason);

// Of the files of one photograph (names in one folder), the one whose picture
// is the quickest to draw well: a JPEG before a PNG, a WebP, a TIFF, a
// camera's raw file and a HEIF file.
std::string FileToDraw(const std::vector<std::string>& names);

// The pixels turned as an EXIF orientation (2 to 8) says a picture stored so
// is seen; 1 leaves them as they are.
void TurnUpright(PhotoPixels& pixels, int orientation);
