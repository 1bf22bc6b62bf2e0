#include "core/card_record.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/clock.h"

namespace {

class CardRecordTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetFixedToday(1989, 12, 25); }
  void TearDown() override { platform::ClearFixedToday(); }

  static std::string Bytes(const CardRecord& card, int from, int count) {
    return std::string(reinterpret_cast<const char*>(card.bytes.data() + from), static_cast<size_t>(count));
  }
};

TEST_F(CardRecordTest, FieldsLieAtTheirOffsets) {
  const uint16_t offsets[] = {0, 41, 102, 163, 224, 239, 245, 286, 288, 349, 410};
  for (int field = 1; field <= CardFieldCount; ++field) EXPECT_EQ(FieldOf(field).Offset, offsets[field - 1]) << field;
  EXPECT_STREQ(FieldOf(6).Label, "Value       $");
  EXPECT_STREQ(FieldOf(4).Label, "Desc [2]     ");
}

// The readers in place see the card's own bytes: a change to the card shows
// at once, and a damaged length byte never reaches past the field.
TEST_F(CardRecordTest, FieldsReadInPlace) {
  CardRecord card;
  PutFieldText(9, "Leica M3", card);
  PutFieldWord(8, 32865, card);
  PutFieldReal(6, 12.5, card);
  const std::string_view equipment = FieldTextView(9, card);
  EXPECT_EQ(equipment, "Leica M3");
  card.bytes[289] = 'l';
  EXPECT_EQ(equipment, "leica M3");
  EXPECT_EQ(FieldNumber(8, card), 32865);
  EXPECT_EQ(FieldReal48(6, card), (Real48{0x84, 0, 0, 0, 0, 0x48}));

  card.bytes[288] = 61;  // one past what Equipment holds
  EXPECT_EQ(FieldTextView(9, card).size(), 60u);
  EXPECT_FALSE(TextLengthsFit(card));
  card.bytes[288] = 60;
  EXPECT_TRUE(TextLengthsFit(card));

  // A text written in place never says it is longer than its field.
  std::memcpy(FieldTextPlace(5, card), "12345678901234", 14);
  SetFieldTextLength(5, 20, card);
  EXPECT_EQ(card.bytes[224], 14);
  EXPECT_EQ(FieldText(5, card), "12345678901234");
  EXPECT_EQ(card.bytes[239], 0x84) << "the Value was overwritten";

  CardRecord other;
  other.bytes.fill(0x55);
  CopyField(9, card, other);
  EXPECT_EQ(FieldTextView(9, other), FieldTextView(9, card));
  EXPECT_EQ(other.bytes[287], 0x55);
  EXPECT_EQ(other.bytes[349], 0x55) << "Film/Proc was overwritten";
}

TEST_F(CardRecordTest, ATextIsALengthByteAndItsCharacters) {
  CardRecord card;
  PutFieldText(1, "abc", card);
  EXPECT_EQ(Bytes(card, 0, 5), std::string("\x03"
                                           "abc\0",
                                           5));
  EXPECT_EQ(FieldText(1, card), "abc");
  // A shorter text clears what the longer one left behind.
  PutFieldText(1, "abcdef", card);
  PutFieldText(1, "xy", card);
  EXPECT_EQ(Bytes(card, 0, 7), std::string("\x02xy\0\0\0\0", 7));
  PutFieldText(5, "NEG-0042", card);
  EXPECT_EQ(card.bytes[224], 8);
  EXPECT_EQ(FieldText(5, card), "NEG-0042");
}

TEST_F(CardRecordTest, TextsNeverLeaveTheirField) {
  CardRecord card;
  // With every byte at 0x55, a write beyond the field shows even if it writes zeros.
  card.bytes.fill(0x55);
  PutFieldText(1, std::string(100, 'T'), card);
  EXPECT_EQ(card.bytes[0], 40);
  EXPECT_EQ(FieldText(1, card), std::string(40, 'T'));
  EXPECT_EQ(card.bytes[41], 0x55) << "the Subject was overwritten";
  // A damaged length byte reads as the field's capacity.
  CardRecord damaged;
  PutFieldText(5, "12345678901234", damaged);
  PutFieldReal(6, 12.5, damaged);
  // Field 5 holds 14 characters, so a length of 200 must not make the read run on into the real at
  // 239.
  damaged.bytes[224] = 200;
  EXPECT_EQ(FieldText(5, damaged), "12345678901234");
  EXPECT_EQ(FieldReal(6, damaged), 12.5);
  damaged.bytes[0] = 255;
  EXPECT_EQ(FieldText(1, damaged).size(), 40u);
  EXPECT_FALSE(IsBlankCard(damaged));
}

TEST_F(CardRecordTest, TheValueIsASixByteReal) {
  CardRecord card;
  PutFieldReal(6, 12.5, card);
  // The first byte is the exponent, biased by 129: 0x84 is 132, so 2^3, and 12.5 / 8 = 1.5625. The
  // leading 1 is not stored; 0.5625 * 128 = 72 = 0x48 tops the fraction.
  EXPECT_EQ(Bytes(card, 239, 6), std::string("\x84\0\0\0\0\x48", 6));
  EXPECT_EQ(Bytes(card, 233, 6), std::string(6, '\0'));
  EXPECT_EQ(card.bytes[245], 0);
  EXPECT_EQ(FieldReal(6, card), 12.5);
  EXPECT_EQ(FieldText(6, card), "12.50");
  EXPECT_EQ(FieldWord(6, card), 0);
  PutFieldText(6, "1234.56", card);
  EXPECT_EQ(Bytes(card, 239, 6), std::string("\x8B\x1F\x85\xEB\x51\x1A", 6));
}

TEST_F(CardRecordTest, TheDateIsADayNumber) {
  CardRecord card;
  EXPECT_EQ(FieldText(8, card), "  /  /    ");
  PutFieldWord(8, 32865, card);
  // The low byte comes first: 32865 is 0x8061, stored as 0x61, 0x80.
  EXPECT_EQ(card.bytes[286], 32865 & 0xFF);
  EXPECT_EQ(card.bytes[287], 32865 >> 8);
  EXPECT_EQ(FieldText(8, card), "12/25/1989");
  EXPECT_EQ(FieldWord(8, card), 32865);
  EXPECT_EQ(FieldReal(8, card), 32865.0);
  PutFieldText(8, "02/29/2000", card);
  // 01/01/2000 is day 36524, and February 29 comes 59 days later.
  EXPECT_EQ(FieldWord(8, card), 36583);
  // The blank template is no date, not the day it would convert to.
  PutFieldText(8, "  /  /    ", card);
  EXPECT_EQ(FieldWord(8, card), 0);
  PutFieldReal(8, 40000.4, card);
  EXPECT_EQ(FieldWord(8, card), 40000);
}

TEST_F(CardRecordTest, TextFieldsReadAsNumbersAndDates) {
  CardRecord card;
  PutFieldText(7, "12/25/1989", card);
  EXPECT_EQ(FieldWord(7, card), 32865);
  PutFieldText(7, "19.5", card);
  EXPECT_EQ(FieldReal(7, card), 19.5);
  PutFieldText(7, "not a number", card);
  EXPECT_EQ(FieldReal(7, card), 0.0);
  PutFieldReal(7, 3.14159, card);
  EXPECT_EQ(FieldText(7, card), "3.14");
  PutFieldWord(7, 32865, card);
  EXPECT_EQ(FieldText(7, card), "12/25/1989");
}

TEST_F(CardRecordTest, BlankCardsAndTheBlankTest) {
  CardRecord card;
  card.bytes.fill(0xAA);
  BlankCard(card);
  EXPECT_EQ(CardStamp(card), 32865);
  for (int i = 0; i < CardRecordSize; ++i) {
    if (i == StampOffset || i == StampOffset + 1) continue;
    EXPECT_EQ(card.bytes[i], 0) << i;
  }
  EXPECT_TRUE(IsBlankCard(card));
  SetCardFlag(card);
  card.bytes[475] = 9;
  EXPECT_TRUE(IsBlankCard(card)) << "flag, stamp and reserved bytes are not content";
  // Bytes after a text's last character carry no meaning.
  CardRecord leftovers = card;
  leftovers.bytes[5] = 'q';
  EXPECT_TRUE(IsBlankCard(leftovers));

  CardRecord withValue = card;
  PutFieldReal(6, 0.01, withValue);
  EXPECT_FALSE(IsBlankCard(withValue));
  CardRecord withDate = card;
  PutFieldWord(8, 1, withDate);
  EXPECT_FALSE(IsBlankCard(withDate));
  // Fields 6 and 8 are left out: they hold the real and the date, tried just above.
  for (int field : {1, 2, 3, 4, 5, 7, 9, 10, 11}) {
    CardRecord withText = card;
    PutFieldText(field, "x", withText);
    EXPECT_FALSE(IsBlankCard(withText)) << field;
  }
}

TEST_F(CardRecordTest, FlagWordAndStamp) {
  CardRecord card;
  // Toggling flips bit 0 and keeps the rest (3, 2, 3), while setting and clearing write the whole
  // word, so that stray bits in either byte are gone afterwards.
  card.bytes[FlagsOffset] = 3;
  ToggleCardFlag(card);
  EXPECT_EQ(card.bytes[FlagsOffset], 2);
  EXPECT_FALSE(IsCardFlagged(card));
  ToggleCardFlag(card);
  EXPECT_EQ(card.bytes[FlagsOffset], 3);
  card.bytes[FlagsOffset + 1] = 0x80;
  SetCardFlag(card);
  EXPECT_EQ(card.bytes[FlagsOffset], 1);
  EXPECT_EQ(card.bytes[FlagsOffset + 1], 0);
  EXPECT_TRUE(IsCardFlagged(card));
  card.bytes[FlagsOffset + 1] = 0x80;
  ClearCardFlag(card);
  EXPECT_EQ(card.bytes[FlagsOffset], 0);
  EXPECT_EQ(card.bytes[FlagsOffset + 1], 0);

  platform::SetFixedToday(2000, 1, 1);
  StampWithToday(card);
  EXPECT_EQ(CardStamp(card), 36524);
  EXPECT_EQ(card.bytes[StampOffset], 36524 & 0xFF);
  EXPECT_EQ(card.bytes[StampOffset + 1], 36524 >> 8);

  CardRecord copy;
  card.bytes[476] = 7;
  CopyCard(card, copy);
  EXPECT_EQ(copy, card);
}

}  // namespace
