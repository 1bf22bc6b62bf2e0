// Code page 437, the character set of the text screen's cells, and UTF-8, the
// form of every text that comes from or goes to the world outside: the
// Unicode glyph of every code for a UTF-8 terminal, the nearest ASCII
// character and the line-drawing role for any other, the way back from typed
// Unicode, and the one UTF-8 decoder and encoder that the keyboard, the
// screen, the printer, the console and the file browser's names all use.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The glyph shown for a cell's code; code 0 shows as a blank.
char32_t Cp437ToUnicode(uint8_t code);

// The glyph of a cell's code as UTF-8 text (code 0: a blank).
std::string Cp437GlyphUtf8(uint8_t code);

// The code of a typed character: ASCII as itself, the rest when code page
// 437 has it in 128..255. Glyphs of the control codes (1..31, 127) do not
// map back, so a typed glyph never becomes a control key.
std::optional<uint8_t> UnicodeToCp437(char32_t ch);

// Texts in UTF-8 files (CSV): each code as its glyph, glyph for glyph, except
// code 0, which shows as a blank on the screen and is written as U+2400 (the
// symbol for null) so that a file read back gives the same code. Written into
// a buffer of at least 3 * text.size() + 1 bytes; the bytes written.
size_t Cp437ToFileUtf8(std::string_view text, char* out);

// UTF-8 text as codes: each character the code page lacks, and each byte that
// is not part of valid UTF-8, becomes "?". Written into a buffer, for at most
// maxCodes characters (a file's character never takes fewer bytes than its
// code, so utf8.size() codes hold it all): the codes written,
// how many of them are "?" for what the code page lacks, whether any was "?"
// for bytes that are not UTF-8, and whether any of the text was left over.
struct Cp437Prefix {
  size_t codes = 0;
  size_t replaced = 0;
  bool notUtf8 = false;
  bool cut = false;
};
Cp437Prefix FileUtf8ToCp437(std::string_view utf8, char* out, size_t maxCodes);

// The nearest printable ASCII character, for terminals without UTF-8.
char Cp437ToAscii(uint8_t code);

// What a line-drawing or block code becomes through the terminal's
// alternate character set (double lines drawn as single ones).
enum class LineGlyph {
  None,
  HLine,
  VLine,
  UpperLeft,
  UpperRight,
  LowerLeft,
  LowerRight,
  LeftTee,
  RightTee,
  TopTee,
  BottomTee,
  Cross,
  Block,
  Shade,
};
LineGlyph Cp437LineGlyph(uint8_t code);

// The number of bytes of the UTF-8 sequence that a byte starts: 1 for ASCII,
// 2 to 4 for a lead byte, 0 for a byte that starts none (a continuation byte,
// C0, C1, F5 to FF).
int Utf8SequenceLength(uint8_t lead);

// Decodes the character that starts at text[pos] (pos < size) and moves pos
// past it. Strict: a byte that starts no sequence, a sequence cut short, an
// overlong form, a surrogate (U+D800 to U+DFFF) and a code point past
// U+10FFFF are refused (nullopt); pos then moves past the bytes that cannot
// be part of any character (at least one), and decoding may go on there.
std::optional<char32_t> DecodeUtf8(std::string_view text, size_t& pos);

// Writes the UTF-8 form of a code point at out (at most 4 bytes) and returns
// the end. A surrogate or a value past U+10FFFF is written as U+FFFD.
char* EncodeUtf8(char32_t ch, char* out);
void AppendUtf8(std::string& out, char32_t ch);

// The UTF-8 form of a code-page-437 text: bytes below 128 as themselves (line
// ends and form feeds stay what they are), the others as their glyphs.
std::string Cp437ToUtf8(std::string_view text);
// The same written at out, which has room for 3 bytes a character; returns the end.
char* Cp437ToUtf8(const char* text, size_t size, char* out);

// Appends a code-page-437 text as the glyphs a screen shows for it, in UTF-8:
// printable ASCII as itself, every other code (the control codes 0 to 31 and
// 127 too, 0 as a blank) as its glyph, so that no byte of it is a control.
// Written into a buffer of at least 3 * text.size() + 1 bytes; the bytes written.
size_t Cp437ToScreenGlyphs(std::string_view text, char* out);
// The same for a text of which FieldReadBytes bytes can be read whatever its
// length (a field of a card record), into a buffer with room for
// FieldReadBytes bytes more: read and written in whole words.
constexpr size_t FieldReadBytes = 64;
size_t Cp437FieldToScreenGlyphs(const char* text, size_t length, char* out);

// A UTF-8 text in code page 437: every character as its code, and a refused
// byte sequence or a character the code page lacks as the replacement.
std::string Utf8ToCp437(std::string_view text, char replacement);

}  // namespace platform
