// A headless console that looks at the screen each time the program waits
// for a key: what the user sees at that moment, kept in order, and handed to
// a check of the test's own (which also sees the screen of a timed wait).
#pragma once
#include <functional>
#include <vector>

#include "platform/headless_console.h"
#include "platform/text_screen.h"

class WatchingConsole : public platform::HeadlessConsole {
 public:
  platform::Key ReadKey() override {
    seen.push_back(platform::Video());
    if (onKeyWait) onKeyWait(platform::Video());
    return HeadlessConsole::ReadKey();
  }
  // A timed wait (the title's) shows the screen too, without reading a key.
  bool WaitForKey(int ms) override {
    if (onKeyWait) onKeyWait(platform::Video());
    return HeadlessConsole::WaitForKey(ms);
  }

  // Every screen the program waited on, the last one included (the wait for
  // a key that was not scripted).
  std::vector<platform::TextScreen> seen;
  std::function<void(const platform::TextScreen&)> onKeyWait;
};
