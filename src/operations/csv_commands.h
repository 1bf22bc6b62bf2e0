// The CSV commands: from the File menu (Import and Export of a name ending
// in ".csv") and from the command line, where they need no terminal.
#pragma once
#include <string>

// File Import and File Export of a CSV file, once the name has been chosen.
void Import_Csv_Cards(const std::string& name);
void Export_Csv_Cards(const std::string& name);

// What a command run from the shell ends with: the exit status (0 done, 1
// failed) and the one line to print (on standard output when it succeeded,
// on standard error when it failed; may be empty).
struct ShellCsvResult {
  int status = 0;
  std::string message;
  std::string notice;  // what the card file's open found and mended, for standard error
};

// kelvane --export-csv CARDFILE [-o FILE]: the cards as CSV on standard
// output, or in FILE (empty outFile: standard output).
ShellCsvResult ExportCsvFromShell(const std::string& cardFile, const std::string& outFile);
// kelvane --import-csv FILE.csv CARDFILE: the rows appended to CARDFILE,
// which is made when it does not exist.
ShellCsvResult ImportCsvFromShell(const std::string& csvFile, const std::string& cardFile);
