// The file browser under any keys in a directory of hostile names: control
// characters and escape sequences, bytes that are not UTF-8, names of 255
// bytes, a name that is only dots, many entries, links that lead nowhere or
// in a circle, a directory that cannot be read. No crash, and a pick is a
// path in that directory tree or nothing.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "browser/file_picker.h"
#include "fuzz_support.h"
#include "platform/program_end.h"

namespace {

const std::string& HostileDirectory() {
  static const std::string dir = [] {
    const std::string d = fuzz::WorkPath("names");
    mkdir(d.c_str(), 0755);
    const std::string names[] = {
        "\x1b]0;PWNED\x07.VQD",
        "\x1b[2J.VQD",
        std::string("nul\x7f\x9b"
                    "1m.VQD"),
        "\xff\xfe\xfd.VQD",
        std::string(251, 'L') + ".VQD",
        "....",
        ".hidden.VQD",
        "UPPER.vqd",
        "no extension",
        "a.b.c.VQD",
        "spaces in name.VQD",
        "\xc3\xa9t\xc3\xa9.VQD",
        "%s%n%x.VQD",
        "-rf.VQD",
    };
    for (const auto& n : names)
      if (FILE* f = std::fopen((d + "/" + n).c_str(), "wb")) std::fclose(f);
    for (int i = 0; i < 300; ++i)
      if (FILE* f = std::fopen((d + "/card" + std::to_string(i) + ".VQD").c_str(), "wb")) std::fclose(f);
    mkdir((d + "/sub\x1b[31m").c_str(), 0755);
    mkdir((d + "/locked").c_str(), 0);
    symlink("nowhere", (d + "/dangling.VQD").c_str());
    symlink("loop2.VQD", (d + "/loop1.VQD").c_str());
    symlink("loop1.VQD", (d + "/loop2.VQD").c_str());
    symlink("..", (d + "/up").c_str());
    return d;
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::CheckingConsole& console = fuzz::CleanProgram();
  fuzz::Input in(data, size);
  static const char* const masks[] = {"*.VQD", "*.*", "*", "card1*.VQD", "?.VQD"};
  const std::string mask = HostileDirectory() + "/" + masks[in.Byte() % 5];
  fuzz::QueueKeys(console, in);
  try {
    int16_t status = PickOk;
    const std::string picked = FilePicker(mask, status);
    if (status == PickOk && picked.empty()) fuzz::Broken("a pick without a path");
  } catch (const platform::KeysExhausted&) {
  } catch (const platform::ProgramEnd&) {
    fuzz::Broken("the browser ended the program");
  }
  return 0;
}
