// Small image files made on the spot for the tests and the benchmark: JPEG,
// PNG and TIFF pictures of plain colours, and EXIF, XMP and IPTC metadata
// written into them with exiv2, as cameras, scanners and cataloguers write it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
};

// A picture of width x height pixels: the left half one colour, the right
// half another (both the same for a plain one).
void WriteJpeg(const std::string& path, int width, int height, Rgb left, Rgb right, int quality = 90);
void WriteJpeg(const std::string& path, int width, int height, Rgb colour);
// A picture as a camera's is to its decoder: soft gradients with fine grain
// over the whole frame, different for each seed.
void WriteJpegPicture(const std::string& path, int width, int height, uint32_t seed, int quality = 90);
void WritePng(const std::string& path, int width, int height, Rgb left, Rgb right);
void WriteTiff(const std::string& path, int width, int height, Rgb left, Rgb right);
void WriteWebp(const std::string& path, int width, int height, Rgb left, Rgb right);

// Metadata to write; empty texts and zero numbers are left out.
struct MadeMetadata {
  std::string dateTimeOriginal;  // "2023:06:14 12:34:56"
  std::string dateTimeDigitized;
  std::string make, model, lens;
  uint16_t iso = 0;
  std::string film, developer;  // AnalogExif
  std::string xmpTitle, iptcTitle;
  std::string xmpDescription, iptcCaption, exifDescription;
  std::vector<std::string> xmpKeywords, iptcKeywords;
  uint16_t orientation = 0;
};
// Writes the metadata into an image file (JPEG, TIFF, PNG) with exiv2.
void WriteMetadata(const std::string& path, const MadeMetadata& metadata);
// Puts a JPEG into an image file's EXIF as its thumbnail, the preview a
// camera's raw file carries.
void WritePreview(const std::string& path, const std::string& jpegPath);
// The same written as an XMP sidecar file.
void WriteXmpSidecar(const std::string& path, const MadeMetadata& metadata);

// The namespace the AnalogExif tool writes a negative's film and developer in.
constexpr const char* AnalogExifNamespace = "http://analogexif.sourceforge.net/ns";
