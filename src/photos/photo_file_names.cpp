#include "photos/photo_file_names.h"

#include <array>
#include <utility>

namespace {

struct KindOfExtension {
  const char* extension;  // lower case, without the "."
  PhotoKind kind;
};

constexpr std::array Extensions = {
    KindOfExtension{"jpg", PhotoKind::Jpeg},  KindOfExtension{"jpeg", PhotoKind::Jpeg},
    KindOfExtension{"jpe", PhotoKind::Jpeg},  KindOfExtension{"jfif", PhotoKind::Jpeg},
    KindOfExtension{"tif", PhotoKind::Tiff},  KindOfExtension{"tiff", PhotoKind::Tiff},
    KindOfExtension{"png", PhotoKind::Png},   KindOfExtension{"webp", PhotoKind::Webp},
    KindOfExtension{"heic", PhotoKind::Heif}, KindOfExtension{"heif", PhotoKind::Heif},
    KindOfExtension{"hif", PhotoKind::Heif},  KindOfExtension{"avif", PhotoKind::Heif},
    KindOfExtension{"cr2", PhotoKind::Raw},   KindOfExtension{"cr3", PhotoKind::Raw},
    KindOfExtension{"nef", PhotoKind::Raw},   KindOfExtension{"nrw", PhotoKind::Raw},
    KindOfExtension{"arw", PhotoKind::Raw},   KindOfExtension{"raf", PhotoKind::Raw},
    KindOfExtension{"orf", PhotoKind::Raw},   KindOfExtension{"rw2", PhotoKind::Raw},
    KindOfExtension{"dng", PhotoKind::Raw},   KindOfExtension{"pef", PhotoKind::Raw},
    KindOfExtension{"srw", PhotoKind::Raw},   KindOfExtension{"xmp", PhotoKind::Sidecar},
};

std::string_view ExtensionOf(std::string_view name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {};
  return name.substr(dot + 1);
}

}  // namespace

std::string FoldedName(std::string_view name) {
  std::string folded(name);
  for (char& c : folded)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return folded;
}

PhotoKind PhotoKindOfName(std::string_view name) {
  const std::string extension = FoldedName(ExtensionOf(name));
  for (const KindOfExtension& k : Extensions)
    if (extension == k.extension) return k.kind;
  return PhotoKind::None;
}

std::string PhotoStem(std::string_view name) {
  const std::string_view extension = ExtensionOf(name);
  if (extension.empty()) return std::string(name);
  std::string_view stem = name.substr(0, name.size() - extension.size() - 1);
  // "IMG_1234.CR2.xmp" is the sidecar of IMG_1234.CR2.
  if (PhotoKindOfName(name) == PhotoKind::Sidecar) {
    const PhotoKind inner = PhotoKindOfName(stem);
    if (inner != PhotoKind::None && inner != PhotoKind::Sidecar) return PhotoStem(stem);
  }
  return std::string(stem);
}
