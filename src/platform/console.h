// The one seam to the terminal. Everything above the platform reaches the
// keyboard, the bell and the display only through these functions; the
// console behind them is the real terminal (ncursesw) or the headless one of
// the tests.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/keys.h"

namespace platform {

class Console {
 public:
  virtual ~Console() = default;
  // The next key, mouse event or paste; blocks until one arrives. The screen
  // is not presented here: ReadBiosKey presents it before any wait.
  virtual Key ReadKey() = 0;
  // The text of the paste that ReadKey last returned, in code page 437 (see
  // PasteOf); empty before any paste.
  virtual const std::string& PastedText() const = 0;
  // True when a key is waiting; does not consume it and does not block.
  virtual bool KeyWaiting() = 0;
  // The next key when it has already arrived, typed ahead of the program, so
  // that it can be read without the screen being shown first; nullptr when
  // none has. Does not consume it and does not block.
  virtual const Key* TypedAheadKey() = 0;
  // Waits at most ms milliseconds for a key; true when one is waiting.
  virtual bool WaitForKey(int ms) = 0;
  // Shows the screen buffer on the terminal now (only changed cells).
  virtual void Present() = 0;
  // Rings the bell once.
  virtual void Bell() = 0;
  // Monochrome display (NO_COLOR, or fewer than 8 colours).
  virtual bool Monochrome() const = 0;
  virtual bool MousePresent() const = 0;
  // Gives the terminal back (endwin). Safe to call more than once.
  virtual void Restore() = 0;
};

// The console in use. Installing nullptr is allowed only when nothing reads keys.
void InstallConsole(Console* console);
Console& TheConsole();
bool HasConsole();

// Reads one key: runs the before-wait hook (the card store writes out what it
// holds and syncs it), acts on a pending signal, presents the screen, then
// waits. A key typed ahead is read without presenting the screen (the hook
// then runs with KeyWait::TypedAhead), unless the screen was last presented
// a frame ago or more: keys that come faster than the screen can be drawn are
// all acted on, in order, and the screen catches up once they are drained.
Key ReadBiosKey();
// The key the next ReadBiosKey returns without presenting the screen, when
// there is one (typed ahead, and no frame due); nullptr otherwise. It is not
// consumed: a caller that acts on it reads it with ReadBiosKey.
const Key* TypedAheadKey();
// The text of the paste the last key read stood for (a key with paste set).
const std::string& PastedText();
// True when a key is waiting (no wait).
bool KeyPressed();
// Waits up to ms for a key; true when one is waiting (it is not consumed).
bool WaitForKey(int ms);
// Presents the screen unless it was presented less than about 30 ms ago (or
// there is none: a command run from the shell); bulk commands call it for
// every card or block of cards. Also acts on a pending signal.
void PresentThrottled();
// True when PresentThrottled would present now: a bulk command draws its
// progress only then (and at its end), since nothing drawn in between is seen.
bool PresentDue();
// Presents the screen now.
void PresentNow();
// The warning tone: one bell; tones closer together than 100 ms ring once.
void Bell();

// Work to do before every key is read (set once by the card store). Shown:
// the screen is presented next and the program may wait. TypedAhead: a key
// has already arrived and is read without the screen being shown.
enum class KeyWait { Shown, TypedAhead };
using BeforeKeyWaitHook = void (*)(KeyWait wait);
void SetBeforeKeyWaitHook(BeforeKeyWaitHook hook);
void RunBeforeKeyWaitHook(KeyWait wait = KeyWait::Shown);

// What the program does when it is ended while it waits for a key (q at the
// terminal-size notice, a signal such as the terminal closing), before it
// ends (set once by the application): keep what is being edited and give
// back what the console is to be told afterwards (empty: nothing).
using KeepEditsHook = std::string (*)();
void SetKeepEditsHook(KeepEditsHook hook);
// q at the terminal-size notice: runs the hook and ends the program with
// code 0. unusedKeys is the number of keys that were typed but never read;
// the console is told of them too.
[[noreturn]] void QuitAtSizeNotice(size_t unusedKeys);

// Signals (SIGTERM, SIGHUP, SIGINT, SIGQUIT) only set a flag; the key waits
// and the bulk loops call this, which ends the program with 128 + the signal.
// At a key wait it ends as q at the size notice does: what is being edited is
// kept first (the terminal closing while a card is typed loses nothing).
void CheckPendingSignal(bool atKeyWait = false);
void RaisePendingSignal(int sig);  // used by the signal handler and by tests
int PendingSignal();
void ClearPendingSignal();

}  // namespace platform
