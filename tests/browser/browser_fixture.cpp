#include "browser_fixture.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <fstream>

#include "browser/browser_window.h"
#include "browser/file_list.h"
#include "fields/dialog_settings.h"
#include "platform/directory.h"
#include "unit_start_ups.h"

void BrowserTest::SetUp() {
  HeadlessTest::SetUp();
  StartBrowserUnits();
  AdjustDialogSettings();
}

void BrowserTest::MakeFile(const std::string& name, size_t size, int year, int month, int day, int hour, int minute) {
  {
    std::ofstream out(tempDir / name, std::ios::binary);
    out << std::string(size, 'x');
  }
  if (year == 0) return;
  tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_isdst = -1;
  const time_t t = mktime(&local);
  timespec times[2] = {{t, 0}, {t, 0}};
  utimensat(AT_FDCWD, (tempDir / name).c_str(), times, 0);
}

void BrowserTest::MakeDir(const std::string& name) { std::filesystem::create_directories(tempDir / name); }

void BrowserTest::Load(const std::string& mask) {
  Picker = PickerState{};
  Picker.MaskText = mask;
  ASSERT_TRUE(platform::CurrentDirectory(Picker.CurrentDir));
  Picker.SortKey = PickerSettings.StartSortKey;
  SplitMask();
  ComputeGeometry();
  Picker.NormalBottom = Picker.WinBottom;
  ASSERT_TRUE(Picker.SavedScreen.TakeWholeScreen());
  LoadDirectory();
}

std::string BrowserTest::ShownNames() {
  std::string names;
  for (int i = 1; i <= Picker.List.Count; ++i) names += (i > 1 ? " " : "") + EntryAt(i).DiskName;
  return names;
}

int32_t BrowserTest::Packed(int year, int month, int day, int hour, int minute) {
  // 5 June 2024, 12:30 gives 44 * 512 + 6 * 32 + 5 = 22725 in the high half and 12 * 2048 + 30 *
  // 32 = 25536 in the low.
  return static_cast<int32_t>(((year - 1980) * 512 + month * 32 + day) << 16 | (hour * 2048 + minute * 32));
}
