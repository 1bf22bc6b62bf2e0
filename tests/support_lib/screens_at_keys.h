// The screen as it stood each time the program began to wait for a key, so
// that a test can look at what the user saw before every key of its script.
// It is kept through the before-key-wait hook, which the card store sets for
// its own use: for tests that hold no card file.
#pragma once
#include <string>
#include <vector>

#include "platform/text_screen.h"

inline std::vector<platform::TextScreen> screensAtKeys;

// Forgets the screens kept so far and keeps one at every key wait from now on.
void KeepScreensAtKeys();
// Row y, columns x1..x2, as it stood when key k (from 0) was read.
std::string RowAtKey(size_t k, int y, int x1 = 1, int x2 = 80);
platform::CursorState CursorAtKey(size_t k);
// Whether row y read the text whole at any of the key waits.
bool SawRow(int y, const std::string& text);
