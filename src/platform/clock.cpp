/*
 * Supplies the local date, millisecond clocks and a sleep; a fixed date, once set, replaces the
 * system's until it is cleared.
 */
#include "platform/clock.h"

#include <chrono>
#include <ctime>
#include <optional>
#include <thread>

namespace platform {

namespace {
std::optional<CalendarDate> fixedToday;
}

CalendarDate Today() {
  if (fixedToday) return *fixedToday;
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  // tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
  return CalendarDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

void SetFixedToday(int year, int month, int day) { fixedToday = CalendarDate{year, month, day}; }
void ClearFixedToday() { fixedToday.reset(); }

int64_t MonotonicMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t CoarseMonotonicMs() {
  timespec t{};
  // Falls back to the fine clock, which answers in the same unit.
  if (clock_gettime(CLOCK_MONOTONIC_COARSE, &t) != 0) return MonotonicMs();
  return int64_t{t.tv_sec} * 1000 + t.tv_nsec / 1000000;
}

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace platform
