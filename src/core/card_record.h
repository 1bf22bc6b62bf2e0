// One card: a fixed record of 477 bytes, eleven fields at fixed offsets, the
// Flags word (bit 0 = flagged), the Stamp (the day the card was made) and two
// reserved bytes. Multi-byte numbers are little-endian.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "support/dates.h"

constexpr int CardRecordSize = 477;
constexpr int CardFieldCount = 11;
constexpr int FlagsOffset = 471;
constexpr int StampOffset = 473;

struct CardRecord {
  std::array<uint8_t, CardRecordSize> bytes{};
  bool operator==(const CardRecord&) const = default;
};

enum FieldKind : uint8_t { KindText = 1, KindDate = 2, KindWord = 3, KindByte = 4, KindReal = 5 };

// Indexed by field number 1..11 (entry 0 unused).
extern const uint16_t FieldSize[CardFieldCount + 1];
extern const uint8_t FieldKindOf[CardFieldCount + 1];
extern uint16_t FieldOffset[CardFieldCount + 1];
extern const char* const FieldLabel[CardFieldCount + 1];  // 13 characters each, "Title        "

void ComputeFieldOffsets();

void BlankCard(CardRecord& card);
void CopyCard(const CardRecord& source, CardRecord& target);
bool IsBlankCard(const CardRecord& card);
void SetCardFlag(CardRecord& card);
void ClearCardFlag(CardRecord& card);
void ToggleCardFlag(CardRecord& card);
bool IsCardFlagged(const CardRecord& card);
void StampWithToday(CardRecord& card);
JulianDay CardStamp(const CardRecord& card);

std::string FieldText(int field, const CardRecord& card);
// The same written at out, which has room for FieldTextRoom bytes: its length.
constexpr size_t FieldTextRoom = 64;
size_t FieldTextInto(int field, const CardRecord& card, char* out);
double FieldReal(int field, const CardRecord& card);
uint16_t FieldWord(int field, const CardRecord& card);
void PutFieldText(int field, const std::string& text, CardRecord& card);
void PutFieldReal(int field, double value, CardRecord& card);
void PutFieldWord(int field, uint16_t value, CardRecord& card);
