#include "platform/console.h"

#include <atomic>
#include <stdexcept>
#include <string>

#include "platform/clock.h"
#include "platform/program_end.h"

namespace platform {

namespace {
Console* current = nullptr;
BeforeKeyWaitHook beforeWait = nullptr;
KeepEditsHook keepEdits = nullptr;
std::atomic<int> pendingSignal{0};
int64_t lastPresentMs = -1000;
int64_t lastBellMs = -1000;
// Keys typed ahead are read without presenting for at most this long.
constexpr int64_t kKeyFrameMs = 30;
}  // namespace

void InstallConsole(Console* console) {
  current = console;
  lastPresentMs = -1000;
  lastBellMs = -1000;
}

Console& TheConsole() {
  if (!current) throw std::logic_error("no console installed");
  return *current;
}

bool HasConsole() { return current != nullptr; }

void SetBeforeKeyWaitHook(BeforeKeyWaitHook hook) { beforeWait = hook; }

void RunBeforeKeyWaitHook(KeyWait wait) {
  if (beforeWait) beforeWait(wait);
}

void SetKeepEditsHook(KeepEditsHook hook) { keepEdits = hook; }

void QuitAtSizeNotice(size_t unusedKeys) {
  std::string told = keepEdits ? keepEdits() : std::string();
  if (unusedKeys > 0) {
    if (!told.empty()) told += "\n";
    told += "kelvane: " + std::to_string(unusedKeys) + (unusedKeys == 1 ? " typed key" : " typed keys") +
            " still waiting " + (unusedKeys == 1 ? "was" : "were") + " not used.";
  }
  EndProgram(0, told);
}

const Key* TypedAheadKey() {
  if (MonotonicMs() - lastPresentMs >= kKeyFrameMs) return nullptr;
  return TheConsole().TypedAheadKey();
}

Key ReadBiosKey() {
  Console& console = TheConsole();
  const bool typedAhead = TypedAheadKey() != nullptr;
  RunBeforeKeyWaitHook(typedAhead ? KeyWait::TypedAhead : KeyWait::Shown);
  CheckPendingSignal(true);
  if (typedAhead) return console.ReadKey();
  console.Present();
  Key k = console.ReadKey();
  lastPresentMs = MonotonicMs();
  CheckPendingSignal(true);
  return k;
}

const std::string& PastedText() { return TheConsole().PastedText(); }

bool KeyPressed() {
  CheckPendingSignal();
  return TheConsole().KeyWaiting();
}

bool WaitForKey(int ms) {
  RunBeforeKeyWaitHook();
  CheckPendingSignal();
  PresentNow();
  bool got = TheConsole().WaitForKey(ms);
  CheckPendingSignal();
  return got;
}

constexpr int PresentEveryMs = 30;

// The coarse clock lags the fine one by at most a few milliseconds, so a
// present is at worst that much later.
bool PresentDue() { return CoarseMonotonicMs() - lastPresentMs >= PresentEveryMs; }

void PresentThrottled() {
  CheckPendingSignal();
  if (current && PresentDue()) {
    TheConsole().Present();
    lastPresentMs = CoarseMonotonicMs();
  }
}

void PresentNow() {
  TheConsole().Present();
  lastPresentMs = MonotonicMs();
}

void Bell() {
  const int64_t now = MonotonicMs();
  if (now - lastBellMs >= 100 || now < lastBellMs) TheConsole().Bell();
  // Updated for a silent tone too: of tones at 0, 60 and 120 ms only the first rings.
  lastBellMs = now;
}

void CheckPendingSignal(bool atKeyWait) {
  const int sig = pendingSignal.load();
  if (sig == 0) return;
  // Cleared before the hook runs, so a check made during it finds nothing pending and does not
  // begin the ending again.
  pendingSignal.store(0);
  // Cards still held in memory go to the file before the program ends.
  RunBeforeKeyWaitHook();
  const std::string told = atKeyWait && keepEdits ? keepEdits() : std::string();
  EndProgram(128 + sig, told);
}

void RaisePendingSignal(int sig) { pendingSignal.store(sig); }
int PendingSignal() { return pendingSignal.load(); }
void ClearPendingSignal() { pendingSignal.store(0); }

}  // namespace platform
