// Reading every field of any 477 bytes as a card: no read outside the field,
// texts never longer than the field holds, and a text written back reads the same.
#include <cmath>
#include <cstring>

#include "core/card_record.h"
#include "fuzz_support.h"
#include "platform/program_end.h"
#include "support/number_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::StartedProgram();
  CardRecord card;
  std::memcpy(card.bytes.data(), data, std::min<size_t>(size, CardRecordSize));
  try {
    (void)IsBlankCard(card);
    (void)IsCardFlagged(card);
    (void)CardStamp(card);
    for (int f = 1; f <= CardFieldCount; ++f) {
      const std::string text = FieldText(f, card);
      (void)FieldReal(f, card);
      (void)FieldWord(f, card);
      if (FieldOf(f).Kind != KindText) continue;
      if (text.size() > FieldCapacity(f)) fuzz::Broken("a text longer than its field");
      CardRecord copy = card;
      PutFieldText(f, text, copy);
      if (FieldText(f, copy) != text) fuzz::Broken("a text written back reads differently");
      if (copy.bytes[FieldOf(f).Offset] > FieldCapacity(f)) fuzz::Broken("a length byte past the field");
    }
    // The value and the date as the card screen and the printout show them.
    (void)RealToText(FieldReal(6, card), 2);
    (void)RealToText(FieldReal(6, card), 255);
    // Any number a field reads as (a text such as "1e999" among them) stores
    // as a value and reads back as a finite number.
    for (int f = 1; f <= CardFieldCount; ++f) {
      CardRecord copy = card;
      PutFieldReal(6, FieldReal(f, card), copy);
      if (!std::isfinite(FieldReal(6, copy))) fuzz::Broken("a stored value reads back as no number");
    }
    CardRecord copy = card;
    PutFieldReal(6, FieldReal(6, card), copy);
    if (FieldReal(6, copy) != FieldReal(6, card)) fuzz::Broken("a value written back reads differently");
  } catch (const platform::ProgramEnd&) {
    fuzz::Broken("reading a card ended the program");
  }
  return 0;
}
