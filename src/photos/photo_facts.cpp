#include "photos/photo_facts.h"

#include <exiv2/exiv2.hpp>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <mutex>
#include <set>
#include <string_view>

#include "photos/photo_file_names.h"
#include "photos/xmp_values.h"
#include "platform/cp437.h"
#include "platform/files.h"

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
  static const std::set<std::string> placeholders = {"olympus digital camera",
                                                     "sony dsc",
                                                     "digital camera",
                                                     "minolta digital camera",
                                                     "konica minolta digital camera",
                                                     "default",
                                                     "exif_jpeg_picture",
                                                     "dcf 1.0",
                                                     "image",
                                                     "lead technologies inc. v1.01",
                                                     "samsung digital camera",
                                                     "kodak digital still camera"};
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
    if (std::string day = DayOf(t); !day.empty()) return day;
  return {};
}

// What a file's metadata holds: EXIF and IPTC as exiv2 reads them, XMP as
// its values.
struct Metadata {
  Exiv2::ExifData exif;
  Exiv2::IptcData iptc;
  XmpValues xmp;
};

std::string XmpText(const Metadata& m, const char* ns, const char* name) { return CleanText(m.xmp.Text(ns, name)); }

// The lens by the name the file gives it, or as exiv2 names the lens a
// maker's note numbers; nothing for a number it does not know.
std::string LensOf(const Metadata& m) {
  const Exiv2::ExifData& exif = m.exif;
  std::string lens = FirstOf(
      {ExifText(exif, "Exif.Photo.LensModel"), XmpText(m, xmpns::ExifEx, "LensModel"), XmpText(m, xmpns::Aux, "Lens")});
  if (!lens.empty()) return lens;
  const auto it = Exiv2::lensName(exif);
  if (it == exif.end()) return {};
  lens = CleanText(it->print(&exif));
  if (lens.empty() || lens.front() == '(' || FoldedName(lens).rfind("unknown", 0) == 0 || lens == "n/a") return {};
  if (std::all_of(lens.begin(), lens.end(), [](char c) { return (c >= '0' && c <= '9') || c == ' '; })) return {};
  return lens;
}

std::string IsoOf(const Metadata& m) {
  const auto it = Exiv2::isoSpeed(m.exif);
  if (it != m.exif.end() && it->count() > 0) {
    const long iso = it->toLong(0);
    if (iso > 0 && iso < 1000000) return std::to_string(iso);
  }
  const std::string fromXmp = XmpText(m, xmpns::Exif, "ISOSpeedRatings");
  return std::all_of(fromXmp.begin(), fromXmp.end(), [](char c) { return c >= '0' && c <= '9'; }) ? fromXmp : "";
}

void AddKeyword(std::vector<std::string>& keywords, std::set<std::string>& seen, const std::string& word) {
  const std::string clean = CleanText(word);
  if (!clean.empty() && seen.insert(FoldedName(clean)).second) keywords.push_back(clean);
}

std::vector<std::string> KeywordsOf(const Metadata& m) {
  std::vector<std::string> keywords;
  std::set<std::string> seen;
  for (const std::string& word : m.xmp.List(xmpns::Dc, "subject")) AddKeyword(keywords, seen, word);
  for (const Exiv2::Iptcdatum& d : m.iptc)
    if (d.key() == "Iptc.Application2.Keywords") AddKeyword(keywords, seen, d.toString());
  return keywords;
}

int OrientationOf(const Metadata& m) {
  long o = 1;
  const auto it = m.exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
  if (it != m.exif.end() && it->count() > 0) {
    o = it->toLong(0);
  } else {
    const std::string fromXmp = XmpText(m, xmpns::Tiff, "Orientation");
    if (fromXmp.size() == 1) o = fromXmp[0] - '0';
  }
  return o >= 1 && o <= 8 ? static_cast<int>(o) : 1;
}

// The XMP of exiv2's reading (of a file other than a JPEG) as values.
void TakeXmp(const Exiv2::XmpData& xmp, XmpValues& values) {
  for (const Exiv2::Xmpdatum& d : xmp) {
    const std::string name = d.tagName();
    if (name.find_first_of("[/") != std::string::npos) continue;  // a part of a structure
    std::string ns;
    try {
      ns = Exiv2::XmpProperties::ns(d.groupName());
    } catch (const Exiv2::AnyError&) {
      continue;
    }
    if (d.typeId() == Exiv2::langAlt) {
      const auto& alt = dynamic_cast<const Exiv2::LangAltValue&>(d.value());
      for (const auto& [language, text] : alt.value_) values.Add(ns, name, text, language == "x-default");
    } else if (d.typeId() == Exiv2::xmpBag || d.typeId() == Exiv2::xmpSeq || d.typeId() == Exiv2::xmpAlt) {
      for (long i = 0; i < d.count(); ++i) values.Add(ns, name, d.toString(i));
    } else {
      values.Add(ns, name, d.toString());
    }
  }
}

bool ReadWithExiv2(const std::string& path, Metadata& m, std::string& reason) {
  const auto image = Exiv2::ImageFactory::open(path);
  if (!image.get()) {
    reason = "it is no image";
    return false;
  }
  image->readMetadata();
  m.exif = image->exifData();
  m.iptc = image->iptcData();
  TakeXmp(image->xmpData(), m.xmp);
  return true;
}

enum class JpegRead { Read, NotJpeg, Damaged };

// A JPEG's metadata, read from the segments before its picture: EXIF and
// IPTC decoded by exiv2, XMP read here, so that many files can be read at
// once. Only the start of the file is read.
JpegRead ReadJpegMetadata(const std::string& path, Metadata& m, std::string& reason) {
  constexpr size_t Step = 64 << 10;
  const int fd = platform::OpenFile(path, platform::FileMode::ReadOnly);
  if (fd < 0) {
    reason = platform::FileErrorText(errno);
    return JpegRead::Damaged;
  }
  std::string head;
  bool atEnd = false;
  // Makes the first n bytes of the file readable; false past its end.
  const auto have = [&](size_t n) {
    while (head.size() < n && !atEnd) {
      const size_t old = head.size();
      head.resize(old + std::max(Step, n - old));
      const int64_t got = platform::ReadAt(fd, head.data() + old, head.size() - old, static_cast<int64_t>(old));
      head.resize(old + static_cast<size_t>(std::max<int64_t>(got, 0)));
      atEnd = got <= 0 || static_cast<size_t>(got) < Step;
    }
    return head.size() >= n;
  };
  const auto byte = [&](size_t at) { return static_cast<uint8_t>(head[at]); };
  if (!have(2) || byte(0) != 0xFF || byte(1) != 0xD8) {
    platform::CloseFile(fd);
    return JpegRead::NotJpeg;
  }
  static constexpr std::string_view ExifHeader("Exif\0\0", 6), XmpHeader("http://ns.adobe.com/xap/1.0/\0", 29),
      PhotoshopHeader("Photoshop 3.0\0", 14);
  std::string exif, xmp, photoshop;
  bool scanFound = false;
  for (size_t at = 2; have(at + 4);) {
    if (byte(at) != 0xFF) break;
    const uint8_t marker = byte(at + 1);
    if (marker == 0xFF) {  // fill
      ++at;
      continue;
    }
    at += 2;
    if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) continue;
    if (marker == 0xD8 || marker == 0xD9) break;
    const size_t length = static_cast<size_t>(byte(at) << 8 | byte(at + 1));
    if (length < 2 || !have(at + length)) break;
    if (marker == 0xDA) {
      scanFound = true;
      break;
    }
    const std::string_view payload = std::string_view(head).substr(at + 2, length - 2);
    if (marker == 0xE1 && exif.empty() && payload.substr(0, ExifHeader.size()) == ExifHeader)
      exif = payload.substr(ExifHeader.size());
    else if (marker == 0xE1 && xmp.empty() && payload.substr(0, XmpHeader.size()) == XmpHeader)
      xmp = payload.substr(XmpHeader.size());
    else if (marker == 0xED && payload.substr(0, PhotoshopHeader.size()) == PhotoshopHeader)
      photoshop += payload.substr(PhotoshopHeader.size());
    at += length;
  }
  platform::CloseFile(fd);
  if (!scanFound) {
    reason = "the JPEG is damaged";
    return JpegRead::Damaged;
  }
  if (!exif.empty())
    Exiv2::ExifParser::decode(m.exif, reinterpret_cast<const Exiv2::byte*>(exif.data()),
                              static_cast<uint32_t>(exif.size()));
  if (!photoshop.empty()) {
    // The IPTC records of every Photoshop block, in turn.
    std::string iptc;
    const auto* data = reinterpret_cast<const Exiv2::byte*>(photoshop.data());
    const Exiv2::byte* at = data;
    const Exiv2::byte* end = data + photoshop.size();
    const Exiv2::byte* record = nullptr;
    uint32_t header = 0, size = 0;
    while (at < end && Exiv2::Photoshop::locateIptcIrb(at, static_cast<long>(end - at), &record, &header, &size) == 0) {
      if (record + header + size > end) break;
      iptc.append(reinterpret_cast<const char*>(record + header), size);
      at = record + header + size + (size & 1);
    }
    if (!iptc.empty())
      Exiv2::IptcParser::decode(m.iptc, reinterpret_cast<const Exiv2::byte*>(iptc.data()),
                                static_cast<uint32_t>(iptc.size()));
  }
  if (!xmp.empty()) ReadXmpPacket(xmp, m.xmp);
  return JpegRead::Read;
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
  Metadata m;
  try {
    const JpegRead jpeg = ReadJpegMetadata(path, m, reason);
    if (jpeg == JpegRead::Damaged) return false;
    if (jpeg == JpegRead::NotJpeg && !ReadWithExiv2(path, m, reason)) return false;
  } catch (const Exiv2::AnyError& e) {
    reason = CleanText(e.what());
    return false;
  } catch (const std::exception& e) {
    reason = CleanText(e.what());
    return false;
  }
  const Exiv2::ExifData& exif = m.exif;
  const Exiv2::IptcData& iptc = m.iptc;
  facts.taken =
      FirstDay({ExifText(exif, "Exif.Photo.DateTimeOriginal"), XmpText(m, xmpns::Exif, "DateTimeOriginal"),
                ExifText(exif, "Exif.Photo.DateTimeDigitized"), XmpText(m, xmpns::Exif, "DateTimeDigitized")});
  facts.make = FirstOf({ExifText(exif, "Exif.Image.Make"), XmpText(m, xmpns::Tiff, "Make")});
  facts.model = FirstOf({ExifText(exif, "Exif.Image.Model"), XmpText(m, xmpns::Tiff, "Model")});
  facts.lens = LensOf(m);
  facts.iso = IsoOf(m);
  facts.film = CleanText(m.xmp.TextInNamespaceLike("analogexif", "Film"));
  facts.developer = CleanText(m.xmp.TextInNamespaceLike("analogexif", "Developer"));
  facts.title = FirstOf({XmpText(m, xmpns::Dc, "title"), IptcText(iptc, "Iptc.Application2.ObjectName")});
  for (const std::string& caption : {XmpText(m, xmpns::Dc, "description"), IptcText(iptc, "Iptc.Application2.Caption"),
                                     ExifText(exif, "Exif.Image.ImageDescription")}) {
    if (!caption.empty() && !IsCameraPlaceholder(caption)) {
      facts.caption = caption;
      break;
    }
  }
  facts.keywords = KeywordsOf(m);
  facts.orientation = OrientationOf(m);
  return true;
}

void AddMissingFacts(PhotoFacts& into, const PhotoFacts& more) {
  for (auto field : {&PhotoFacts::taken, &PhotoFacts::make, &PhotoFacts::model, &PhotoFacts::lens, &PhotoFacts::iso,
                     &PhotoFacts::film, &PhotoFacts::developer, &PhotoFacts::title, &PhotoFacts::caption})
    if ((into.*field).empty()) into.*field = more.*field;
  if (into.keywords.empty()) into.keywords = more.keywords;
  if (into.orientation == 1) into.orientation = more.orientation;
}
