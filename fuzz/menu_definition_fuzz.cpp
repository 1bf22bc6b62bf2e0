// The menu definition parser over any 60 lines: it accepts the menu or ends
// the program with its message, and never reads outside its tables.
#include <string>

#include "fuzz_support.h"
#include "menus/menu_table.h"
#include "platform/program_end.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::StartedProgram();
  MenuDefinitionLines lines{};
  size_t line = 0;
  for (size_t i = 0; i < size && line < MenuLines; ++i) {
    if (data[i] == '\n')
      ++line;
    else
      lines[line] += static_cast<char>(data[i]);
  }
  ParsedMenu menu;
  try {
    Parse_Menu(lines, menu);
  } catch (const platform::ProgramEnd& end) {
    if (end.code != 12) fuzz::Broken("a bad menu ended the program with a code other than 12");
    return 0;
  }
  if (menu.MainCount > 10) fuzz::Broken("more than ten main picks");
  for (int m = 1; m <= menu.MainCount; ++m)
    if (menu.Main[m].SubCount > 10) fuzz::Broken("more than ten sub picks");
  return 0;
}
