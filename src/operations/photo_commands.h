// Cards made from the photographs of a folder: from the File menu, which
// asks for the folder and shows how far it got (Esc stops it with the cards
// as they were), and from the command line, where no terminal is needed.
#pragma once
#include <string>

// File, Photos.
void Import_Photos();

// What a command run from the shell ends with: the exit status (0 done, 1
// failed) and the one line to print (standard output when it succeeded,
// standard error when it failed; may be empty).
struct ShellPhotoResult {
  int status = 0;
  std::string message;
};

// kelvane --import-photos FOLDER CARDFILE: cards made from the photographs
// under FOLDER that have none in CARDFILE yet, which is made when it does
// not exist.
ShellPhotoResult ImportPhotosFromShell(const std::string& folder, const std::string& cardFile);
