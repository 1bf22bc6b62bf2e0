// Time: the local date for TodayDay, a monotonic clock for throttling, sleeping.
#pragma once
#include <cstdint>

namespace platform {

struct CalendarDate {
  int year, month, day;
};

// Today's local date; a fixed date when one was set (tests).
CalendarDate Today();
void SetFixedToday(int year, int month, int day);
void ClearFixedToday();

int64_t MonotonicMs();
// The same clock read cheaply, a few milliseconds coarse: for checks made
// thousands of times a second.
int64_t CoarseMonotonicMs();
void SleepMs(int ms);

}  // namespace platform
