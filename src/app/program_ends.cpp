// The ends of the program that this layer owns: Quit and the fatal errors.
#include "app/main_loop.h"
#include "card_screen/card_screen.h"
#include "core/card_store.h"
#include "platform/program_end.h"
#include "screen/boxes.h"

namespace {

const char* FatalMessage(int code) {
  switch (code) {
    case 1: return "QX Error 1: Out Of Memory: Press a key";
    case 4: return "Too Many Open Files -- Raise the Limit (ulimit -n)";
    case 99: return "Internal Error: Please Report to Brastow";
    default: return nullptr;
  }
}

}  // namespace

// Shows the message of the code in a box until a key is pressed, then ends
// the program with exit code 0; a code without a message ends it at once.
void FatalError(int code) {
  if (const char* message = FatalMessage(code)) ShowMessageBox(message, true);
  platform::EndProgram(0);
}

void QuitProgram() {
  CloseStore();
  ClearCardScreen();
  platform::EndProgram(0);
}
