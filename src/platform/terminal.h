// The real terminal: ncursesw behind the console interface, and the process
// set-up that goes with it (locale, signals, the exit handler).
#pragma once
#include <cstdio>
#include <memory>
#include <string>

#include "platform/console.h"

namespace platform {

struct TerminalOptions {
  bool mouse = false;  // --mouse
};

// Opens the terminal (setlocale, newterm). On failure returns nullptr and a
// one-line reason in error.
std::unique_ptr<Console> OpenTerminal(const TerminalOptions& options, std::string& error);

// The same on given streams and terminal type (nullptr: $TERM); the tests
// open it on a pseudo-terminal.
std::unique_ptr<Console> OpenTerminalOn(FILE* in, FILE* out, const char* termType, const TerminalOptions& options,
                                        std::string& error);

// Signal handlers: SIGTERM, SIGHUP, SIGINT, SIGQUIT set the pending-signal
// flag; crash signals restore the terminal and re-raise.
void InstallSignalHandlers();

// Gives the terminal back from a crash signal's handler, as well as can be
// done there. Does nothing when no terminal is open.
void EmergencyRestoreTerminal();

}  // namespace platform
