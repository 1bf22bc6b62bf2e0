// The real terminal: ncursesw behind the console interface, and the process
// set-up that goes with it (locale, signals, the exit handler).
#pragma once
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

// Signal handlers: SIGTERM, SIGHUP, SIGINT, SIGQUIT set the pending-signal
// flag; crash signals restore the terminal and re-raise.
void InstallSignalHandlers();

}  // namespace platform
