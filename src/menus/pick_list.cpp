// The pop-up pick list: a highlight bar moved over lines that the caller has
// already written inside its frame. Line k of a list at (x, y) is row y + k,
// its highlight the w cells from column x + 1; only attributes change. F1
// chooses nothing: the key reader shows the help of the list's place.
#include "menus/pick_list.h"

#include "platform/keys.h"
#include "screen/fw.h"
#include "screen/key_codes.h"
#include "screen/key_help.h"
#include "screen/screenio.h"

std::string PickHotLetters;
std::set<uint8_t> PickExitKeys;

namespace {

constexpr uint8_t HighlightAttribute = 112;
constexpr uint8_t PlainAttribute = 7;
constexpr uint8_t EnterChar = keycode::Enter, EscChar = keycode::Esc;
constexpr int ExitKeyResult = 255;

}  // namespace

void PickListStartUp() {
  PickHotLetters.clear();
  PickExitKeys.clear();
}

uint8_t Pick_From_List(int x, int y, int width, int count, int start, HelpPlace place) {
  const KeyHelpFor help(HelpOf(place));
  int line = start >= 1 && start <= count ? start : 1;
  int result = -1;
  FWAttr(width, y + line, x + 1, HighlightAttribute);
  platform::Key key = ReadKeyWithScan();
  while (key.ch != EnterChar && key.ch != EscChar && result < 0) {
    FWAttr(width, y + line, x + 1, PlainAttribute);
    if (key.ch == 0) {
      const uint8_t scan = key.scan;
      if (scan == platform::scan::Up)
        line = line == 1 ? count : line - 1;
      else if (scan == platform::scan::Down)
        line = line == count ? 1 : line + 1;
      else if (PickExitKeys.count(scan))
        result = ExitKeyResult;
    } else {
      const size_t at = PickHotLetters.find(static_cast<char>(key.ch));
      if (at != std::string::npos) result = static_cast<int>(at) + 1;
    }
    FWAttr(width, y + line, x + 1, HighlightAttribute);
    if (result < 0) key = ReadKeyWithScan();
  }
  if (key.ch == EscChar) return 0;
  if (result >= 0) return static_cast<uint8_t>(result);
  return static_cast<uint8_t>(line);
}
