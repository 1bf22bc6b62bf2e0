#include "operations/csv_commands.h"

#include <exception>

#include "core/card_store.h"
#include "operations/closing_line.h"
#include "operations/csv_transfer.h"
#include "operations/export_target.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/program_end.h"
#include "screen/boxes.h"
#include "support/decimal_text.h"
#include "support/file_utils.h"

namespace {

constexpr int StandardOutput = 1;

// A message of UTF-8 text (file names and cells quoted from a file) in a
// box, shown in the screen's code page; a long one takes more lines.
// The message box takes UTF-8 and shows it a character to a cell.
void ShowUtf8Box(const std::string& utf8, bool wait) { ShowMessageBox(utf8, wait); }

// The command's closing line.
void TellUser(const std::string& utf8) { ShowClosingLine(utf8); }

std::string Joined(const std::vector<std::string>& parts) {
  std::string line;
  for (const std::string& part : parts) line += (line.empty() ? "" : "; ") + part;
  return line;
}

ShellCsvResult Failed(std::string message) { return ShellCsvResult{1, std::move(message)}; }

// Runs a command from the shell: an end of the program on the way (an error
// of the system on a file, a signal) becomes its result.
template <class F>
ShellCsvResult RunFromShell(F&& command) {
  try {
    StoreStartUp();
    ShellCsvResult result = command();
    result.notice = StoreOpenNotice();
    CloseStore();
    return result;
  } catch (const platform::ProgramEnd& end) {
    if (!end.consoleText.empty()) return Failed(end.consoleText);
    return ShellCsvResult{end.code, {}};
  } catch (const std::exception& fault) {
    return Failed(std::string("internal error: ") + fault.what());
  }
}

// Opens the card file for a command from the shell; false with the store's
// reason (another program's lock among them) when it cannot be opened.
bool OpenForShell(const std::string& cardFile, std::string& reason) {
  OpenStore(cardFile);
  if (IsStoreOpen()) return true;
  reason = StoreOpenProblem();
  if (reason.empty()) reason = "Cannot open " + ShownFileName(cardFile);
  return false;
}

bool SameFileAs(const std::string& path, const std::string& other) {
  const int fd = platform::OpenFile(other, platform::FileMode::ReadOnly);
  if (fd < 0) return false;
  const bool same = platform::SameFile(fd, path);
  platform::CloseFile(fd);
  return same;
}

}  // namespace

void Import_Csv_Cards(const std::string& name) {
  ShowUtf8Box("Importing " + ShownFileName(name), false);
  CsvImportSummary summary;
  CsvProblem problem;
  if (!ImportCsvIntoStore(name, summary, problem)) {
    if (!problem.shown) TellUser(CsvProblemLine(problem));
    return;
  }
  TellUser(Joined(CsvImportReport(summary)));
}

// The file replaced is kept as its backup, and the closing line says where
// the cards went.
void Export_Csv_Cards(const std::string& name) {
  CsvProblem problem;
  ExportBackup backup;
  const auto keep = [&](const std::string& target) { return KeepReplacedExportFile(target, name, backup); };
  if (!ExportStoreToCsvFile(name, problem, keep)) {
    if (!problem.shown) TellUser(CsvProblemLine(problem));
    return;
  }
  TellUser(ExportDoneLine(CardCount(), name, backup));
}

ShellCsvResult ExportCsvFromShell(const std::string& cardFile, const std::string& outFile) {
  return RunFromShell([&]() -> ShellCsvResult {
    if (!FileExists(cardFile)) return Failed(ShownFileName(cardFile) + ": no such card file");
    std::string reason;
    if (!OpenForShell(cardFile, reason)) return Failed(reason);
    if (StoreRecordCount() > MaxCardCount)
      return Failed(ShownFileName(cardFile) + " holds more than " + GroupedCount(MaxCardCount) +
                    " cards, more than can be read: nothing was exported");
    CsvProblem problem;
    if (outFile.empty()) {
      if (!ExportStoreToCsvStream(StandardOutput, problem)) return Failed(problem.text);
      return {};
    }
    if (SameFileAs(cardFile, outFile)) return Failed("Cannot export onto the card file itself");
    if (platform::HeldByAnotherProgram(outFile))
      return Failed(ShownFileName(outFile) + " is in use by another program: nothing was exported");
    if (!ExportStoreToCsvFile(outFile, problem)) return Failed(problem.text);
    return {};
  });
}

ShellCsvResult ImportCsvFromShell(const std::string& csvFile, const std::string& cardFile) {
  return RunFromShell([&]() -> ShellCsvResult {
    CsvImportSummary summary;
    CsvProblem problem;
    if (SameFileAs(csvFile, cardFile)) return Failed("Cannot import " + ShownFileName(csvFile) + " into itself");
    // The file is read and its rows counted before the card file is opened,
    // or made.
    CsvFileRows rows;
    if (!ReadCsvFileRows(csvFile, rows, problem)) return Failed(CsvProblemLine(problem, ShownFileName(csvFile)));
    const bool existed = FileExists(cardFile);
    std::string reason;
    if (!OpenForShell(cardFile, reason)) return Failed(reason);
    if (!AppendCsvRowsToStore(rows, summary, problem)) {
      // A card file made for this import and left empty goes again.
      if (!existed) {
        CloseStore();
        if (platform::FileSizeAt(cardFile) == 0) platform::RemoveFile(cardFile);
      }
      return Failed(CsvProblemLine(problem, ShownFileName(csvFile)));
    }
    return ShellCsvResult{0, Joined(CsvImportReport(summary))};
  });
}
