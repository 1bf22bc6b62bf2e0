// The whole program over the headless console, for timing it as a process:
// start-up, the keys of a script, and the end the script leads to (Esc on the
// menu quits, which closes the card file). Nothing is drawn on a terminal.
//
//   kelvane_scripted [--keys-file FILE] [--report] [--screen] CARDFILE [KEY...]
//
// Each KEY, and each line of the keys file, is a key name ("Enter", "Down",
// "F10", "A-x") or literal text, as the headless console reads them. The first
// key ends the title's wait and is the menu's first. --report prints the current card number on
// standard output when the program ends; --screen prints the last screen on
// standard error. A script that runs out of keys before the program ends
// exits with status 3 and shows where it stopped.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "platform/console.h"
#include "platform/headless_console.h"
#include "platform/program_end.h"
#include "platform/text_screen.h"

namespace {

void PrintScreen() {
  for (int y = 1; y <= platform::ScreenRows; ++y) {
    std::string row;
    for (int x = 1; x <= platform::ScreenColumns; ++x) {
      const uint8_t ch = platform::CellAt(x, y).ch;
      row += ch >= 32 && ch < 127 ? static_cast<char>(ch) : (ch == 0 ? ' ' : '#');
    }
    std::fprintf(stderr, "%s\n", row.c_str());
  }
}

int Usage() {
  std::fprintf(stderr, "usage: kelvane_scripted [--keys-file FILE] [--report] [--screen] CARDFILE [KEY...]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> keys;
  std::string cardFile;
  bool report = false, screen = false;
  int i = 1;
  for (; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--report") {
      report = true;
    } else if (a == "--screen") {
      screen = true;
    } else if (a == "--keys-file" && i + 1 < argc) {
      std::ifstream in(argv[++i]);
      if (!in) {
        std::fprintf(stderr, "kelvane_scripted: cannot read %s\n", argv[i]);
        return 2;
      }
      for (std::string line; std::getline(in, line);)
        if (!line.empty()) keys.push_back(line);
    } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
      return Usage();
    } else {
      break;
    }
  }
  if (i >= argc) return Usage();
  cardFile = argv[i++];
  for (; i < argc; ++i) keys.emplace_back(argv[i]);

  platform::HeadlessConsole console;
  for (const auto& k : keys) console.Type(k);
  platform::InstallConsole(&console);
  int code = 0;
  try {
    RunKelvane({cardFile});
  } catch (const platform::ProgramEnd& end) {
    code = end.code;
    if (!end.consoleText.empty()) std::fprintf(stderr, "%s\n", end.consoleText.c_str());
  } catch (const platform::KeysExhausted&) {
    std::fprintf(stderr, "kelvane_scripted: the program wanted more keys than the script holds; its screen:\n");
    PrintScreen();
    platform::InstallConsole(nullptr);
    return 3;
  }
  if (report) std::printf("current card %u\n", static_cast<unsigned>(CurrentCardNo));
  if (screen) PrintScreen();
  platform::InstallConsole(nullptr);
  return code;
}
