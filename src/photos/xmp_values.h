// The properties of an XMP packet that a photograph's card is made from, by
// namespace and name: a simple value, the items of a bag or sequence, or the
// texts of a text in several languages (the default language first). Read
// with expat, so that packets can be read on every core at once (exiv2's own
// XMP toolkit reads one packet at a time, for the whole program).
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace xmpns {
inline constexpr const char* Dc = "http://purl.org/dc/elements/1.1/";
inline constexpr const char* Exif = "http://ns.adobe.com/exif/1.0/";
inline constexpr const char* Tiff = "http://ns.adobe.com/tiff/1.0/";
inline constexpr const char* Aux = "http://ns.adobe.com/exif/1.0/aux/";
inline constexpr const char* ExifEx = "http://cipa.jp/exif/1.0/";
}  // namespace xmpns

struct XmpValues {
  // "namespace name" -> the values, UTF-8.
  std::map<std::string, std::vector<std::string>> byName;

  void Add(std::string_view ns, std::string_view name, const std::string& value, bool first = false);
  // The first value of a property; empty when it has none.
  std::string Text(std::string_view ns, std::string_view name) const;
  std::vector<std::string> List(std::string_view ns, std::string_view name) const;
  // The first value of a property by its name in any namespace whose name
  // holds the text (in any case): "analogexif" finds the AnalogExif tool's
  // properties by whichever address the file gives its namespace.
  std::string TextInNamespaceLike(std::string_view nsPart, std::string_view name) const;
};

// Reads an XMP packet (RDF in XML). False when it is no XML that can be read;
// what was read up to there is kept.
bool ReadXmpPacket(std::string_view packet, XmpValues& values);
