#include "photos/xmp_values.h"

#include <expat.h>

#include "photos/photo_file_names.h"

namespace {

constexpr std::string_view Rdf = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
constexpr std::string_view XmlLang = "http://www.w3.org/XML/1998/namespace lang";
constexpr char Separator = ' ';  // between a namespace and a name, as expat joins them

std::string KeyOf(std::string_view ns, std::string_view name) {
  std::string key(ns);
  key += Separator;
  key += name;
  return key;
}

bool IsRdf(std::string_view qualified, std::string_view name) {
  return qualified.size() == Rdf.size() + 1 + name.size() && qualified.substr(0, Rdf.size()) == Rdf &&
         qualified.substr(Rdf.size() + 1) == name;
}

// The walk through the RDF: rdf:RDF holds rdf:Description elements; their
// attributes are simple properties, their child elements properties whose
// value is their text, or the rdf:li items of an rdf:Alt, rdf:Bag or rdf:Seq.
// Structures deeper than that are passed over.
struct Walk {
  XmpValues& values;
  int depth = 0;
  int descriptionDepth = -1;  // depth of the rdf:Description open, -1 none
  int propertyDepth = -1;
  std::string property;  // "namespace name" of the property open
  std::string text;      // the property's own text
  bool hadItems = false;
  bool inItem = false;
  bool itemIsDefault = false;
  std::string item;
};

void Start(void* data, const XML_Char* name, const XML_Char** attributes) {
  Walk& w = *static_cast<Walk*>(data);
  ++w.depth;
  const std::string_view element = name;
  if (w.descriptionDepth < 0) {
    if (IsRdf(element, "Description")) {
      w.descriptionDepth = w.depth;
      for (const XML_Char** a = attributes; a[0]; a += 2) {
        const std::string_view attribute = a[0];
        const size_t gap = attribute.find(Separator);
        if (gap == std::string_view::npos || attribute.substr(0, Rdf.size()) == Rdf || attribute == XmlLang) continue;
        w.values.Add(attribute.substr(0, gap), attribute.substr(gap + 1), a[1]);
      }
    }
    return;
  }
  if (w.depth == w.descriptionDepth + 1) {
    w.propertyDepth = w.depth;
    w.property = element;
    w.text.clear();
    w.hadItems = false;
    return;
  }
  if (w.propertyDepth > 0 && w.depth == w.propertyDepth + 2 && IsRdf(element, "li")) {
    w.inItem = true;
    w.item.clear();
    w.itemIsDefault = false;
    for (const XML_Char** a = attributes; a[0]; a += 2)
      if (std::string_view(a[0]) == XmlLang && std::string_view(a[1]) == "x-default") w.itemIsDefault = true;
  }
}

void End(void* data, const XML_Char*) {
  Walk& w = *static_cast<Walk*>(data);
  if (w.inItem && w.depth == w.propertyDepth + 2) {
    const size_t gap = w.property.find(Separator);
    if (gap != std::string::npos)
      w.values.Add(std::string_view(w.property).substr(0, gap), std::string_view(w.property).substr(gap + 1), w.item,
                   w.itemIsDefault);
    w.inItem = false;
    w.hadItems = true;
  } else if (w.depth == w.propertyDepth) {
    const size_t gap = w.property.find(Separator);
    if (!w.hadItems && gap != std::string::npos && w.text.find_first_not_of(" \t\r\n") != std::string::npos)
      w.values.Add(std::string_view(w.property).substr(0, gap), std::string_view(w.property).substr(gap + 1), w.text);
    w.propertyDepth = -1;
  } else if (w.depth == w.descriptionDepth) {
    w.descriptionDepth = -1;
  }
  --w.depth;
}

void Text(void* data, const XML_Char* s, int length) {
  Walk& w = *static_cast<Walk*>(data);
  if (w.inItem && w.depth == w.propertyDepth + 2)
    w.item.append(s, static_cast<size_t>(length));
  else if (w.propertyDepth > 0 && w.depth == w.propertyDepth)
    w.text.append(s, static_cast<size_t>(length));
}

}  // namespace

void XmpValues::Add(std::string_view ns, std::string_view name, const std::string& value, bool first) {
  std::vector<std::string>& list = byName[KeyOf(ns, name)];
  if (first)
    list.insert(list.begin(), value);
  else
    list.push_back(value);
}

std::string XmpValues::Text(std::string_view ns, std::string_view name) const {
  const auto it = byName.find(KeyOf(ns, name));
  return it == byName.end() || it->second.empty() ? std::string() : it->second.front();
}

std::vector<std::string> XmpValues::List(std::string_view ns, std::string_view name) const {
  const auto it = byName.find(KeyOf(ns, name));
  return it == byName.end() ? std::vector<std::string>() : it->second;
}

std::string XmpValues::TextInNamespaceLike(std::string_view nsPart, std::string_view name) const {
  const std::string wanted = FoldedName(nsPart);
  for (const auto& [key, list] : byName) {
    const size_t gap = key.rfind(Separator);
    if (gap == std::string::npos || list.empty() || std::string_view(key).substr(gap + 1) != name) continue;
    if (FoldedName(key.substr(0, gap)).find(wanted) != std::string::npos) return list.front();
  }
  return {};
}

bool ReadXmpPacket(std::string_view packet, XmpValues& values) {
  XML_Parser parser = XML_ParserCreateNS(nullptr, Separator);
  if (!parser) return false;
  Walk walk{values};
  XML_SetUserData(parser, &walk);
  XML_SetElementHandler(parser, Start, End);
  XML_SetCharacterDataHandler(parser, Text);
  // A packet may end in padding and its closing processing instruction:
  // what the XML holds is read whole all the same.
  const bool ok = XML_Parse(parser, packet.data(), static_cast<int>(packet.size()), XML_TRUE) == XML_STATUS_OK;
  XML_ParserFree(parser);
  return ok;
}
