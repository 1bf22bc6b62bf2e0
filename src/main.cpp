// Kelvane: the command line, the terminal, and the one place where the
// program's end turns into an exit code.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "core/app/main_loop.h"
#include "platform/console.h"
#include "platform/program_end.h"
#include "platform/terminal.h"

namespace {

constexpr const char* kUsage =
    "Usage: kelvane [--mouse] [--] [CARDFILE]\n"
    "A card-file database for a photographer's collection.\n"
    "  CARDFILE   the card file to open or create; without it a file browser\n"
    "             offers the card files (*.VQD) of the current directory\n"
    "  --mouse    let the mouse buttons and wheel act on menus and lists\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "Environment:\n"
    "  KELVANE_PRINTER  \"|COMMAND\" prints through the command, any other value to\n"
    "                   a file; unset: lp when installed, else the file LPT1.TXT\n"
    "  LPDEST, PRINTER  the printer lp prints to when KELVANE_PRINTER is unset\n"
    "                   (LPDEST first; neither set: the spooler's default)\n"
    "  NO_COLOR         set and not empty: the monochrome palette\n"
    "  ESCDELAY         milliseconds to tell a lone Esc from an Alt key (25)\n"
    "See kelvane(1) for the keys, the files and the exit status.\n";

}  // namespace

int main(int argc, char** argv) {
  platform::TerminalOptions options;
  std::vector<std::string> cardFile;
  bool endOfOptions = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (!endOfOptions && arg == "--") {
      endOfOptions = true;
    } else if (!endOfOptions && arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (!endOfOptions && arg == "--version") {
      std::puts("Kelvane 1.0");
      return 0;
    } else if (!endOfOptions && arg == "--mouse") {
      options.mouse = true;
    } else if (!endOfOptions && arg.size() > 1 && arg[0] == '-') {
      std::fprintf(stderr, "kelvane: unknown option %s\n%s", platform::ConsoleSafeText(arg).c_str(), kUsage);
      return 2;
    } else {
      cardFile.push_back(arg);
    }
  }

  std::string error;
  auto console = platform::OpenTerminal(options, error);
  if (!console) {
    std::fprintf(stderr, "kelvane: %s\n", platform::ConsoleSafeText(error).c_str());
    return 1;
  }
  platform::InstallConsole(console.get());
  platform::InstallSignalHandlers();

  int code = 0;
  std::string consoleText;
  try {
    RunKelvane(cardFile);
  } catch (const platform::ProgramEnd& end) {
    code = end.code;
    consoleText = end.consoleText;
  } catch (const std::exception& fault) {
    // Not an end of the program's own: say what went wrong once the terminal is back.
    code = 70;
    consoleText = std::string("kelvane: internal error: ") + fault.what();
  }
  console->Restore();
  platform::InstallConsole(nullptr);
  if (!consoleText.empty()) std::fprintf(stderr, "%s\n", platform::ConsoleSafeText(consoleText).c_str());
  return code;
}
