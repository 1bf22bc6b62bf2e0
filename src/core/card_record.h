// One card: a fixed record of 477 bytes, eleven fields at fixed offsets, the
// Flags word (bit 0 = flagged), the Stamp (the day the card was made) and two
// reserved bytes. Multi-byte numbers are little-endian.
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "core/card_fields.h"
#include "core/real48.h"
#include "support/dates.h"

constexpr int CardRecordSize = 477;
constexpr int FlagsOffset = 471;
constexpr int StampOffset = 473;

static_assert(FieldOf(CardFieldCount).Offset + FieldOf(CardFieldCount).Size == FlagsOffset,
              "the flags follow the last field");

struct CardRecord {
  std::array<uint8_t, CardRecordSize> bytes{};
  bool operator==(const CardRecord&) const = default;
};

// Field by field as the card holds it, read in place (field 1 to 11 of the
// kind named), from a CardRecord or from the 477 bytes of a record wherever
// they lie (a file read or mapped whole).

// A text field's characters. A length byte above the field's capacity (a
// damaged record) reads as the capacity.
inline std::string_view FieldTextView(int field, const uint8_t* record) {
  const uint8_t* stored = record + FieldOf(field).Offset;
  return {reinterpret_cast<const char*>(stored + 1), std::min<size_t>(stored[0], FieldCapacity(field))};
}

// The number of a date, word or byte field.
inline uint16_t FieldNumber(int field, const uint8_t* record) {
  const uint8_t* stored = record + FieldOf(field).Offset;
  return FieldOf(field).Kind == KindByte ? stored[0] : static_cast<uint16_t>(stored[0] | (stored[1] << 8));
}

// All the bytes of a field, whatever its kind: for comparing fields as
// stored (a real's 6 bytes, in file order).
inline const uint8_t* FieldBytes(int field, const uint8_t* record) { return record + FieldOf(field).Offset; }

inline std::string_view FieldTextView(int field, const CardRecord& card) {
  return FieldTextView(field, card.bytes.data());
}
inline uint16_t FieldNumber(int field, const CardRecord& card) { return FieldNumber(field, card.bytes.data()); }
inline const uint8_t* FieldBytes(int field, const CardRecord& card) { return FieldBytes(field, card.bytes.data()); }

// The 6 bytes of a real field.
inline Real48 FieldReal48(int field, const CardRecord& card) {
  Real48 r{};
  std::memcpy(r.data(), FieldBytes(field, card), r.size());
  return r;
}

// Whether each text field's length byte fits its field, as in every card the
// program writes: the first bytes of a file that is no card file fail it.
inline bool TextLengthsFit(const CardRecord& card) {
  for (int field = 1; field <= CardFieldCount; ++field)
    if (FieldOf(field).Kind == KindText && FieldBytes(field, card)[0] > FieldCapacity(field)) return false;
  return true;
}

// A text field written in place: its characters, at most FieldCapacity of
// them, go at FieldTextPlace; SetFieldTextLength then says how many (the
// length byte never above the capacity).
inline char* FieldTextPlace(int field, CardRecord& card) {
  return reinterpret_cast<char*>(card.bytes.data() + FieldOf(field).Offset + 1);
}
inline void SetFieldTextLength(int field, size_t length, CardRecord& card) {
  card.bytes[FieldOf(field).Offset] = static_cast<uint8_t>(std::min<size_t>(length, FieldCapacity(field)));
}

// The field's bytes of one card copied into another, exactly as stored.
inline void CopyField(int field, const CardRecord& source, CardRecord& target) {
  std::memcpy(target.bytes.data() + FieldOf(field).Offset, FieldBytes(field, source), FieldOf(field).Size);
}

void BlankCard(CardRecord& card);
void CopyCard(const CardRecord& source, CardRecord& target);
bool IsBlankCard(const CardRecord& card);
void SetCardFlag(CardRecord& card);
void ClearCardFlag(CardRecord& card);
void ToggleCardFlag(CardRecord& card);
bool IsCardFlagged(const CardRecord& card);
void StampWithToday(CardRecord& card);
JulianDay CardStamp(const CardRecord& card);
void SetCardStamp(CardRecord& card, JulianDay day);
// The whole Flags word.
uint16_t CardFlags(const CardRecord& card);
void SetCardFlags(CardRecord& card, uint16_t flags);

std::string FieldText(int field, const CardRecord& card);
// The same written at out, which has room for FieldTextRoom bytes: its length.
constexpr size_t FieldTextRoom = 64;
size_t FieldTextInto(int field, const CardRecord& card, char* out);
double FieldReal(int field, const CardRecord& card);
uint16_t FieldWord(int field, const CardRecord& card);
void PutFieldText(int field, const std::string& text, CardRecord& card);
void PutFieldReal(int field, double value, CardRecord& card);
void PutFieldWord(int field, uint16_t value, CardRecord& card);
