// The places named by the key readers, innermost last. An entry holds a page
// for the help window, or a function that draws a help of its own, or
// neither (NoKeyHelp). Each holder knows its depth, so that leaving a place
// drops it and any place a start-up step left behind above it.
#include "screen/key_help.h"

#include <vector>

#include "screen/key_codes.h"

namespace {

struct Place {
  const HelpPage* page = nullptr;
  void (*show)() = nullptr;
};

std::vector<Place> places;

size_t Enter(Place place) {
  places.push_back(place);
  return places.size() - 1;
}

void Leave(size_t depth) {
  if (places.size() > depth) places.resize(depth);
}

}  // namespace

KeyHelpFor::KeyHelpFor(const HelpPage& page) : depth_(Enter({&page, nullptr})) {}
KeyHelpFor::KeyHelpFor(void (*showHelp)()) : depth_(Enter({nullptr, showHelp})) {}
KeyHelpFor::~KeyHelpFor() { Leave(depth_); }

NoKeyHelp::NoKeyHelp() : depth_(Enter({})) {}
NoKeyHelp::~NoKeyHelp() { Leave(depth_); }

void KeyHelpStartUp() { places.clear(); }

const HelpPage* KeyHelpInForce() { return places.empty() ? nullptr : places.back().page; }

bool ShowKeyHelpFor(int keyCode) {
  if (keyCode != keycode::F1 || places.empty()) return false;
  // A copy: the help shown may name places of its own while it waits.
  const Place place = places.back();
  if (place.page) {
    ShowHelpWindow(*place.page);
    return true;
  }
  if (place.show) {
    place.show();
    return true;
  }
  return false;
}
