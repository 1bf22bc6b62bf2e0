// A clean program for the browser's tests: the units it uses started, with the
// dialog settings of the running program, and helpers that lay out files in
// the temporary directory.
#pragma once
#include <cstdint>
#include <ctime>
#include <string>

#include "browser/picker_state.h"
#include "headless_test.h"

class BrowserTest : public HeadlessTest {
 protected:
  void SetUp() override;

  // A file of size bytes changed at the given local time (year 0: now).
  void MakeFile(const std::string& name, size_t size = 0, int year = 0, int month = 1, int day = 1, int hour = 0,
                int minute = 0);
  void MakeDir(const std::string& name);

  // The browser's state for mask, listed but not browsed: what FilePicker
  // shows before its first key.
  void Load(const std::string& mask);

  // The names of the entries in the order shown.
  static std::string ShownNames();

  // The packed time the browser keeps for a local time.
  static int32_t Packed(int year, int month, int day, int hour, int minute);

  std::string Dir() const { return tempDir.string() + "/"; }
};
