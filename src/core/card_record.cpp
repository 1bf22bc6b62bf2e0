// The card record: the blank card, the flag and stamp, and the reading and
// writing of single fields by number and kind. Every field access goes
// through the field's entry in CardFields and stays inside the field's bytes.
#include "core/card_record.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/real48.h"
#include "support/number_text.h"

namespace {

// Where a field lives: its bytes and its kind. Kinds 3 and 4 are handled by
// every operation although no card field has them.
struct FieldSpot {
  uint8_t* bytes;
  int size;
  uint8_t kind;
};

FieldSpot SpotOf(int field, CardRecord& card) {
  return FieldSpot{card.bytes.data() + FieldOf(field).Offset, FieldOf(field).Size, FieldOf(field).Kind};
}

uint16_t LoadWord(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

void StoreWord(uint8_t* p, uint16_t value) {
  p[0] = static_cast<uint8_t>(value & 0xFF);
  p[1] = static_cast<uint8_t>(value >> 8);
}

// A real as a 16-bit number (rounded; outside 0..65535 held at the nearer end).
uint16_t RealToWord(double value) {
  if (std::isnan(value) || value <= 0) return 0;
  if (value >= 65535) return 65535;
  return static_cast<uint16_t>(std::lround(value));
}

// Writes a number into a word, date or byte field (a byte field holds at most 255).
void StoreNumber(const FieldSpot& spot, uint16_t value) {
  if (spot.kind == KindByte) {
    spot.bytes[0] = static_cast<uint8_t>(std::min<uint16_t>(value, 255));
  } else {
    StoreWord(spot.bytes, value);
  }
}

void StoreText(const FieldSpot& spot, const std::string& text) {
  const size_t length = std::min<size_t>(text.size(), static_cast<size_t>(spot.size - 1));
  std::memset(spot.bytes, 0, static_cast<size_t>(spot.size));
  spot.bytes[0] = static_cast<uint8_t>(length);
  std::memcpy(spot.bytes + 1, text.data(), length);
}

void StoreReal(const FieldSpot& spot, double value) {
  const Real48 r = DoubleToReal48(value);
  std::memcpy(spot.bytes, r.data(), r.size());
}

}  // namespace

void BlankCard(CardRecord& card) {
  card.bytes.fill(0);
  StampWithToday(card);
}

void CopyCard(const CardRecord& source, CardRecord& target) { target.bytes = source.bytes; }

// A 6-byte real is 0 exactly when its exponent byte is.
bool IsBlankCard(const CardRecord& card) {
  for (int field = 1; field <= CardFieldCount; ++field) {
    switch (FieldOf(field).Kind) {
      case KindText:
      case KindReal:
        if (FieldBytes(field, card)[0] != 0) return false;
        break;
      case KindDate:
        if (FieldNumber(field, card) != 0) return false;
        break;
      default: break;
    }
  }
  return true;
}

void SetCardFlag(CardRecord& card) { SetCardFlags(card, 1); }

void ClearCardFlag(CardRecord& card) { SetCardFlags(card, 0); }

void ToggleCardFlag(CardRecord& card) { card.bytes[FlagsOffset] ^= 1; }

bool IsCardFlagged(const CardRecord& card) { return (card.bytes[FlagsOffset] & 1) != 0; }

uint16_t CardFlags(const CardRecord& card) { return LoadWord(card.bytes.data() + FlagsOffset); }

void SetCardFlags(CardRecord& card, uint16_t flags) { StoreWord(card.bytes.data() + FlagsOffset, flags); }

void StampWithToday(CardRecord& card) { SetCardStamp(card, TodayDay()); }

JulianDay CardStamp(const CardRecord& card) { return LoadWord(card.bytes.data() + StampOffset); }

void SetCardStamp(CardRecord& card, JulianDay day) { StoreWord(card.bytes.data() + StampOffset, day); }

std::string FieldText(int field, const CardRecord& card) {
  if (!IsFieldNumber(field)) return {};
  switch (FieldOf(field).Kind) {
    case KindText: return std::string(FieldTextView(field, card));
    case KindReal: return RealToText(Real48ToDouble(FieldReal48(field, card)), 2);
    case KindDate: return DayToDateText(FieldNumber(field, card), 2);
    default: return LongToText(FieldNumber(field, card));
  }
}

size_t FieldTextInto(int field, const CardRecord& card, char* out) {
  if (!IsFieldNumber(field)) return 0;
  std::string text;
  switch (FieldOf(field).Kind) {
    case KindText: {
      const std::string_view stored = FieldTextView(field, card);
      std::memcpy(out, stored.data(), stored.size());
      return stored.size();
    }
    case KindReal: return RealToChars(Real48ToDouble(FieldReal48(field, card)), 2, out);
    case KindDate: text = DayToDateText(FieldNumber(field, card), 2); break;
    default: text = LongToText(FieldNumber(field, card)); break;
  }
  std::memcpy(out, text.data(), text.size());
  return text.size();
}

double FieldReal(int field, const CardRecord& card) {
  if (!IsFieldNumber(field)) return 0.0;
  switch (FieldOf(field).Kind) {
    case KindText: return TextToReal(std::string(FieldTextView(field, card)));
    case KindReal: return Real48ToDouble(FieldReal48(field, card));
    default: return FieldNumber(field, card);
  }
}

uint16_t FieldWord(int field, const CardRecord& card) {
  if (!IsFieldNumber(field)) return 0;
  switch (FieldOf(field).Kind) {
    case KindText: return DateTextToDay(std::string(FieldTextView(field, card)), 2);
    case KindReal: return 0;
    default: return FieldNumber(field, card);
  }
}

// Stores a text in the field's own kind: a text as it is (cut to the field's
// capacity), a real or a number as the text reads, a date as the day of a
// MM/DD/YYYY text (a text without digits, such as the blank template, is no date).
void PutFieldText(int field, const std::string& text, CardRecord& card) {
  if (!IsFieldNumber(field)) return;
  const FieldSpot spot = SpotOf(field, card);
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
  const FieldSpot spot = SpotOf(field, card);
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
  const FieldSpot spot = SpotOf(field, card);
  switch (spot.kind) {
    case KindText: StoreText(spot, DayToDateText(value, 2)); break;
    case KindReal: StoreReal(spot, value); break;
    default: StoreNumber(spot, value); break;
  }
}
