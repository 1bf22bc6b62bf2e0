// The browser's key loop, its help window and its two prompts: a file name
// (opened by typing, or when nothing is listed) and a new directory.
#pragma once
#include <optional>
#include <string>

// Runs until the browse ends; leaves ResultPath and Status.
void BrowseLoop();
void ShowHelp();
// The name prompt, holding first when it is not 0; nothing when it was
// cancelled.
std::optional<std::string> EnterFileName(char first);
void ChangeDirPrompt();
// The prompt shown while nothing is listed: 0 a name was given, 1 ask again,
// 99 the prompt was left empty.
int NoFilesPrompt();
// Lists Dir and FileMask again.
void Reload();
