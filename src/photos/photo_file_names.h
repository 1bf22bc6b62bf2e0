// Which files are photographs, by the extension of their names: the kinds
// the photographs are read and drawn by, and the name without its extension
// that links a photograph to its card.
#pragma once
#include <string>
#include <string_view>

enum class PhotoKind {
  None,     // not a photograph
  Jpeg,     // .jpg .jpeg .jpe .jfif
  Tiff,     // .tif .tiff
  Png,      // .png
  Webp,     // .webp
  Heif,     // .heic .heif .hif .avif
  Raw,      // a camera's own file: .cr2 .cr3 .nef .nrw .arw .raf .orf .rw2 .dng .pef .srw
  Sidecar,  // .xmp beside a photograph: more of its metadata, no picture
};

// The kind of a file by its name's extension, in any case.
PhotoKind PhotoKindOfName(std::string_view name);

// The name without its last extension ("IMG_1234" of "IMG_1234.CR2"); a
// sidecar's stem is its photograph's ("IMG_1234" of "IMG_1234.CR2.xmp" and
// of "IMG_1234.xmp").
std::string PhotoStem(std::string_view name);

// The ASCII letters of a name in lower case, the rest as they are: names
// that differ only so are the same name to a card.
std::string FoldedName(std::string_view name);
