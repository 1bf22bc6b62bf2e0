// Every end of the program goes through EndProgram: it unwinds to main (or to
// a test), which restores the terminal, prints the console text and exits with
// the code. Nothing above the platform calls exit() itself.
#pragma once
#include <string>

namespace platform {

struct ProgramEnd {
  int code = 0;
  std::string consoleText;  // printed on standard error after the terminal is restored
};

[[noreturn]] void EndProgram(int code, std::string consoleText = {});

// An I/O error of the system: ends the program with the runtime's error line,
// "Runtime error <errno>: <system text> <what> <path>", and errno as exit code.
[[noreturn]] void RuntimeError(int err, const std::string& what, const std::string& path);

// The text as it may go to the console: line ends kept, every other control
// character, a C1 control and any byte that is not part of valid UTF-8 shown
// as "?", so that a file name can never act on the terminal.
std::string ConsoleSafeText(const std::string& text);

// The runtime error line without ending the program (tests and messages use it).
std::string RuntimeErrorText(int err, const std::string& what, const std::string& path);

}  // namespace platform
