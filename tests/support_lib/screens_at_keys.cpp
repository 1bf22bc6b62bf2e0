/*
 * Copies the live screen into screensAtKeys at every key wait, once KeepScreensAtKeys has set the
 * hook.
 */
#include "screens_at_keys.h"

#include "platform/console.h"
#include "screen_checks.h"

namespace {

void KeepScreen(platform::KeyWait) { screensAtKeys.push_back(platform::Video()); }

}  // namespace

void KeepScreensAtKeys() {
  screensAtKeys.clear();
  platform::SetBeforeKeyWaitHook(KeepScreen);
}

std::string RowAtKey(size_t k, int y, int x1, int x2) {
  // A key that never came gives a readable mismatch, whereas CursorAtKey throws.
  if (k >= screensAtKeys.size()) return "<no key " + std::to_string(k) + ">";
  return RowOf(screensAtKeys[k], y, x1, x2);
}

platform::CursorState CursorAtKey(size_t k) { return screensAtKeys.at(k).cursor; }

bool SawRow(int y, const std::string& text) {
  for (const platform::TextScreen& s : screensAtKeys)
    if (RowOf(s, y) == text) return true;
  return false;
}
