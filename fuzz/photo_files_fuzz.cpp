// The readers of what Kelvane finds beside the cards: any bytes as a JPEG
// (its segments, their EXIF, IPTC and XMP, and the card made of what they
// say), as an XMP packet alone, and as the photo index of a card file.
#include <cstdio>
#include <string>

#include "core/card_record.h"
#include "fuzz_support.h"
#include "photos/photo_card.h"
#include "photos/photo_facts.h"
#include "photos/photo_links.h"
#include "photos/xmp_values.h"

namespace {

void WriteInput(const std::string& path, const uint8_t* data, size_t size) {
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::StartedProgram();
  PhotoLibraryStartUp();
  const std::string photo = fuzz::WorkPath("IMG_0001.jpg");
  WriteInput(photo, data, size);
  PhotoFacts facts;
  std::string reason;
  if (ReadPhotoFacts(photo, facts, reason)) {
    CardRecord card;
    PhotoCardChanges changes;
    MakePhotoCard(facts, "IMG_0001", "IMG_0001", 40000, card, changes);
    for (int f = 1; f <= CardFieldCount; ++f)
      if (FieldOf(f).Kind == KindText && card.bytes[FieldOf(f).Offset] >= FieldOf(f).Size)
        fuzz::Broken("a text longer than its field");
  } else if (reason.empty()) {
    fuzz::Broken("a file not read without a reason");
  }

  XmpValues values;
  ReadXmpPacket(std::string_view(reinterpret_cast<const char*>(data), size), values);

  const std::string cards = fuzz::WorkPath("CARDS.VQD");
  WriteInput(PhotoIndexPathOf(cards), data, size);
  PhotoIndex index;
  std::string problem;
  if (ReadPhotoIndex(cards, index, problem)) {
    for (const PhotoIndex::Link& link : index.links)
      if (link.catNeg.empty() || link.file.empty() || link.file[0] != '/')
        fuzz::Broken("an index link without both ends");
  }
  return 0;
}
