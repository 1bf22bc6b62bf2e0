// The confirmations of the commands that change or print many cards, and the
// From-To range prompt. Each saves the whole screen in slot 3 and puts it
// back, cursor included, before it returns.
#include "card_screen/confirmations.h"

#include "core/card_store.h"
#include "fields/value_prompts.h"
#include "screen/fw.h"
#include "screen/screen_services.h"

namespace {

// "Are You Sure?" with Y offered; a prompt left with Esc answers no.
bool AskSure(HelpPlace place) {
  bool answer = true;
  return !Read_Yes_No(5, 5, "Are You Sure?", 1, answer, place).cancelled && answer;
}

void PutScreenBack() {
  RestoreScreenSlot(3);
  DisposeScreenSlot(3);
}

}  // namespace

bool AreYouSure(HelpPlace place) {
  SaveScreenSlot(3);
  const bool sure = AskSure(place);
  PutScreenBack();
  return sure;
}

// The question two rows under a title that names the action.
bool AreYouSureAbout(const std::string& title) {
  SaveScreenSlot(3);
  FWWrite(title, 3, 5, AccentColour);
  const bool sure = AskSure(HelpPlace::Sure);
  PutScreenBack();
  return sure;
}

// Asks From, then To, in the same framed place; To is not asked after Esc at
// From. A number left with Esc or empty keeps the offered value.
// Neither may pass the last number a card can have.
bool AskRange(const std::string& fromPrompt, const std::string& toPrompt, uint16_t& from, uint16_t& to) {
  SaveScreenSlot(3);
  bool given = !Read_Word(6, 6, 6, fromPrompt, 2, from, 0, LastCardNumber, HelpPlace::Range).cancelled;
  if (given) {
    // The To prompt may be shorter than the From prompt: clear the first
    // frame so that none of it is left beside the second.
    RestoreScreenSlot(3);
    given = !Read_Word(6, 6, 6, toPrompt, 2, to, 0, LastCardNumber, HelpPlace::Range).cancelled;
  }
  PutScreenBack();
  return given;
}
