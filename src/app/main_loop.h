// Start-up, the main loop and its commands, and the ends of the program.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "screen/help_window.h"

extern uint16_t CurrentCardNo;
extern uint8_t MainPick;
extern uint8_t SubPick;

// Every unit's start-up step once, in the program's order (StartUpThrough);
// gives a clean program.
void StartUpUnits();
// Resets CurrentCardNo and the menu picks; sets the hook through which the
// operations read CurrentCardNo, and the menu's key hook that shows the help.
void MainLoopStartUp();
// The keys of the menu as F1 shows them.
HelpPage MenuHelpPage();
// Opens the card file when it exists, creates it when it does not.
void OpenCardFile(const std::string& name);
// What the user is told of a card file that may only be read.
std::string ReadOnlyFileText();
[[noreturn]] void FatalError(int code);
[[noreturn]] void QuitProgram();
void ShowTitle();
// Chooses and opens the card file (arguments without the program name).
void OpenStartupCardFile(const std::vector<std::string>& args);
// Runs the menu and its commands until the program ends.
[[noreturn]] void MainLoop();
void RunCommand(uint8_t mainPick, uint8_t subPick);
// After a command that may have left fewer cards (Optimize, a Delete, another
// card file opened): a CurrentCardNo past the end becomes the place of the
// next new card, so that no gap of blank cards waits behind it.
void KeepCurrentCardInFile();
void OpenAnotherCardFile();
void ChangeCurrentDirectory();
// The whole program after the console is installed and arguments parsed;
// photoFolders are the folders given to look for photographs in.
[[noreturn]] void RunKelvane(const std::vector<std::string>& cardFileArgs,
                             const std::vector<std::string>& photoFolders = {});
