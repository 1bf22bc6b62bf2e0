// The card screen and its edit loop over any small card file under any keys:
// paging, typing, the card keys (blank, recall, copy, stamp, jump, locate,
// sort, delete) and the ends of the program. No crash, no fatal error of the
// field engine, and the file holds whole cards afterwards.
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "app/edit_loop.h"
#include "app/main_loop.h"
#include "core/card_record.h"
#include "core/card_store.h"
#include "fields/dialog_settings.h"
#include "fuzz_support.h"
#include "platform/files.h"
#include "platform/program_end.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A jump far past the end grows the file with blank cards; a small limit
  // on the card file's size keeps each input quick (the write then ends the
  // program with its runtime error line, one of the ends checked below). The
  // limit is the program's own, not the system's, which would also cut the
  // fuzzer's log and a late crash report.
  platform::SetWriteAtLimit(200 * CardRecordSize);
  fuzz::CheckingConsole& console = fuzz::CleanProgram();
  AdjustDialogSettings();
  fuzz::Input in(data, size);
  const int cards = in.Byte() % 6;
  const std::string path = fuzz::WorkPath("EDIT.VQD");
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    for (int i = 0; i < cards; ++i) {
      auto card = in.Bytes(CardRecordSize);
      card.resize(CardRecordSize);
      std::fwrite(card.data(), 1, card.size(), f);
    }
    std::fclose(f);
  }
  CurrentCardNo = in.Byte() % 8;
  fuzz::QueueKeys(console, in);
  try {
    OpenStore(path);
    while (console.KeysLeft() > 0) EditCards();
  } catch (const platform::KeysExhausted&) {
  } catch (const platform::ProgramEnd& end) {
    const bool known = end.code == 0 || end.consoleText.rfind("Runtime error ", 0) == 0;
    if (!known) fuzz::Broken("the edit loop ended the program in an unknown way");
  }
  CloseStore();
  struct stat st {};
  if (stat(path.c_str(), &st) == 0 && st.st_size % CardRecordSize != 0 && st.st_size < 200 * CardRecordSize)
    fuzz::Broken("the card file holds a torn card");
  return 0;
}
