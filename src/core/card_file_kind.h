#pragma once
#include <string>

// Empty, or why the file of that name must not be taken as a card file (one
// line naming it): a file that exists, is not named *.VQD and whose first
// bytes cannot begin a card. Card files of any name, and files that do not
// exist yet, pass.
std::string NotACardFileProblem(const std::string& name);
// The same for the file open for reading at fd under that name: the card
// store checks the very file it has opened, before it writes or empties it.
std::string NotACardFileProblem(int fd, const std::string& name);
