// Alt-V timed inside the real program, over the headless console: the card
// file is opened, Edit runs, and the time from the moment Alt-V is handed
// to the program to the moment the picture is presented (the next key wait,
// which presents the screen first) is printed in milliseconds.
//
//   photo_view_timed CARDFILE
//
// The card file's first card must link to the photograph. Exits 3 when the
// picture never showed.
#include <cstdio>
#include <ctime>
#include <string>

#include "app/main_loop.h"
#include "platform/console.h"
#include "platform/headless_console.h"
#include "platform/program_end.h"
#include "platform/text_screen.h"

namespace {

double NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The picture's art on the screen: block and shade characters in many of
// its cells (the card screen has none).
bool PictureShown() {
  int art = 0;
  for (int y = 1; y <= platform::ScreenRows; ++y)
    for (int x = 1; x <= platform::ScreenColumns; ++x) {
      const uint8_t ch = platform::CellAt(x, y).ch;
      if ((ch >= 176 && ch <= 178) || (ch >= 219 && ch <= 223)) ++art;
    }
  return art > 200;
}

class TimingConsole : public platform::HeadlessConsole {
 public:
  platform::Key ReadKey() override {
    const platform::Key key = HeadlessConsole::ReadKey();
    if (key == platform::AltKey('V')) altV = NowMs();
    return key;
  }
  void Present() override {
    if (altV > 0 && shown == 0 && PictureShown()) shown = NowMs();
    HeadlessConsole::Present();
  }
  double altV = 0, shown = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: photo_view_timed CARDFILE\n");
    return 2;
  }
  TimingConsole console;
  // Edit (the title passes on its key), Alt-V, any key, back to the menu, and quit.
  console.Type({"Right", "Enter", "A-v", "x", "F10", "Esc"});
  platform::InstallConsole(&console);
  int code = 0;
  try {
    RunKelvane({argv[1]});
  } catch (const platform::ProgramEnd& end) {
    code = end.code;
  } catch (const platform::KeysExhausted&) {
    code = 3;
  }
  platform::InstallConsole(nullptr);
  if (code != 0 || console.shown == 0) {
    std::fprintf(stderr, "photo_view_timed: the picture was not shown\n");
    return 3;
  }
  std::printf("%.2f\n", console.shown - console.altV);
  return 0;
}
