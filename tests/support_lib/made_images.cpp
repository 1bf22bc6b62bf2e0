#include "made_images.h"

#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>
#include <webp/encode.h>
#include <exiv2/exiv2.hpp>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <stdexcept>

#include "photos/photo_facts.h"

namespace {

std::vector<uint8_t> Row(int width, Rgb left, Rgb right) {
  std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
  for (int x = 0; x < width; ++x) {
    const Rgb& c = x < width / 2 ? left : right;
    row[x * 3] = c.r;
    row[x * 3 + 1] = c.g;
    row[x * 3 + 2] = c.b;
  }
  return row;
}

void PrepareExiv2() {
  PhotoLibraryStartUp();
  static std::once_flag once;
  std::call_once(once, [] { Exiv2::XmpProperties::registerNs(AnalogExifNamespace, "AnalogExif"); });
}

void PutXmp(Exiv2::XmpData& xmp, const MadeMetadata& m) {
  if (!m.xmpTitle.empty()) xmp["Xmp.dc.title"] = "lang=x-default " + m.xmpTitle;
  if (!m.xmpDescription.empty()) xmp["Xmp.dc.description"] = "lang=x-default " + m.xmpDescription;
  if (!m.film.empty()) xmp["Xmp.AnalogExif.Film"] = m.film;
  if (!m.developer.empty()) xmp["Xmp.AnalogExif.Developer"] = m.developer;
  if (!m.xmpKeywords.empty()) {
    const auto bag = Exiv2::Value::create(Exiv2::xmpBag);
    for (const std::string& k : m.xmpKeywords) bag->read(k);
    xmp.add(Exiv2::XmpKey("Xmp.dc.subject"), bag.get());
  }
}

// Writes a JPEG whose rows row(y, pixels) gives, 3 bytes a pixel.
template <class RowMaker>
void WriteJpegRows(const std::string& path, int width, int height, int quality, RowMaker&& row) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) throw std::runtime_error("cannot write " + path);
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * 3);
  while (info.next_scanline < info.image_height) {
    row(static_cast<int>(info.next_scanline), pixels);
    JSAMPROW rows[1] = {pixels.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::fclose(file);
}

}  // namespace

void WriteJpeg(const std::string& path, int width, int height, Rgb left, Rgb right, int quality) {
  const std::vector<uint8_t> plain = Row(width, left, right);
  WriteJpegRows(path, width, height, quality, [&](int, std::vector<uint8_t>& row) { row = plain; });
}

void WriteJpegPicture(const std::string& path, int width, int height, uint32_t seed, int quality) {
  uint32_t noise = seed * 2654435761u + 1;
  WriteJpegRows(path, width, height, quality, [&](int y, std::vector<uint8_t>& row) {
    for (int x = 0; x < width; ++x) {
      noise = noise * 1664525u + 1013904223u;
      const int grain = static_cast<int>(noise >> 27) - 16;
      const int r = (x * 255 / width + static_cast<int>(seed * 37)) % 256;
      const int g = (y * 255 / height + static_cast<int>(seed * 91)) % 256;
      const int b = ((x + y) * 255 / (width + height) + static_cast<int>(seed * 13)) % 256;
      row[x * 3] = static_cast<uint8_t>(std::clamp(r + grain, 0, 255));
      row[x * 3 + 1] = static_cast<uint8_t>(std::clamp(g + grain, 0, 255));
      row[x * 3 + 2] = static_cast<uint8_t>(std::clamp(b + grain, 0, 255));
    }
  });
}

void WriteJpeg(const std::string& path, int width, int height, Rgb colour) {
  WriteJpeg(path, width, height, colour, colour);
}

void WritePng(const std::string& path, int width, int height, Rgb left, Rgb right) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> pixels;
  const std::vector<uint8_t> row = Row(width, left, right);
  for (int y = 0; y < height; ++y) pixels.insert(pixels.end(), row.begin(), row.end());
  if (!png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr))
    throw std::runtime_error("cannot write " + path);
}

void WriteTiff(const std::string& path, int width, int height, Rgb left, Rgb right) {
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  if (!tif) throw std::runtime_error("cannot write " + path);
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(width));
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(height));
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 8);
  std::vector<uint8_t> row = Row(width, left, right);
  for (int y = 0; y < height; ++y) TIFFWriteScanline(tif, row.data(), static_cast<uint32_t>(y), 0);
  TIFFClose(tif);
}

void WriteWebp(const std::string& path, int width, int height, Rgb left, Rgb right) {
  std::vector<uint8_t> pixels;
  const std::vector<uint8_t> row = Row(width, left, right);
  for (int y = 0; y < height; ++y) pixels.insert(pixels.end(), row.begin(), row.end());
  uint8_t* out = nullptr;
  const size_t size = WebPEncodeLosslessRGB(pixels.data(), width, height, width * 3, &out);
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file || size == 0) throw std::runtime_error("cannot write " + path);
  std::fwrite(out, 1, size, file);
  std::fclose(file);
  WebPFree(out);
}

void WriteMetadata(const std::string& path, const MadeMetadata& m) {
  PrepareExiv2();
  const auto image = Exiv2::ImageFactory::open(path);
  image->readMetadata();
  Exiv2::ExifData& exif = image->exifData();
  if (!m.dateTimeOriginal.empty()) exif["Exif.Photo.DateTimeOriginal"] = m.dateTimeOriginal;
  if (!m.dateTimeDigitized.empty()) exif["Exif.Photo.DateTimeDigitized"] = m.dateTimeDigitized;
  if (!m.make.empty()) exif["Exif.Image.Make"] = m.make;
  if (!m.model.empty()) exif["Exif.Image.Model"] = m.model;
  if (!m.lens.empty()) exif["Exif.Photo.LensModel"] = m.lens;
  if (m.iso) exif["Exif.Photo.ISOSpeedRatings"] = m.iso;
  if (m.orientation) exif["Exif.Image.Orientation"] = m.orientation;
  if (!m.exifDescription.empty()) exif["Exif.Image.ImageDescription"] = m.exifDescription;
  PutXmp(image->xmpData(), m);
  Exiv2::IptcData& iptc = image->iptcData();
  if (!m.iptcTitle.empty()) iptc["Iptc.Application2.ObjectName"] = m.iptcTitle;
  if (!m.iptcCaption.empty()) iptc["Iptc.Application2.Caption"] = m.iptcCaption;
  for (const std::string& k : m.iptcKeywords) {
    Exiv2::Iptcdatum keyword(Exiv2::IptcKey("Iptc.Application2.Keywords"));
    keyword.setValue(k);
    iptc.add(keyword);
  }
  image->writeMetadata();
}

void WritePreview(const std::string& path, const std::string& jpegPath) {
  PrepareExiv2();
  const auto image = Exiv2::ImageFactory::open(path);
  image->readMetadata();
  Exiv2::ExifThumb thumb(image->exifData());
  thumb.setJpegThumbnail(jpegPath);
  image->writeMetadata();
}

void WriteXmpSidecar(const std::string& path, const MadeMetadata& m) {
  PrepareExiv2();
  Exiv2::XmpData xmp;
  PutXmp(xmp, m);
  std::string packet;
  Exiv2::XmpParser::encode(packet, xmp);
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) throw std::runtime_error("cannot write " + path);
  std::fwrite(packet.data(), 1, packet.size(), file);
  std::fclose(file);
}
