#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/main_loop.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/crt.h"
#include "platform/printer.h"
#include "platform/text_screen.h"

namespace fuzz {

const std::string& WorkDir() {
  static const std::string dir = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "kelvane-fuzz-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern then holds the real path.
    if (mkdtemp(pattern.data()) == nullptr) Broken("no temporary directory");
    return pattern;
  }();
  return dir;
}

std::string WorkPath(const std::string& name) { return WorkDir() + "/" + name; }

CheckingConsole& CleanProgram() {
  static CheckingConsole* console = [] {
    auto* c = new CheckingConsole;
    platform::InstallConsole(c);
    return c;
  }();
  console->ClearKeys();
  console->beforeKey = nullptr;
  platform::ResetVideo();
  platform::ClearPendingSignal();
  platform::SetFixedToday(2026, 12, 22);
  StartUpUnits();
  // Printed cards are appended: each input starts the file again, so that it
  // never grows with the run.
  const std::string printed = WorkPath("printer.txt");
  std::remove(printed.c_str());
  platform::SetPrinterDestination(printed);
  return *console;
}

CheckingConsole& StartedProgram() {
  // Later calls skip CleanProgram, so queued keys and the hook stay as they were.
  static CheckingConsole& console = CleanProgram();
  return console;
}

// Stops early at the end of the input, so the result can be shorter than n.
std::vector<uint8_t> Input::Bytes(size_t n) {
  std::vector<uint8_t> out;
  while (n-- > 0 && !Empty()) out.push_back(Byte());
  return out;
}

platform::Key KeyFrom(Input& in) {
  using namespace platform;
  static const Key named[] = {
      CharKey(13),
      CharKey(27),
      CharKey(8),
      CharKey(9),
      ExtendedKey(scan::Tab),
      ExtendedKey(scan::F1),
      ExtendedKey(scan::F10),
      ExtendedKey(scan::Home),
      ExtendedKey(scan::Up),
      ExtendedKey(scan::PgUp),
      ExtendedKey(scan::Left),
      ExtendedKey(scan::Right),
      ExtendedKey(scan::End),
      ExtendedKey(scan::Down),
      ExtendedKey(scan::PgDn),
      ExtendedKey(scan::Ins),
      ExtendedKey(scan::Del),
      ExtendedKey(scan::CtrlLeft),
      ExtendedKey(scan::CtrlRight),
      ExtendedKey(scan::CtrlEnd),
      ExtendedKey(scan::CtrlHome),
      ExtendedKey(scan::CtrlPgDn),
      ExtendedKey(scan::CtrlPgUp),
      AltKey('d'),
      AltKey('e'),
      AltKey('x'),
      AltKey('m'),
      MouseKey(mouse::Up),
      MouseKey(mouse::Down),
      MouseKey(mouse::Left),
      MouseKey(mouse::Right),
      MouseKey(mouse::LeftButton),
      MouseKey(mouse::RightButton),
      CharKey(17),
      CharKey(23),
      CharKey(25),
  };
  constexpr uint8_t namedCount = sizeof named / sizeof named[0];
  const uint8_t b = in.Byte();
  if (b < namedCount) return named[b];
  if (b < 64) return ExtendedKey(in.Byte());  // any scan code
  if (b < 200) return CharKey(static_cast<uint8_t>(32 + b % 95));
  return CharKey(in.Byte());
}

// Drains the input, so other parameters must be read first; each key takes at least one byte,
// which ends the loop.
void QueueKeys(CheckingConsole& console, Input& in) {
  while (!in.Empty()) console.Push(KeyFrom(in));
}

void Broken(const char* what) {
  std::fprintf(stderr, "broken promise: %s\n", what);
  // Aborting, unlike throwing, cannot be caught by a target's handlers.
  std::abort();
}

}  // namespace fuzz
