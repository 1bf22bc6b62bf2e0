#include "photos/photo_picture.h"

#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>
#include <webp/decode.h>
#include <exiv2/exiv2.hpp>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csetjmp>
#include <cstring>
#include <exception>
#include <mutex>

#include "photos/photo_facts.h"
#include "photos/photo_file_names.h"
#include "platform/files.h"

namespace {

constexpr int64_t LargestFile = int64_t{1} << 31;  // a picture file read into memory at most

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& reason) {
  const int fd = platform::OpenFile(path, platform::FileMode::ReadOnly);
  if (fd < 0) {
    reason = platform::FileErrorText(errno);
    return false;
  }
  const int64_t size = platform::FileSizeOf(fd);
  bool ok = size >= 0 && size < LargestFile;
  if (!ok) reason = size < 0 ? platform::FileErrorText(errno) : "it is too large";
  if (ok) {
    bytes.resize(static_cast<size_t>(size));
    const int64_t got = platform::ReadAt(fd, bytes.data(), bytes.size(), 0);
    ok = got >= 0;
    if (!ok)
      reason = platform::FileErrorText(errno);
    else
      bytes.resize(static_cast<size_t>(got));
  }
  platform::CloseFile(fd);
  return ok;
}

bool StartsWith(const std::vector<uint8_t>& bytes, std::initializer_list<uint8_t> magic, size_t at = 0) {
  if (bytes.size() < at + magic.size()) return false;
  return std::equal(magic.begin(), magic.end(), bytes.begin() + static_cast<long>(at));
}

bool IsJpegData(const std::vector<uint8_t>& b) { return StartsWith(b, {0xFF, 0xD8, 0xFF}); }
bool IsPngData(const std::vector<uint8_t>& b) { return StartsWith(b, {0x89, 'P', 'N', 'G'}); }
bool IsWebpData(const std::vector<uint8_t>& b) {
  return StartsWith(b, {'R', 'I', 'F', 'F'}) && StartsWith(b, {'W', 'E', 'B', 'P'}, 8);
}
bool IsTiffData(const std::vector<uint8_t>& b) {
  return StartsWith(b, {'I', 'I', 42, 0}) || StartsWith(b, {'M', 'M', 0, 42});
}

// Box-averages the pixels down by a whole factor while they stay at least
// twice as large as wanted: the cell art gains nothing from more.
void Reduce(PhotoPixels& p, int wantWidth, int wantHeight) {
  const int step = std::max(1, std::min(p.width / std::max(wantWidth, 1), p.height / std::max(wantHeight, 1)) / 2 * 2);
  if (step < 2) return;
  const int w = p.width / step, h = p.height / step;
  std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint32_t sum[4] = {0, 0, 0, 0};
      for (int dy = 0; dy < step; ++dy) {
        const uint8_t* row =
            &p.rgba[(static_cast<size_t>(y * step + dy) * p.width + static_cast<size_t>(x) * step) * 4];
        for (int dx = 0; dx < step; ++dx)
          for (int c = 0; c < 4; ++c) sum[c] += row[dx * 4 + c];
      }
      for (int c = 0; c < 4; ++c)
        out[(static_cast<size_t>(y) * w + x) * 4 + c] = static_cast<uint8_t>(sum[c] / (step * step));
    }
  }
  p.width = w;
  p.height = h;
  p.rgba.swap(out);
}

struct JpegFailure {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void JpegFailed(j_common_ptr info) {
  auto* failure = reinterpret_cast<JpegFailure*>(info->err);
  (*info->err->format_message)(info, failure->message);
  std::longjmp(failure->jump, 1);
}

void JpegWarning(j_common_ptr, int) {}

// A JPEG decoded at the smallest of the scales 1/8 .. 8/8 that still gives
// the pixels wanted, quickly rather than finely.
bool DecodeJpeg(const std::vector<uint8_t>& data, int wantWidth, int wantHeight, PhotoPixels& pixels,
                std::string& reason) {
  jpeg_decompress_struct info;
  JpegFailure failure;
  std::memset(&info, 0, sizeof info);
  info.err = jpeg_std_error(&failure.manager);
  failure.manager.error_exit = JpegFailed;
  failure.manager.emit_message = JpegWarning;
  failure.message[0] = '\0';
  pixels = PhotoPixels{};
  if (setjmp(failure.jump)) {
    jpeg_destroy_decompress(&info);
    reason = failure.message;
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_EXT_RGBA;
  info.dct_method = JDCT_IFAST;
  info.do_fancy_upsampling = FALSE;
  info.scale_denom = 8;
  info.scale_num = 8;
  for (unsigned num = 1; num <= 8; ++num) {
    if (static_cast<long>(info.image_width) * num / 8 >= wantWidth &&
        static_cast<long>(info.image_height) * num / 8 >= wantHeight) {
      info.scale_num = num;
      break;
    }
  }
  jpeg_start_decompress(&info);
  pixels.width = static_cast<int>(info.output_width);
  pixels.height = static_cast<int>(info.output_height);
  pixels.rgba.resize(static_cast<size_t>(pixels.width) * pixels.height * 4);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = &pixels.rgba[static_cast<size_t>(info.output_scanline) * pixels.width * 4];
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

bool DecodePng(const std::vector<uint8_t>& data, PhotoPixels& pixels, std::string& reason) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data.data(), data.size())) {
    reason = image.message;
    return false;
  }
  image.format = PNG_FORMAT_RGBA;
  pixels.width = static_cast<int>(image.width);
  pixels.height = static_cast<int>(image.height);
  pixels.rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.rgba.data(), 0, nullptr)) {
    reason = image.message;
    png_image_free(&image);
    return false;
  }
  return true;
}

bool DecodeWebp(const std::vector<uint8_t>& data, int wantWidth, int wantHeight, PhotoPixels& pixels,
                std::string& reason) {
  WebPDecoderConfig config;
  if (!WebPInitDecoderConfig(&config) || WebPGetFeatures(data.data(), data.size(), &config.input) != VP8_STATUS_OK) {
    reason = "it is not a WebP picture the program can read";
    return false;
  }
  int w = config.input.width, h = config.input.height;
  const double scale = std::max(static_cast<double>(wantWidth) / w, static_cast<double>(wantHeight) / h);
  if (scale < 1.0) {
    config.options.use_scaling = 1;
    config.options.scaled_width = w = std::max(1, static_cast<int>(std::lround(w * scale)));
    config.options.scaled_height = h = std::max(1, static_cast<int>(std::lround(h * scale)));
  }
  pixels.width = w;
  pixels.height = h;
  pixels.rgba.resize(static_cast<size_t>(w) * h * 4);
  config.output.colorspace = MODE_RGBA;
  config.output.is_external_memory = 1;
  config.output.u.RGBA.rgba = pixels.rgba.data();
  config.output.u.RGBA.stride = w * 4;
  config.output.u.RGBA.size = pixels.rgba.size();
  const VP8StatusCode status = WebPDecode(data.data(), data.size(), &config);
  WebPFreeDecBuffer(&config.output);
  if (status != VP8_STATUS_OK) {
    reason = "the WebP picture is damaged";
    return false;
  }
  return true;
}

// A TIFF read band by band and reduced as it is read, so that a scan of a
// hundred million pixels needs little memory.
bool DecodeTiff(const std::string& path, int wantWidth, int wantHeight, PhotoPixels& pixels, std::string& reason) {
  TIFF* tif = TIFFOpen(path.c_str(), "rm");
  if (!tif) {
    reason = "it is not a TIFF picture the program can read";
    return false;
  }
  char message[1024] = "";
  TIFFRGBAImage image;
  if (!TIFFRGBAImageOK(tif, message) || !TIFFRGBAImageBegin(&image, tif, 0, message)) {
    TIFFClose(tif);
    reason = message[0] ? message : "it is not a TIFF picture the program can read";
    return false;
  }
  image.req_orientation = ORIENTATION_TOPLEFT;
  const int width = static_cast<int>(image.width), height = static_cast<int>(image.height);
  const int step = std::max(1, std::min(width / std::max(wantWidth, 1), height / std::max(wantHeight, 1)));
  pixels.width = std::max(1, width / step);
  pixels.height = std::max(1, height / step);
  pixels.rgba.assign(static_cast<size_t>(pixels.width) * pixels.height * 4, 0);
  const int bandRows = step * std::max(1, (4 << 20) / std::max(1, width * 4 * step));
  std::vector<uint32_t> band(static_cast<size_t>(width) * bandRows);
  bool ok = true;
  for (int top = 0; top < pixels.height * step && ok; top += bandRows) {
    const int rows = std::min(bandRows, height - top);
    image.row_offset = top;
    image.col_offset = 0;
    ok = TIFFRGBAImageGet(&image, band.data(), static_cast<uint32_t>(width), static_cast<uint32_t>(rows)) != 0;
    for (int y = 0; y + step <= rows && ok; y += step) {
      const int outY = (top + y) / step;
      if (outY >= pixels.height) break;
      for (int x = 0; x < pixels.width; ++x) {
        uint32_t sum[4] = {0, 0, 0, 0};
        for (int dy = 0; dy < step; ++dy) {
          for (int dx = 0; dx < step; ++dx) {
            const uint32_t p = band[static_cast<size_t>(y + dy) * width + static_cast<size_t>(x) * step + dx];
            sum[0] += TIFFGetR(p);
            sum[1] += TIFFGetG(p);
            sum[2] += TIFFGetB(p);
            sum[3] += TIFFGetA(p);
          }
        }
        uint8_t* out = &pixels.rgba[(static_cast<size_t>(outY) * pixels.width + x) * 4];
        for (int c = 0; c < 4; ++c) out[c] = static_cast<uint8_t>(sum[c] / (step * step));
      }
    }
  }
  TIFFRGBAImageEnd(&image);
  TIFFClose(tif);
  if (!ok) reason = "the TIFF picture is damaged";
  return ok;
}

// The smallest JPEG preview that gives the pixels wanted, else the largest.
bool DecodePreview(const Exiv2::Image& image, int wantWidth, int wantHeight, PhotoPixels& pixels, std::string& reason) {
  Exiv2::PreviewManager previews(image);
  const Exiv2::PreviewPropertiesList list = previews.getPreviewProperties();
  const Exiv2::PreviewProperties* chosen = nullptr;
  for (const Exiv2::PreviewProperties& p : list) {
    if (p.mimeType_ != "image/jpeg") continue;
    const bool enough = p.width_ >= static_cast<uint32_t>(wantWidth) && p.height_ >= static_cast<uint32_t>(wantHeight);
    if (!chosen ||
        (enough && !(chosen->width_ >= static_cast<uint32_t>(wantWidth) &&
                     chosen->height_ >= static_cast<uint32_t>(wantHeight))) ||
        (!enough && p.width_ * p.height_ > chosen->width_ * chosen->height_)) {
      chosen = &p;
    }
    if (enough) break;
  }
  if (!chosen) {
    reason = "it holds no preview the program can draw";
    return false;
  }
  const Exiv2::PreviewImage preview = previews.getPreviewImage(*chosen);
  const std::vector<uint8_t> data(preview.pData(), preview.pData() + preview.size());
  return DecodeJpeg(data, wantWidth, wantHeight, pixels, reason);
}

int KindRank(PhotoKind kind) {
  switch (kind) {
    case PhotoKind::Jpeg: return 0;
    case PhotoKind::Png: return 1;
    case PhotoKind::Webp: return 2;
    case PhotoKind::Tiff: return 3;
    case PhotoKind::Raw: return 4;
    case PhotoKind::Heif: return 5;
    default: return 9;
  }
}

void QuietTiff() {
  static std::once_flag once;
  std::call_once(once, [] {
    TIFFSetWarningHandler(nullptr);
    TIFFSetErrorHandler(nullptr);
  });
}

}  // namespace

std::string FileToDraw(const std::vector<std::string>& names) {
  std::string best;
  for (const std::string& name : names)
    if (best.empty() || KindRank(PhotoKindOfName(name)) < KindRank(PhotoKindOfName(best))) best = name;
  return best;
}

void TurnUpright(PhotoPixels& p, int orientation) {
  if (orientation < 2 || orientation > 8) return;
  const bool swap = orientation >= 5;
  const int w = swap ? p.height : p.width, h = swap ? p.width : p.height;
  std::vector<uint8_t> out(p.rgba.size());
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      int sx = x, sy = y;  // where the pixel seen at (x, y) is stored
      switch (orientation) {
        case 2: sx = p.width - 1 - x; break;
        case 3:
          sx = p.width - 1 - x;
          sy = p.height - 1 - y;
          break;
        case 4: sy = p.height - 1 - y; break;
        case 5:
          sx = y;
          sy = x;
          break;
        case 6:
          sx = y;
          sy = p.height - 1 - x;
          break;
        case 7:
          sx = p.width - 1 - y;
          sy = p.height - 1 - x;
          break;
        case 8:
          sx = p.width - 1 - y;
          sy = x;
          break;
      }
      std::memcpy(&out[(static_cast<size_t>(y) * w + x) * 4], &p.rgba[(static_cast<size_t>(sy) * p.width + sx) * 4], 4);
    }
  }
  p.width = w;
  p.height = h;
  p.rgba.swap(out);
}

bool ReadPhotoPicture(const std::string& path, int wantWidth, int wantHeight, PhotoPixels& pixels,
                      std::string& reason) {
  PhotoLibraryStartUp();
  QuietTiff();
  pixels = PhotoPixels{};
  const PhotoKind kind = PhotoKindOfName(path);
  int orientation = 1;
  try {
    // Camera files and HEIF carry previews; a TIFF may carry one large enough.
    const auto image = Exiv2::ImageFactory::open(path);
    if (image.get()) {
      image->readMetadata();
      const Exiv2::ExifData& exif = image->exifData();
      const auto it = exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
      if (it != exif.end() && it->count() > 0) orientation = static_cast<int>(it->toLong(0));
      if (kind == PhotoKind::Raw || kind == PhotoKind::Heif) {
        std::string why;
        if (DecodePreview(*image, wantWidth, wantHeight, pixels, why)) {
          Reduce(pixels, wantWidth, wantHeight);
          TurnUpright(pixels, orientation);
          return true;
        }
        reason = why;
      }
    }
  } catch (const Exiv2::AnyError& e) {
    reason = e.what();
  } catch (const std::exception& e) {
    reason = e.what();
  }

  std::string why;
  if (kind == PhotoKind::Tiff || kind == PhotoKind::Raw) {
    // A raw file without a preview may still be a TIFF picture.
    if (DecodeTiff(path, wantWidth, wantHeight, pixels, why)) return true;
    if (kind == PhotoKind::Tiff) {
      reason = why;
      return false;
    }
    if (reason.empty()) reason = why;
    return false;
  }
  std::vector<uint8_t> data;
  if (!ReadWholeFile(path, data, why)) {
    reason = why;
    return false;
  }
  bool ok = false;
  if (IsJpegData(data)) {
    ok = DecodeJpeg(data, wantWidth, wantHeight, pixels, why);
    if (ok) TurnUpright(pixels, orientation);
  } else if (IsPngData(data)) {
    ok = DecodePng(data, pixels, why);
  } else if (IsWebpData(data)) {
    ok = DecodeWebp(data, wantWidth, wantHeight, pixels, why);
  } else if (IsTiffData(data)) {
    ok = DecodeTiff(path, wantWidth, wantHeight, pixels, why);
  } else {
    why = reason.empty() ? "it holds no picture the program can draw" : reason;
  }
  if (!ok) {
    reason = why;
    return false;
  }
  Reduce(pixels, wantWidth, wantHeight);
  return true;
}
