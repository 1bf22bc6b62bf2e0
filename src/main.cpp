// Kelvane: the command line, the terminal, and the one place where the
// program's end turns into an exit code.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "operations/csv_commands.h"
#include "operations/csv_transfer.h"
#include "operations/photo_commands.h"
#include "photos/photo_links.h"
#include "platform/console.h"
#include "platform/program_end.h"
#include "platform/terminal.h"

namespace {

constexpr const char* kUsage =
    "Usage: kelvane [--mouse] [--photos DIR]... [--] [CARDFILE]\n"
    "       kelvane --export-csv CARDFILE [-o FILE.csv]\n"
    "       kelvane --import-csv FILE.csv CARDFILE\n"
    "       kelvane --import-photos DIR CARDFILE [--photos DIR]...\n"
    "A card-file database for a photographer's collection.\n"
    "  CARDFILE          the card file to open or create; without it a file\n"
    "                    browser offers the card files (*.VQD) of the current\n"
    "                    directory\n"
    "  --mouse           let the mouse buttons and wheel act on menus and lists\n"
    "  --export-csv      write the cards of CARDFILE as CSV (UTF-8) to standard\n"
    "                    output, or to FILE.csv with -o\n"
    "  --import-csv      append the rows of FILE.csv to CARDFILE as cards\n"
    "                    (CARDFILE is made when it does not exist)\n"
    "  --import-photos   make a card of each photograph under DIR that has\n"
    "                    none in CARDFILE yet (CARDFILE is made when missing)\n"
    "  --photos DIR      look for the cards' photographs in DIR too, besides\n"
    "                    the card file's own folder and those below it\n"
    "  --help            show this help and exit\n"
    "  --version         show the version and exit\n"
    "Environment:\n"
    "  KELVANE_PRINTER   \"|COMMAND\" prints through the command, any other value\n"
    "                    to a file; unset: lp when installed, else LPT1.TXT\n"
    "  LPDEST, PRINTER   the printer lp prints to when KELVANE_PRINTER is unset\n"
    "                    (LPDEST first; neither set: the spooler's default)\n"
    "  NO_COLOR          set and not empty: the monochrome palette\n"
    "  ESCDELAY          milliseconds to tell a lone Esc from an Alt key (25)\n"
    "  KELVANE_PHOTOS    more folders to look for photographs in, separated\n"
    "                    by \":\" (after those given with --photos)\n"
    "See kelvane(1) for the keys, the files and the exit status.\n";

// A usage error: the reason and the usage on standard error, exit status 2.
int UsageError(const std::string& why) {
  std::fprintf(stderr, "kelvane: %s\n%s", platform::ConsoleSafeText(why).c_str(), kUsage);
  return 2;
}

// The end of a command run from the shell: its line on standard output when
// it was done, on standard error when not; its exit status.
int Finished(int status, const std::string& message) {
  if (!message.empty()) {
    const std::string line = platform::ConsoleSafeText(message);
    if (status == 0) {
      std::printf("%s\n", line.c_str());
    } else {
      std::fprintf(stderr, "kelvane: %s\n", line.c_str());
    }
  }
  return status;
}

// The CSV commands, which need no terminal: nothing when the arguments name
// neither; otherwise the exit status (2 for arguments that do not fit them).
std::optional<int> RunCsvCommand(const std::vector<std::string>& args) {
  std::string exportFrom, outFile, importFrom, importInto;
  bool exporting = false, importing = false, output = false;
  for (const std::string& arg : args) {
    if (arg == "--") break;
    if (arg == "--help" || arg == "--version") return std::nullopt;
    if (arg == "--export-csv") exporting = true;
    if (arg == "--import-csv") importing = true;
  }
  if (!exporting && !importing) return std::nullopt;
  if (exporting && importing) return UsageError("--export-csv and --import-csv cannot be used together");
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const size_t wanted = arg == "--import-csv" ? 2 : (arg == "--export-csv" || arg == "-o") ? 1 : 0;
    if (wanted == 0) return UsageError("unexpected argument " + arg);
    if (i + wanted >= args.size())
      return UsageError(arg + " needs " + (wanted == 2 ? "a CSV file and a card file" : "a file name"));
    if (arg == "--export-csv") exportFrom = args[i + 1];
    if (arg == "-o") {
      if (output) return UsageError("-o is given twice");
      output = true;
      outFile = args[i + 1];
    }
    if (arg == "--import-csv") {
      importFrom = args[i + 1];
      importInto = args[i + 2];
    }
    i += wanted;
  }
  if (output && !exporting) return UsageError("-o goes with --export-csv");
  if (output && outFile.empty()) return UsageError("-o needs a file name");
  // The names the wrong way round would turn the CSV file into cards.
  if (importing && IsCsvFileName(importInto))
    return UsageError("the card file comes second, and " + importInto + " is the name of a CSV file");

  platform::InstallSignalHandlers();
  const ShellCsvResult result =
      exporting ? ExportCsvFromShell(exportFrom, outFile) : ImportCsvFromShell(importFrom, importInto);
  if (!result.notice.empty()) std::fprintf(stderr, "kelvane: %s\n", platform::ConsoleSafeText(result.notice).c_str());
  return Finished(result.status, result.message);
}

// The folders to look for photographs in besides the card file's own:
// those given with --photos, then those of KELVANE_PHOTOS.
std::vector<std::string> GivenPhotoFolders(const std::vector<std::string>& photosArgs) {
  std::vector<std::string> folders = photosArgs;
  if (const char* list = std::getenv("KELVANE_PHOTOS"))
    for (const std::string& folder : FoldersOfList(list)) folders.push_back(folder);
  return folders;
}

// --import-photos, which needs no terminal: nothing when the arguments do not
// name it; otherwise the exit status (2 for arguments that do not fit it).
std::optional<int> RunPhotoCommand(const std::vector<std::string>& args) {
  bool importing = false;
  for (const std::string& arg : args) {
    if (arg == "--") break;
    if (arg == "--help" || arg == "--version") return std::nullopt;
    if (arg == "--import-photos") importing = true;
  }
  if (!importing) return std::nullopt;
  std::string folder, cardFile;
  std::vector<std::string> photos;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--import-photos") {
      if (!folder.empty()) return UsageError("--import-photos is given twice");
      if (i + 2 >= args.size()) return UsageError("--import-photos needs a folder and a card file");
      folder = args[i + 1];
      cardFile = args[i + 2];
      i += 2;
    } else if (arg == "--photos") {
      if (i + 1 >= args.size()) return UsageError("--photos needs a folder");
      photos.push_back(args[++i]);
    } else {
      return UsageError("unexpected argument " + arg);
    }
  }
  if (folder.empty() || cardFile.empty()) return UsageError("--import-photos needs a folder and a card file");
  PhotoLinksStartUp();
  PhotoSettings.GivenFolders = GivenPhotoFolders(photos);
  platform::InstallSignalHandlers();
  const ShellPhotoResult result = ImportPhotosFromShell(folder, cardFile);
  return Finished(result.status, result.message);
}

}  // namespace

int main(int argc, char** argv) {
  if (const auto status = RunCsvCommand(std::vector<std::string>(argv + 1, argv + argc))) return *status;
  if (const auto status = RunPhotoCommand(std::vector<std::string>(argv + 1, argv + argc))) return *status;
  platform::TerminalOptions options;
  std::vector<std::string> cardFile, photos;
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
    } else if (!endOfOptions && arg == "--photos") {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "kelvane: --photos needs a folder\n%s", kUsage);
        return 2;
      }
      photos.push_back(argv[++i]);
    } else if (!endOfOptions && arg.size() > 1 && arg[0] == '-') {
      std::fprintf(stderr, "kelvane: unknown option %s\n%s", platform::ConsoleSafeText(arg).c_str(), kUsage);
      return 2;
    } else if (arg.empty() && cardFile.empty()) {
      // An empty name (a variable left unset, say) would name the current
      // directory itself.
      std::fprintf(stderr, "kelvane: the card file's name is empty\n%s", kUsage);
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
    RunKelvane(cardFile, GivenPhotoFolders(photos));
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
