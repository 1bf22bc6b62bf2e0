// The card record: field tables, the blank card, the flag and stamp, and the
// reading and writing of single fields by number and kind. Every field access
// goes through FieldOffset and FieldSize and stays inside the field's bytes.
#include "core/card_record.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/real48.h"
#include "support/number_text.h"

const uint16_t FieldSize[CardFieldCount + 1] = {0, 41, 61, 61, 61, 15, 6, 41, 2, 61, 61, 61};
const uint8_t FieldKindOf[CardFieldCount + 1] = {0, KindText, KindText, KindText, KindText, KindText, KindReal,
                                                 KindText, KindDate, KindText, KindText, KindText};
uint16_t FieldOffset[CardFieldCount + 1] = {};
const char* const FieldLabel[CardFieldCount + 1] = {
    "",
    "Title        ",
    "Subject      ",
    "Description  ",
    "Desc [2]     ",
    "Cat/Neg #    ",
    "Value       $",
    "SubTopic     ",
    "Date         ",
    "Equipment    ",
    "Film/Proc    ",
    "Printing     ",
};

namespace {

// Where a field lives: its bytes and its kind. Kinds 3 and 4 are handled by
// every operation although no card field has them.
struct FieldSpot {
  const uint8_t* bytes;
  int size;
  uint8_t kind;
};

struct MutableFieldSpot {
  uint8_t* bytes;
  int size;
  uint8_t kind;
};

bool IsFieldNumber(int field) { return field >= 1 && field <= CardFieldCount; }

FieldSpot SpotOf(int field, const CardRecord& card) {
  return FieldSpot{card.bytes.data() + FieldOffset[field], FieldSize[field], FieldKindOf[field]};
}

MutableFieldSpot SpotOf(int field, CardRecord& card) {
  return MutableFieldSpot{card.bytes.data() + FieldOffset[field], FieldSize[field], FieldKindOf[field]};
}

uint16_t LoadWord(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

void StoreWord(uint8_t* p, uint16_t value) {
  p[0] = static_cast<uint8_t>(value & 0xFF);
  p[1] = static_cast<uint8_t>(value >> 8);
}

// The stored text of a text field. A length byte above the field's capacity
// (a damaged record) reads as the capacity.
std::string StoredText(const FieldSpot& spot) {
  const int length = std::min<int>(spot.bytes[0], spot.size - 1);
  return std::string(reinterpret_cast<const char*>(spot.bytes + 1), static_cast<size_t>(length));
}

double StoredReal(const FieldSpot& spot) {
  Real48 r{};
  std::memcpy(r.data(), spot.bytes, r.size());
  return Real48ToDouble(r);
}

// The number of a word, date or byte field.
uint16_t StoredNumber(const FieldSpot& spot) {
  return spot.kind == KindByte ? spot.bytes[0] : LoadWord(spot.bytes);
}

// A real as a 16-bit number (rounded; outside 0..65535 held at the nearer end).
uint16_t RealToWord(double value) {
  if (std::isnan(value) || value <= 0) return 0;
  if (value >= 65535) return 65535;
  return static_cast<uint16_t>(std::lround(value));
}

// Writes a number into a word, date or byte field (a byte field holds at most 255).
void StoreNumber(const MutableFieldSpot& spot, uint16_t value) {
  if (spot.kind == KindByte) {
    spot.bytes[0] = static_cast<uint8_t>(std::min<uint16_t>(value, 255));
  } else {
    StoreWord(spot.bytes, value);
  }
}

void StoreText(const MutableFieldSpot& spot, const std::string& text) {
  const size_t length = std::min<size_t>(text.size(), static_cast<size_t>(spot.size - 1));
  std::memset(spot.bytes, 0, static_cast<size_t>(spot.size));
  spot.bytes[0] = static_cast<uint8_t>(length);
  std::memcpy(spot.bytes + 1, text.data(), length);
}

void StoreReal(const MutableFieldSpot& spot, double value) {
  const Real48 r = DoubleToReal48(value);
  std::memcpy(spot.bytes, r.data(), r.size());
}

}  // namespace

void ComputeFieldOffsets() {
  uint16_t offset = 0;
  for (int field = 1; field <= CardFieldCount; ++field) {
    FieldOffset[field] = offset;
    offset = static_cast<uint16_t>(offset + FieldSize[field]);
  }
}

void BlankCard(CardRecord& card) {
  card.bytes.fill(0);
  StampWithToday(card);
}

void CopyCard(const CardRecord& source, CardRecord& target) { target.bytes = source.bytes; }

bool IsBlankCard(const CardRecord& card) {
  for (int field = 1; field <= CardFieldCount; ++field) {
    const FieldSpot spot = SpotOf(field, card);
    switch (spot.kind) {
      case KindText:
        if (spot.bytes[0] != 0) return false;
        break;
      case KindReal:
        // A 6-byte real is 0 exactly when its exponent byte is.
        if (spot.bytes[0] != 0) return false;
        break;
      case KindDate:
        if (LoadWord(spot.bytes) != 0) return false;
        break;
      default:
        break;
    }
  }
  return true;
}

void SetCardFlag(CardRecord& card) { StoreWord(card.bytes.data() + FlagsOffset, 1); }

void ClearCardFlag(CardRecord& card) { StoreWord(card.bytes.data() + FlagsOffset, 0); }

void ToggleCardFlag(CardRecord& card) { card.bytes[FlagsOffset] ^= 1; }

bool IsCardFlagged(const CardRecord& card) { return (card.bytes[FlagsOffset] & 1) != 0; }

void StampWithToday(CardRecord& card) { StoreWord(card.bytes.data() + StampOffset, TodayDay()); }

JulianDay CardStamp(const CardRecord& card) { return LoadWord(card.bytes.data() + StampOffset); }

std::string FieldText(int field, const CardRecord& card) {
  if (!IsFieldNumber(field)) return {};
  const FieldSpot spot = SpotOf(field, card);
  switch (spot.kind) {
    case KindText: return StoredText(spot);
    case KindReal: return RealToText(StoredReal(spot), 2);
    case KindDate: return DayToDateText(LoadWord(spot.bytes), 2);
    default: return LongToText(StoredNumber(spot));
  }
}

size_t FieldTextInto(int field, const CardRecord& card, char* out) {
  if (!IsFieldNumber(field)) return 0;
  const FieldSpot spot = SpotOf(field, card);
  std::string text;
  switch (spot.kind) {
    case KindText: {
      const size_t length = std::min<size_t>(spot.bytes[0], static_cast<size_t>(spot.size - 1));
      std::memcpy(out, spot.bytes + 1, length);
      return length;
    }
    case KindReal: return RealToChars(StoredReal(spot), 2, out);
    case KindDate: text = DayToDateText(LoadWord(spot.bytes), 2); break;
    default: text = LongToText(StoredNumber(spot)); break;
  }
  std::memcpy(out, text.data(), text.size());
  return text.size();
}

double FieldReal(int field, const CardRecord& card) {
  if (!IsFieldNumber(field)) return 0.0;
  const FieldSpot spot = SpotOf(field, card);
  switch (spot.kind) {
    case KindText: return TextToReal(StoredText(spot));
    case KindReal: return StoredReal(spot);
    default: return StoredNumber(spot);
  }
}

uint16_t FieldWord(int field, const CardRecord& card) {
  if (!IsFieldNumber(field)) return 0;
  const FieldSpot spot = SpotOf(field, card);
  switch (spot.kind) {
    case KindText: return DateTextToDay(StoredText(spot), 2);
    case KindReal: return 0;
    default: return StoredNumber(spot);
  }
}

// Stores a text in the field's own kind: a text as it is (cut to the field's
// capacity), a real or a number as the text reads, a date as the day of a
// MM/DD/YYYY text (a text without digits, such as the blank template, is no date).
void PutFieldText(int field, const std::string& text, CardRecord& card) {
  if (!IsFieldNumber(field)) return;
  const MutableFieldSpot spot = SpotOf(field, card);
  switch (spot.kind) {
    case KindText: StoreText(spot, text); break;
    case KindReal: StoreReal(spot, TextToReal(text)); break;
    case KindDate: StoreNumber(spot, DigitsOnly(text).empty() ? 0 : DateTextToDay(text, 2)); break;
    default: StoreNumber(spot, RealToWord(static_cast<double>(TextToLong(text)))); break;
  }
}

// Stores a real in the field's own kind: as a text with 2 decimals, in the
// 6-byte form, or as a rounded 16-bit number.
void PutFieldReal(int field, double value, CardRecord& card) {
  if (!IsFieldNumber(field)) return;
  const MutableFieldSpot spot = SpotOf(field, card);
  switch (spot.kind) {
    case KindText: StoreText(spot, RealToText(value, 2)); break;
    case KindReal: StoreReal(spot, value); break;
    default: StoreNumber(spot, RealToWord(value)); break;
  }
}

// Stores a 16-bit number in the field's own kind: in a text field as the
// MM/DD/YYYY text of that day (the counterpart of FieldWord), otherwise as the number.
void PutFieldWord(int field, uint16_t value, CardRecord& card) {
  if (!IsFieldNumber(field)) return;
  const MutableFieldSpot spot = SpotOf(field, card);
  switch (spot.kind) {
    case KindText: StoreText(spot, DayToDateText(value, 2)); break;
    case KindReal: StoreReal(spot, value); break;
    default: StoreNumber(spot, value); break;
  }
}
