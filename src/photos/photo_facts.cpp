#include "photos/photo_facts.h"

#include <exiv2/exiv2.hpp>

#include <algorithm>
#include <exception>
#include <mutex>
#include <set>
#include <string_view>

#include "photos/photo_file_names.h"
#include "platform/cp437.h"

namespace {

std::mutex xmpToolkitLock;

// The XMP toolkit is not safe to enter from two threads at once.
void LockXmpToolkit(void*, bool lock) {
  if (lock)
    xmpToolkitLock.lock();
  else
    xmpToolkitLock.unlock();
}

bool IsValidUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();)
    if (!platform::DecodeUtf8(text, i)) return false;
  return true;
}

// A text of EXIF or IPTC, which are often Latin-1 where they are not UTF-8:
// as UTF-8, with blanks and NUL padding at either end taken off.
std::string CleanText(std::string text) {
  const auto blank = [](char c) { return c == ' ' || c == '\0' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.back())) text.pop_back();
  size_t start = 0;
  while (start < text.size() && blank(text[start])) ++start;
  text.erase(0, start);
  if (IsValidUtf8(text)) return text;
  std::string utf8;
  for (unsigned char c : text) platform::AppendUtf8(utf8, c);
  return utf8;
}

// Captions cameras write of their own accord, which say nothing of the photograph.
bool IsCameraPlaceholder(const std::string& text) {
  static const std::set<std::string> placeholders = {
      "olympus digital camera", "sony dsc", "digital camera", "minolta digital camera",
      "konica minolta digital camera", "default", "exif_jpeg_picture", "dcf 1.0", "image",
      "lead technologies inc. v1.01", "samsung digital camera", "kodak digital still camera"};
  return placeholders.count(FoldedName(text)) > 0;
}

std::string ExifText(const Exiv2::ExifData& exif, const char* key) {
  const auto it = exif.findKey(Exiv2::ExifKey(key));
  return it == exif.end() ? std::string() : CleanText(it->toString());
}

std::string IptcText(const Exiv2::IptcData& iptc, const char* key) {
  const auto it = iptc.findKey(Exiv2::IptcKey(key));
  return it == iptc.end() ? std::string() : CleanText(it->toString());
}

// An XMP text; of a text in several languages the default one (else the first).
std::string XmpText(const Exiv2::XmpData& xmp, const char* key) {
  const auto it = xmp.findKey(Exiv2::XmpKey(key));
  if (it == xmp.end()) return {};
  if (it->typeId() == Exiv2::langAlt) {
    const auto& alt = dynamic_cast<const Exiv2::LangAltValue&>(it->value());
    const std::string text = alt.toString("x-default");
    if (!text.empty() || alt.value_.empty()) return CleanText(text);
    return CleanText(alt.value_.begin()->second);
  }
  if (it->count() > 1) return CleanText(it->toString(0));
  return CleanText(it->toString());
}

std::string FirstOf(std::initializer_list<std::string> texts) {
  for (const std::string& t : texts)
    if (!t.empty()) return t;
  return {};
}

// "YYYY-MM-DD" of an EXIF date ("2023:06:14 12:34:56") or an XMP one
// ("2023-06-14T12:34:56+02:00", "2023-06-14"); empty for anything that does
// not name a whole day ("0000:00:00 00:00:00", a year alone).
std::string DayOf(const std::string& text) {
  if (text.size() < 10) return {};
  for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (text[i] < '0' || text[i] > '9') return {};
  if ((text[4] != ':' && text[4] != '-') || text[7] != text[4]) return {};
  const int month = (text[5] - '0') * 10 + (text[6] - '0');
  const int day = (text[8] - '0') * 10 + (text[9] - '0');
  if (month < 1 || month > 12 || day < 1 || day > 31 || text.compare(0, 4, "0000") == 0) return {};
  return text.substr(0, 4) + "-" + text.substr(5, 2) + "-" + text.substr(8, 2);
}

std::string FirstDay(std::initializer_list<std::string> texts) {
  for (const std::string& t : texts)
    if (const std::string day = DayOf(t); !day.empty()) return day;
  return {};
}

// The lens by the name the file gives it, or as exiv2 names the lens a
// maker's note numbers; nothing for a number it does not know.
std::string LensOf(const Exiv2::ExifData& exif, const Exiv2::XmpData& xmp) {
  std::string lens = FirstOf({ExifText(exif, "Exif.Photo.LensModel"), XmpText(xmp, "Xmp.exifEX.LensModel"),
                              XmpText(xmp, "Xmp.aux.Lens")});
  if (!lens.empty()) return lens;
  const auto it = Exiv2::lensName(exif);
  if (it == exif.end()) return {};
  lens = CleanText(it->print(&exif));
  if (lens.empty() || lens.front() == '(' || FoldedName(lens).rfind("unknown", 0) == 0 || lens == "n/a") return {};
  if (std::all_of(lens.begin(), lens.end(), [](char c) { return (c >= '0' && c <= '9') || c == ' '; })) return {};
  return lens;
}

std::string IsoOf(const Exiv2::ExifData& exif, const Exiv2::XmpData& xmp) {
  const auto it = Exiv2::isoSpeed(exif);
  if (it != exif.end() && it->count() > 0) {
    const long iso = it->toLong(0);
    if (iso > 0 && iso < 1000000) return std::to_string(iso);
  }
  const std::string fromXmp = XmpText(xmp, "Xmp.exif.ISOSpeedRatings");
  return std::all_of(fromXmp.begin(), fromXmp.end(), [](char c) { return c >= '0' && c <= '9'; }) ? fromXmp : "";
}

// A property of the AnalogExif namespace, by whichever prefix the file gave it.
std::string AnalogExifText(const Exiv2::XmpData& xmp, const char* property) {
  for (const Exiv2::Xmpdatum& d : xmp) {
    if (d.tagName() != property) continue;
    std::string ns;
    try {
      ns = Exiv2::XmpProperties::ns(d.groupName());
    } catch (const Exiv2::AnyError&) {
      continue;
    }
    if (FoldedName(ns).find("analogexif") != std::string::npos) return CleanText(d.toString());
  }
  return {};
}

void AddKeyword(std::vector<std::string>& keywords, std::set<std::string>& seen, const std::string& word) {
  const std::string clean = CleanText(word);
  if (!clean.empty() && seen.insert(FoldedName(clean)).second) keywords.push_back(clean);
}

std::vector<std::string> KeywordsOf(const Exiv2::XmpData& xmp, const Exiv2::IptcData& iptc) {
  std::vector<std::string> keywords;
  std::set<std::string> seen;
  const auto it = xmp.findKey(Exiv2::XmpKey("Xmp.dc.subject"));
  if (it != xmp.end())
    for (long i = 0; i < it->count(); ++i) AddKeyword(keywords, seen, it->toString(i));
  for (const Exiv2::Iptcdatum& d : iptc)
    if (d.key() == "Iptc.Application2.Keywords") AddKeyword(keywords, seen, d.toString());
  return keywords;
}

int OrientationOf(const Exiv2::ExifData& exif, const Exiv2::XmpData& xmp) {
  long o = 1;
  const auto it = exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
  if (it != exif.end() && it->count() > 0) {
    o = it->toLong(0);
  } else {
    const std::string fromXmp = XmpText(xmp, "Xmp.tiff.Orientation");
    if (fromXmp.size() == 1) o = fromXmp[0] - '0';
  }
  return o >= 1 && o <= 8 ? static_cast<int>(o) : 1;
}

}  // namespace

void PhotoLibraryStartUp() {
  static std::once_flag once;
  std::call_once(once, [] {
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    Exiv2::LogMsg::setHandler(nullptr);
    Exiv2::XmpParser::initialize(LockXmpToolkit, nullptr);
    Exiv2::enableBMFF(true);
  });
}

bool ReadPhotoFacts(const std::string& path, PhotoFacts& facts, std::string& reason) {
  facts = PhotoFacts{};
  try {
    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(path);
    if (!image.get()) {
      reason = "it is no image";
      return false;
    }
    image->readMetadata();
    const Exiv2::ExifData& exif = image->exifData();
    const Exiv2::XmpData& xmp = image->xmpData();
    const Exiv2::IptcData& iptc = image->iptcData();
    facts.taken = FirstDay({ExifText(exif, "Exif.Photo.DateTimeOriginal"), XmpText(xmp, "Xmp.exif.DateTimeOriginal"),
                            ExifText(exif, "Exif.Photo.DateTimeDigitized"),
                            XmpText(xmp, "Xmp.exif.DateTimeDigitized")});
    facts.make = FirstOf({ExifText(exif, "Exif.Image.Make"), XmpText(xmp, "Xmp.tiff.Make")});
    facts.model = FirstOf({ExifText(exif, "Exif.Image.Model"), XmpText(xmp, "Xmp.tiff.Model")});
    facts.lens = LensOf(exif, xmp);
    facts.iso = IsoOf(exif, xmp);
    facts.film = AnalogExifText(xmp, "Film");
    facts.developer = AnalogExifText(xmp, "Developer");
    facts.title = FirstOf({XmpText(xmp, "Xmp.dc.title"), IptcText(iptc, "Iptc.Application2.ObjectName")});
    for (const std::string& caption : {XmpText(xmp, "Xmp.dc.description"), IptcText(iptc, "Iptc.Application2.Caption"),
                                       ExifText(exif, "Exif.Image.ImageDescription")}) {
      if (!caption.empty() && !IsCameraPlaceholder(caption)) {
        facts.caption = caption;
        break;
      }
    }
    facts.keywords = KeywordsOf(xmp, iptc);
    facts.orientation = OrientationOf(exif, xmp);
    return true;
  } catch (const Exiv2::AnyError& e) {
    reason = CleanText(e.what());
  } catch (const std::exception& e) {
    reason = CleanText(e.what());
  }
  if (reason.empty()) reason = "it cannot be read";
  return false;
}

void AddMissingFacts(PhotoFacts& into, const PhotoFacts& more) {
  for (auto field : {&PhotoFacts::taken, &PhotoFacts::make, &PhotoFacts::model, &PhotoFacts::lens, &PhotoFacts::iso,
                     &PhotoFacts::film, &PhotoFacts::developer, &PhotoFacts::title, &PhotoFacts::caption})
    if ((into.*field).empty()) into.*field = more.*field;
  if (into.keywords.empty()) into.keywords = more.keywords;
  if (into.orientation == 1) into.orientation = more.orientation;
}
