// The key code of a BIOS pair (see key_codes.h for the three ranges).
#include "screen/key_codes.h"

int KeyCodeOf(const platform::BiosKey& key) {
  if (key.paste) return keycode::Paste;
  if (key.mouse != 0) return key.mouse <= platform::mouse::Last ? keycode::Mouse(key.mouse) : -1;
  if (key.ch != 0) return key.ch;
  const int s = key.scan;
  if ((s >= 15 && s <= 25) || (s >= 30 && s <= 38) || (s >= 44 && s <= 50) || (s >= 59 && s <= 68) ||
      (s >= 71 && s <= 73) || s == 75 || s == 77 || (s >= 79 && s <= 140))
    return keycode::Extended(static_cast<uint8_t>(s));
  return -1;
}
