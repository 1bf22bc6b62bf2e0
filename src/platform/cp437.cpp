#include "platform/cp437.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>
#include <vector>

namespace platform {

namespace {

// Glyphs of the codes 0..31 and 127..255; 32..126 are ASCII.
constexpr std::array<char32_t, 32> kLow = {
    U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
};

// An entry's place is its code less 128, so the order is the mapping itself: U+2500 at index 68 is
// code 196. Entries must also stay below U+2700, because CodesOfGlyphs uses them as indexes into a
// table of that size.
constexpr std::array<char32_t, 128> kHigh = {
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',  // 128
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',  // 144
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',  // 160
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',  // 176
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',  // 192
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',  // 208
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',  // 224
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',  // 240
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0',
};

// Nearest ASCII of 0..31 and of 128..255 (index code - 128); 127 is '^'.
constexpr const char* kAsciiLow = " oo****.*o*MFdd*><|!PS-|^v><L-^v";
constexpr const char* kAsciiHigh =
    "CueaaaaceeeiiiAA"                                                   // 128
    "EaAooouuyOUcLYPf"                                                   // 144
    "aiounNao?--%%!<>"                                                   // 160
    "###|++++++|+++++"                                                   // 176
    "++++-++++++++=++"                                                   // 192
    "+++++++++++#####";                                                  // 208
constexpr const char* kAsciiGreek = "aBGpSsutFTOd8fen=+><()/~o..vn2# ";  // 224..255

constexpr char32_t kFileNullGlyph = U'\u2400';

// The glyph of every code from 128 up as UTF-8, for the files written.
struct Utf8Glyph {
  char bytes[4];  // the last one spare, so that a glyph is copied as four bytes
  uint8_t size;
};

// Fits any code point EncodeUtf8 can write, but the tables hold only glyphs of one to three bytes.
// The bytes after the glyph stay zero; GlyphsInto copies them along and then overwrites or ignores
// them.
Utf8Glyph EncodeGlyph(char32_t u) {
  Utf8Glyph g{};
  g.size = static_cast<uint8_t>(EncodeUtf8(u, g.bytes) - g.bytes);
  return g;
}

// Built on the first call and shared from then on. It differs from ScreenGlyphs in code 0 alone,
// which must stay distinguishable from a blank when the file is read back.
const std::array<Utf8Glyph, 256>& FileGlyphs() {
  static const std::array<Utf8Glyph, 256> glyphs = [] {
    std::array<Utf8Glyph, 256> t{};
    for (int code = 0; code < 256; ++code)
      t[code] = EncodeGlyph(code == 0 ? kFileNullGlyph : Cp437ToUnicode(static_cast<uint8_t>(code)));
    return t;
  }();
  return glyphs;
}

// The code of every character above ASCII that a file may hold for one, by
// code point (each lies below U+2700): the code + 1, or 0 for none.
constexpr char32_t GlyphTableEnd = 0x2700;
// Storing the code plus one leaves 0 free to mean "no such glyph" and needs 16 bits, since code
// 255 is stored as 256. Codes 32 to 126 are left out because the callers handle ASCII before they
// look here.
const std::vector<uint16_t>& CodesOfGlyphs() {
  static const std::vector<uint16_t> table = [] {
    std::vector<uint16_t> t(GlyphTableEnd, 0);
    for (int code = 1; code < 256; ++code)
      if (code < 32 || code >= 127) t[Cp437ToUnicode(static_cast<uint8_t>(code))] = static_cast<uint16_t>(code + 1);
    t[kFileNullGlyph] = 1;
    // These are the same letters that the switch in UnicodeToCp437 knows. The result is
    // dereferenced unchecked, so an alias added here must be added there too. U+03B2 gives 225 and
    // is stored as 226.
    for (char32_t alias : {U'\u03B2', U'\u03BC', U'\u2126', U'\u2208'})
      t[alias] = static_cast<uint16_t>(*UnicodeToCp437(alias) + 1);
    return t;
  }();
  return table;
}

// True when all eight bytes of w are printable ASCII (32..126), which are
// their own glyphs.
bool AllPrintableAscii(uint64_t w) {
  constexpr uint64_t Ones = 0x0101010101010101u, Highs = 0x8080808080808080u;
  // Subtracting 0x20 sets the top bit of a byte below it: 0x1F becomes 0xFF, while 0x41 becomes
  // 0x21. A borrow can wrongly mark the next higher byte, but only when a lower byte has failed
  // already, so the test of the whole word stays exact.
  const uint64_t belowBlank = (w - 0x20 * Ones) & ~w & Highs;
  // A byte of 0x7F becomes zero here, and the next step finds zero bytes by the same borrow into
  // the top bit.
  const uint64_t del = w ^ (0x7F * Ones);
  const uint64_t isDel = (del - Ones) & ~del & Highs;
  return ((w & Highs) | belowBlank | isDel) == 0;
}

}  // namespace

// Code 127 lies in neither table and has its glyph here. Code 0 gives an ordinary space, so code 0
// and code 32 cannot be told apart in the result.
char32_t Cp437ToUnicode(uint8_t code) {
  if (code < 32) return kLow[code];
  if (code < 127) return static_cast<char32_t>(code);
  if (code == 127) return U'\u2302';
  return kHigh[code - 128];
}

// Control characters below 32 pass through as themselves, like the rest of ASCII. The search is
// linear over 128 entries, which suits single characters; bulk reading of files uses the table of
// CodesOfGlyphs instead.
std::optional<uint8_t> UnicodeToCp437(char32_t ch) {
  if (ch < 128) return static_cast<uint8_t>(ch);
  for (int i = 0; i < 128; ++i)
    if (kHigh[i] == ch) return static_cast<uint8_t>(128 + i);
  // Letters that share a glyph with another in the code page.
  switch (ch) {
    case U'\u03B2': return 225;  // beta drawn as sharp s
    case U'\u03BC': return 230;  // mu
    case U'\u2126': return 234;  // ohm sign
    case U'\u2208': return 238;  // element of
    default: return std::nullopt;
  }
}

char Cp437ToAscii(uint8_t code) {
  if (code < 32) return kAsciiLow[code];
  if (code < 127) return static_cast<char>(code);
  if (code == 127) return '^';
  if (code < 224) return kAsciiHigh[code - 128];
  return kAsciiGreek[code - 224];
}

LineGlyph Cp437LineGlyph(uint8_t code) {
  switch (code) {
    case 196:
    case 205: return LineGlyph::HLine;
    case 179:
    case 186: return LineGlyph::VLine;
    case 218:
    case 201:
    case 213:
    case 214: return LineGlyph::UpperLeft;
    case 191:
    case 187:
    case 184:
    case 183: return LineGlyph::UpperRight;
    case 192:
    case 200:
    case 212:
    case 211: return LineGlyph::LowerLeft;
    case 217:
    case 188:
    case 190:
    case 189: return LineGlyph::LowerRight;
    case 195:
    case 204:
    case 198:
    case 199: return LineGlyph::LeftTee;
    case 180:
    case 185:
    case 181:
    case 182: return LineGlyph::RightTee;
    case 194:
    case 203:
    case 209:
    case 210: return LineGlyph::TopTee;
    case 193:
    case 202:
    case 207:
    case 208: return LineGlyph::BottomTee;
    case 197:
    case 206:
    case 215:
    case 216: return LineGlyph::Cross;
    case 219:
    case 220:
    case 221:
    case 222:
    case 223: return LineGlyph::Block;
    case 176:
    case 177:
    case 178: return LineGlyph::Shade;
    default: return LineGlyph::None;
  }
}

std::string Cp437GlyphUtf8(uint8_t code) {
  std::string s;
  AppendUtf8(s, Cp437ToUnicode(code));
  return s;
}

namespace {

// The glyph a screen shows for every code, as UTF-8.
const std::array<Utf8Glyph, 256>& ScreenGlyphs() {
  static const std::array<Utf8Glyph, 256> glyphs = [] {
    std::array<Utf8Glyph, 256> t{};
    for (int code = 0; code < 256; ++code) t[code] = EncodeGlyph(Cp437ToUnicode(static_cast<uint8_t>(code)));
    return t;
  }();
  return glyphs;
}

// Every code of text as its glyph of the table at out (room for 3 bytes a
// code and one more); the bytes written. Printable ASCII, eight at a time.
size_t GlyphsInto(const std::array<Utf8Glyph, 256>& glyphs, std::string_view text, char* out) {
  const char* s = text.data();
  const size_t size = text.size();
  char* p = out;
  size_t i = 0;
  // Must be true only when the eight output bytes before p equal the eight text bytes before i.
  // The tail step relies on it, both to step back in the output and to know that the text has at
  // least eight bytes.
  bool lastWordAscii = false;  // the eight bytes before i went out as they are
  while (i < size) {
    uint64_t w;
    if (i + 8 <= size) {
      std::memcpy(&w, s + i, 8);
      if (AllPrintableAscii(w)) {
        std::memcpy(p, &w, 8);
        p += 8;
        i += 8;
        lastWordAscii = true;
        continue;
      }
    } else if (lastWordAscii) {
      // The tail, as the last eight bytes of the text: those before i are
      // already out, one byte each.
      std::memcpy(&w, s + size - 8, 8);
      // For a text of 11 bytes with i at 8, the word covers bytes 3 to 10. It is written at p - 5,
      // repeating five bytes already there, and p then advances by the 3 new ones.
      if (AllPrintableAscii(w)) {
        std::memcpy(p - (i + 8 - size), &w, 8);
        p += size - i;
        break;
      }
    }
    // Goes through the whole block of up to eight codes, even if only one of them is not plain
    // ASCII, before the word test is tried again.
    const size_t end = std::min(size, i + 8);
    for (; i < end; ++i) {
      const Utf8Glyph& g = glyphs[static_cast<uint8_t>(s[i])];
      std::memcpy(p, g.bytes, 4);
      p += g.size;
    }
    lastWordAscii = false;
  }
  return static_cast<size_t>(p - out);
}

}  // namespace

size_t Cp437ToFileUtf8(std::string_view text, char* out) { return GlyphsInto(FileGlyphs(), text, out); }

size_t Cp437ToScreenGlyphs(std::string_view text, char* out) { return GlyphsInto(ScreenGlyphs(), text, out); }

// Checks all FieldReadBytes bytes without branching on the length, then either copies them whole
// or falls back to the general conversion. The fallback needs that routine's room of 3 * length +
// 1 bytes. On the fast path the bytes of out past the returned length are overwritten with
// whatever follows the text.
size_t Cp437FieldToScreenGlyphs(const char* text, size_t length, char* out) {
  if (length > FieldReadBytes) return Cp437ToScreenGlyphs(std::string_view(text, length), out);
  // Sixteen bytes at a time: a byte of the text below 32 or above 126 is no
  // glyph of its own.
  using Bytes = uint8_t __attribute__((vector_size(16)));
  static_assert(FieldReadBytes % 16 == 0);
  Bytes other{};
  for (size_t k = 0; k < FieldReadBytes; k += 16) {
    Bytes b;
    std::memcpy(&b, text + k, 16);
    Bytes at = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    at += static_cast<uint8_t>(k);
    // Masks out the bytes past the end of the text, so that what follows a short field cannot
    // force the slow path. With length 20 the second block keeps only positions 16 to 19.
    const Bytes within = at < static_cast<uint8_t>(length);
    // The unsigned subtraction wraps, so one comparison covers both ends: 31 becomes 255 and 127
    // becomes 95, both above 94, while 32 to 126 become 0 to 94.
    other |= (Bytes)(static_cast<uint8_t>(126 - 32) < (b - static_cast<uint8_t>(32))) & within;
  }
  uint64_t found[2];
  std::memcpy(found, &other, sizeof found);
  if ((found[0] | found[1]) != 0) return Cp437ToScreenGlyphs(std::string_view(text, length), out);
  std::memcpy(out, text, FieldReadBytes);
  return length;
}

Cp437Prefix FileUtf8ToCp437(std::string_view utf8, char* out, size_t maxCodes) {
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const size_t size = utf8.size();
  const auto& codes = CodesOfGlyphs();
  Cp437Prefix result;
  char* q = out;
  size_t i = 0;
  bool lastWordAscii = false;  // the eight bytes before i were printable ASCII, one code each
  for (size_t left = maxCodes; i < size && left > 0;) {
    uint64_t w;
    if (left >= 8 && i + 8 <= size && (std::memcpy(&w, p + i, 8), AllPrintableAscii(w))) {
      std::memcpy(q, p + i, 8);
      q += 8;
      i += 8;
      left -= 8;
      lastWordAscii = true;
      continue;
    }
    // The tail, as the last eight bytes of the text: those before i are
    // already out, one code each.
    if (lastWordAscii && i + 8 > size && left >= size - i && (std::memcpy(&w, p + size - 8, 8), AllPrintableAscii(w))) {
      std::memcpy(q - (i + 8 - size), &w, 8);
      q += size - i;
      i = size;
      break;
    }
    lastWordAscii = false;
    --left;
    if (p[i] >= 32 && p[i] < 127) {
      *q++ = static_cast<char>(p[i++]);
      continue;
    }
    const auto u = DecodeUtf8(utf8, i);
    const uint16_t entry = u && *u >= 128 && *u < GlyphTableEnd ? codes[*u] : 0;
    if (!u) result.notUtf8 = true;
    if (entry != 0) {
      *q++ = static_cast<char>(entry - 1);
    } else {
      *q++ = '?';
      ++result.replaced;
    }
  }
  result.codes = static_cast<size_t>(q - out);
  result.cut = i < size;
  return result;
}

// C0 and C1 are refused because they could only start overlong forms of ASCII, and F5 and above
// because they would lead past U+10FFFF.
int Utf8SequenceLength(uint8_t lead) {
  if (lead < 0x80) return 1;
  if (lead < 0xC2) return 0;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  if (lead < 0xF5) return 4;
  return 0;
}

// The lead supplies the top bits and each further byte six more. For E2 82 AC that is 2, then
// 0x82, then 0x20AC.
std::optional<char32_t> DecodeUtf8(std::string_view text, size_t& pos) {
  const auto lead = static_cast<uint8_t>(text[pos]);
  const int length = Utf8SequenceLength(lead);
  if (length == 1) {
    ++pos;
    return lead;
  }
  if (length == 0) {
    ++pos;
    return std::nullopt;
  }
  // The second byte's range is what rules out the overlong forms (after E0 and
  // F0), the surrogates (after ED) and the code points past U+10FFFF (after F4).
  uint8_t low = 0x80, high = 0xBF;
  if (lead == 0xE0) low = 0xA0;
  if (lead == 0xED) high = 0x9F;
  if (lead == 0xF0) low = 0x90;
  if (lead == 0xF4) high = 0x8F;
  char32_t ch = lead & (0x7F >> length);
  size_t i = pos + 1;
  for (int k = 1; k < length; ++k, ++i) {
    // The end of the text reads as 0, which is below every allowed range, so a sequence cut short
    // fails like one with a wrong byte.
    const uint8_t next = i < text.size() ? static_cast<uint8_t>(text[i]) : 0;
    if (next < low || next > high) {
      // The offending byte is not consumed, as it may start a character itself: in E2 41 the first
      // call fails and the next returns 'A'.
      pos = i;
      return std::nullopt;
    }
    ch = (ch << 6) | (next & 0x3F);
    low = 0x80;
    high = 0xBF;
  }
  pos = i;
  return ch;
}

// Writes no terminator. U+2551 becomes E2 95 91: the top four bits, then six, then six.
char* EncodeUtf8(char32_t ch, char* out) {
  if ((ch >= 0xD800 && ch <= 0xDFFF) || ch > 0x10FFFF) ch = 0xFFFD;
  if (ch < 0x80) {
    *out++ = static_cast<char>(ch);
  } else if (ch < 0x800) {
    *out++ = static_cast<char>(0xC0 | (ch >> 6));
    *out++ = static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    *out++ = static_cast<char>(0xE0 | (ch >> 12));
    *out++ = static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | (ch >> 18));
    *out++ = static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (ch & 0x3F));
  }
  return out;
}

void AppendUtf8(std::string& out, char32_t ch) {
  char bytes[4];
  out.append(bytes, static_cast<size_t>(EncodeUtf8(ch, bytes) - bytes));
}

// Unlike GlyphsInto, this leaves control codes as raw bytes and writes no surplus, so three bytes
// a code suffice.
char* Cp437ToUtf8(const char* text, size_t size, char* out) {
  // Every glyph of the code page lies below U+10000: at most three bytes.
  for (size_t i = 0; i < size; ++i) {
    const auto b = static_cast<uint8_t>(text[i]);
    if (b < 128)
      *out++ = static_cast<char>(b);
    else
      out = EncodeUtf8(Cp437ToUnicode(b), out);
  }
  return out;
}

std::string Cp437ToUtf8(std::string_view text) {
  std::string out(text.size() * 3, '\0');
  out.resize(static_cast<size_t>(Cp437ToUtf8(text.data(), text.size(), out.data()) - out.data()));
  return out;
}

// Control characters pass unchanged here, but their glyphs do not map back: U+263A yields the
// replacement, where FileUtf8ToCp437 would give code 1. A refused sequence of several bytes yields
// one replacement.
std::string Utf8ToCp437(std::string_view text, char replacement) {
  std::string out;
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) {
    const auto ch = DecodeUtf8(text, pos);
    const auto code = ch ? UnicodeToCp437(*ch) : std::nullopt;
    out += code ? static_cast<char>(*code) : replacement;
  }
  return out;
}

}  // namespace platform
