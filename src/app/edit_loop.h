// The card browse-and-edit loop (Edit on the menu), and its Alt keys: one
// table that the key hook and the loop run, and that the help line of row 24
// and the F1 help show.
#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "screen/help_window.h"

// One Alt key of the edit loop. A key with OnCard acts on the card being
// edited and the editing pass goes on; any other ends the pass, the card
// written first unless KeepsCard is false, and then either BeforeNextCard
// runs and the loop shows the next card, or the loop is left, AfterLeaving
// runs and editing starts again (without AfterLeaving the Edit command ends).
struct EditCommand {
  char Letter;
  int OtherKey;              // a second key for the same command; 0: none
  const char* OtherKeyName;  // its name in the F1 help
  const char* Word;          // the command's word, as the F1 help names it
  const char* HelpLineTail;  // what the help line shows after the letter; null: not on the help line
  const char* Help;          // what the F1 help says the command does
  void (*OnCard)(uint8_t& field, uint8_t& action);
  bool KeepsCard;
  void (*BeforeNextCard)(uint16_t& n);
  void (*AfterLeaving)();
  bool UsesUpKey = false;  // OnCard answers the key in full: the field engine does nothing with it
};

std::span<const EditCommand> EditCommands();
// The command of a key (Alt with its letter, or its other key); null for any other key.
const EditCommand* FindEditCommand(int key);

void EditCards();
// Browses and edits from card n until a key ends it; n is then the last card
// shown, and the key is given back for the Edit command to act on.
int BrowseAndEdit(uint16_t& n);
void CardKeyHook(int& key, uint8_t& field, uint8_t& action);
void CardEnterHook(uint8_t& field, uint8_t& action);
uint16_t LocatePopup();
// The help line of row 24, from the table, with its colour switches (78 cells).
std::string HelpLineText();
void ShowHelpLine();
// The keys of the edit loop as F1 shows them.
HelpPage EditHelpPage();
// Resets the hooks' record.
void EditLoopStartUp();
