// The prompts' line editor under any keys and any placement: no crash, the
// cursor always in the edit box, and an edited text that fits the box and
// holds only what the editor's mode accepts. The prompts built on it run too.
#include <algorithm>
#include <string>

#include "fields/value_prompts.h"
#include "fuzz_support.h"
#include "platform/program_end.h"
#include "platform/text_screen.h"

namespace {

bool ModeAllows(int mode, uint8_t c) {
  switch (mode) {
    case LineNumber: return c >= '0' && c <= '9';
    case LineYesNo: return c == 'Y' || c == 'N';
    case LineCapitals: return c >= 32 && !(c >= 'a' && c <= 'z');
    case LineAnyText: return c >= 32;
    default: return false;  // a mode the editor does not know takes nothing typed
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::CheckingConsole& console = fuzz::CleanProgram();
  fuzz::Input in(data, size);
  const uint8_t which = in.Byte();
  int x = in.Byte() % 90, y = in.Byte() % 30, width = in.Byte() % 100;
  static const int modes[] = {LineAnyText, LineCapitals, LineYesNo, LineNumber, 0, 5};
  const int mode = modes[in.Byte() % 6];
  const uint8_t settings = in.Byte();
  ReadSettings.Insert = settings & 1;
  ReadSettings.CursorAtStart = settings & 2;
  ReadSettings.EraseOnFirstKey = settings & 4;
  ReadSettings.EscAllowed = settings & 8;
  ReadSettings.EmptyEnds = settings & 16;
  const auto start = in.Bytes(in.Byte() % 100);
  std::string text(start.begin(), start.end());
  const bool startsEmpty = text.empty();
  const uint16_t low = in.Word(), high = in.Word();
  fuzz::QueueKeys(console, in);

  // The box as the editor places it on the screen.
  const int bx = (x < 1 || x > 80) ? 1 : x;
  const int by = (y < 1 || y > 25) ? 1 : y;
  const int bw = std::clamp(bx + width - 1 > 80 ? 81 - bx : width, 1, 80);
  try {
    if (which % 4 == 0) {
      console.beforeKey = [&] {
        const auto& c = platform::Video().cursor;
        if (c.y != by || c.x < bx || c.x > bx + bw - 1) fuzz::Broken("the cursor left the edit box");
      };
      while (console.KeysLeft() > 0) {
        Edit_Line(x, y, width, 0, 7, mode, text);
        if (static_cast<int>(text.size()) > std::max(bw, static_cast<int>(start.size())))
          fuzz::Broken("an edited text longer than its box");
        if (startsEmpty)
          for (uint8_t c : text)
            if (!ModeAllows(mode, c)) fuzz::Broken("an edited text holds a character its mode refuses");
      }
    } else if (which % 4 == 1) {
      while (console.KeysLeft() > 0) Read_String(x, y, width, "Text:", settings % 3, text);
    } else if (which % 4 == 2) {
      uint16_t number = static_cast<uint16_t>(text.size());
      while (console.KeysLeft() > 0) Read_Word(x, y, width, "Number:", settings % 3, number, low, high);
    } else {
      bool answer = settings & 32;
      while (console.KeysLeft() > 0) Read_Yes_No(x, y, "Sure?", settings % 3, answer);
    }
  } catch (const platform::KeysExhausted&) {
  } catch (const platform::ProgramEnd&) {
    fuzz::Broken("keys ended the program in a prompt");
  }
  return 0;
}
