// The sort specification reader over any file, and a sort of a few cards by
// every specification it accepts.
#include <cstdio>
#include <string>

#include "core/card_record.h"
#include "core/card_store.h"
#include "fuzz_support.h"
#include "operations/sort_specification.h"
#include "operations/sorting.h"
#include "platform/program_end.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::CheckingConsole& console = fuzz::CleanProgram();
  const std::string spec = fuzz::WorkPath("SPEC.QXS");
  if (FILE* f = std::fopen(spec.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  uint8_t order[11] = {};
  std::string error;
  const bool accepted = Read_Sort_Specification(spec, order, error);
  if (!accepted) {
    if (error.empty()) fuzz::Broken("a refused specification without a reason");
    return 0;
  }
  for (uint8_t f : order)
    if (f < 1 || f > 11) fuzz::Broken("an accepted field number outside 1..11");

  // Cards that differ in every field, blank ones among them.
  CreateStore(fuzz::WorkPath("SORT.VQD"));
  for (int i = 0; i < 12; ++i) {
    CardRecord c;
    BlankCard(c);
    if (i % 5 != 2) {
      for (int f = 1; f <= CardFieldCount; ++f)
        if (FieldOf(f).Kind == KindText) PutFieldText(f, std::string(1, static_cast<char>('a' + (i * f) % 7)), c);
      PutFieldReal(6, (i * 37) % 11, c);
      PutFieldWord(8, static_cast<uint16_t>(30000 + (i * 13) % 9), c);
    }
    WriteCard(static_cast<uint16_t>(i), c);
  }
  std::copy(order, order + 11, SortOrder);
  // A sort that moves cards ends with a message that waits for a key.
  console.Type("Space");
  try {
    Sort_Records();
  } catch (const platform::ProgramEnd&) {
    fuzz::Broken("sorting ended the program");
  }
  console.ClearKeys();
  if (CardCount() != 12) fuzz::Broken("sorting changed the number of cards");
  CloseStore();
  return 0;
}
