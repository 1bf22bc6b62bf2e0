// The card browse-and-edit loop: the card screen with its help line, the
// field engine over the card form, and the card keys handled through the
// engine's key and enter hooks. Every editing pass but one left with Alt-A
// writes the card back; moving past the last card shows an empty card, which
// becomes a card when it is written.
#include "core/app/edit_loop.h"

#include "core/card_screen/card_screen.h"
#include "core/card_store.h"
#include "core/app/main_loop.h"
#include "fields/card_form.h"
#include "fields/field_engine.h"
#include "fields/value_prompts.h"
#include "operations/deleting.h"
#include "operations/printing.h"
#include "operations/sorting.h"
#include "platform/console.h"
#include "screen/screen_services.h"
#include "screen/text_utils.h"

int LastEditKey = 0;

namespace {

constexpr int AltA = keycode::AltOf('A');
constexpr int AltB = keycode::AltOf('B');
constexpr int AltC = keycode::AltOf('C');
constexpr int AltF = keycode::AltOf('F');
constexpr int AltJ = keycode::AltOf('J');
constexpr int AltL = keycode::AltOf('L');
constexpr int AltM = keycode::AltOf('M');
constexpr int AltP = keycode::AltOf('P');
constexpr int AltR = keycode::AltOf('R');
constexpr int AltS = keycode::AltOf('S');
constexpr int AltU = keycode::AltOf('U');
constexpr int AltX = keycode::AltOf('X');
constexpr int AltZ = keycode::AltOf('Z');

constexpr uint8_t ValueField = 6;
constexpr uint8_t DateField = 8;

// The record the hooks work on: the card being edited.
uint16_t HookRecord = 0;
// True while an editing pass runs: the form holds the card being edited.
bool PassRunning = false;

// Reads card n into CardBuffer; a number at or past the end gives an empty
// card stamped today.
void FetchCard(uint16_t n) {
  ReadCard(n, CardBuffer);
  if (TakeStoreStatus() == StorePastEnd) BlankCard(CardBuffer);
}

// The markers and stamp of CardBuffer, after the whole card changed.
void ShowCardMarks() {
  ShowBlankMark();
  ShowFlagMark();
  ShowStamp();
}

bool EndsEditing(int key) {
  return key == keycode::F10 || key == keycode::Esc || key == keycode::RightButton || key == AltL ||
         key == AltZ || key == AltA || key == AltX || key == AltS;
}

// Writes the edited card unless the pass was left with Alt-A. A card on file
// that came back unchanged is not written again.
void WriteBackCard(uint16_t n, int key) {
  if (key == AltA) return;
  StoreCardForm();
  if (n < CardCount()) {
    CardRecord onFile;
    ReadCard(n, onFile);
    if (TakeStoreStatus() == StoreOk && onFile == CardBuffer) return;
  }
  WriteCard(n, CardBuffer);
}

// "Jump to Which Record", up to the last number a card can have: Esc or an
// empty entry keeps n.
void AskJump(uint16_t& n) {
  SaveScreenSlot(2);
  Read_Word(10, 10, 5, "Jump to Which Record", 1, n, 0, LastCardNumber);
  RestoreScreenSlot(2);
}

// The card keys that end the pass and write the card.
bool EndsPassAndWrites(int key) {
  return key == keycode::PgUp || key == keycode::PgDn || key == AltX || key == AltL || key == AltS ||
         key == AltZ || key == AltJ || key == keycode::F3;
}

// What the card keeps of a field that was left out because its Value was not
// finished, as the console is told it.
std::string KeptInsteadOf(uint8_t field) {
  if (field == ValueField)
    return ", except the Value being typed, which was not a finished number: it stays " +
           FieldText(ValueField, CardBuffer);
  if (field == DateField)
    return ", except the Date being typed, which was not a finished date: it stays " +
           (FieldWord(DateField, CardBuffer) == 0 ? std::string("empty") : FieldText(DateField, CardBuffer));
  return ", except field " + std::to_string(field) + ", which was being typed and would be refused";
}

// q at the terminal-size notice: the card of the running pass goes to the
// card file as it stands, as Alt-X would write it. No pop-up can be shown
// there, so a field being typed that would be refused keeps what it held
// before. Then the store is closed as Quit closes it. Returns what the
// console is told.
std::string QuitAtSizeNotice() {
  std::string told;
  if (PassRunning && IsStoreOpen()) {
    const std::string card = "card " + std::to_string(HookRecord) + " of " + StoreFileName();
    const FieldTable* table = Current_Field_Table();
    const uint8_t typing = table ? table->CurrentField : 0;
    const bool unfinished = typing != 0 && !Field_Would_Be_Accepted(typing);
    for (int id = 1; table && id <= table->FieldCount; ++id)
      if (!(unfinished && id == typing)) Store_Field(static_cast<uint8_t>(id));
    // A refused write would wait for a key at a message box, which cannot be
    // read at the notice.
    if (IsStoreReadOnly()) {
      told = "kelvane: the card file is read-only, so " + card + " was not saved.";
    } else {
      WriteBackCard(HookRecord, 0);
      told = "kelvane: " + card + " was saved with everything typed into it" +
             (unfinished ? KeptInsteadOf(typing) + "." : ". Nothing is lost.");
    }
  }
  CloseStore();
  ClearCardScreen();
  return told;
}

}  // namespace

void EditLoopStartUp() {
  LastEditKey = 0;
  HookRecord = 0;
  PassRunning = false;
  platform::SetSizeNoticeQuitHook(QuitAtSizeNotice);
}

// The Edit command: browses from CurrentCardNo and runs the commands that
// leave the loop for a while (Sort, Delete, Locate) before editing again.
void EditCards() {
  for (;;) {
    uint16_t n = CurrentCardNo;
    BrowseAndEdit(n);
    CurrentCardNo = n;
    if (LastEditKey == AltX) {
      QuitProgram();
    } else if (LastEditKey == AltS) {
      Sort_Cards();
    } else if (LastEditKey == AltZ) {
      Delete_Current(CurrentCardNo);
    } else if (LastEditKey == AltL) {
      CurrentCardNo = LocatePopup();
    } else {
      return;
    }
  }
}

void BrowseAndEdit(uint16_t& n) {
  Assign_Key_Hook(CardKeyHook);
  Assign_Enter_Hook(CardEnterHook);
  ClearCardScreen();
  FetchCard(n);
  ShowLabels();
  ShowFlagMark();
  ShowStamp();
  ShowFileName();
  ShowPosition(n);
  ShowBlankMark();
  ShowHelpLine();
  LoadCardForm();
  Display_All_Fields();
  Set_Esc_Allowed(true);
  for (;;) {
    HookRecord = n;
    PassRunning = true;
    Process_Input(1);
    PassRunning = false;
    const int key = LastFieldKey;
    WriteBackCard(n, key);
    LastEditKey = key;
    if (key == keycode::PgUp) {
      if (n < LastCardNumber)
        ++n;
      else
        Beep();
    } else if (key == keycode::PgDn) {
      if (n == 0)
        Beep();
      else
        --n;
    } else if (key == AltJ || key == keycode::F3) {
      AskJump(n);
    } else if (EndsEditing(key)) {
      return;
    }
    FetchCard(n);
    LoadCardForm();
    ShowFlagMark();
    ShowStamp();
    ShowBlankMark();
    ShowPosition(n);
    ShowHelpLine();
    Display_All_Fields();
  }
}

// The card keys, seen before the field engine handles them.
void CardKeyHook(int& key, uint8_t& field, uint8_t& action) {
  if (key == AltM) {
    StampWithToday(CardBuffer);
    ShowStamp();
  } else if (key == AltU) {
    ShowBlankMark();
    action = RefreshField;
  } else if (key == AltB) {
    BlankCard(CardBuffer);
    LoadCardForm();
    ShowCardMarks();
    action = RefreshAll;
  } else if (key == AltR) {
    // Past the end nothing is read: the card goes back to what the enter
    // hook last stored.
    ReadCard(HookRecord, CardBuffer);
    TakeStoreStatus();
    LoadCardForm();
    ShowCardMarks();
    action = RefreshAll;
  } else if (key == AltC) {
    if (HookRecord > 0) {
      ReadCard(HookRecord - 1, CardBuffer);
      TakeStoreStatus();
      LoadCardForm();
      ShowCardMarks();
      action = RefreshAll;
    }
  } else if (key == AltF) {
    ToggleCardFlag(CardBuffer);
    ShowFlagMark();
  } else if (key == AltP) {
    // The field being typed in is checked as F10 checks it: a refused Value
    // shows its pop-up, and the user corrects it or puts it back with Esc.
    if (Validate_Field(field) != 0) return;
    Store_All_Fields();
    StoreCardForm();
    Print_Card_Image(CardBuffer);
  } else if (key == AltA) {
    Store_All_Fields();
    action = RefreshAllAndFinish;
  } else if (EndsPassAndWrites(key)) {
    if (Validate_Field(field) != 0) return;
    Store_All_Fields();
    action = RefreshAllAndFinish;
  }
}

// On entering any field: the card follows what was typed so far.
void CardEnterHook(uint8_t& field, uint8_t& action) {
  (void)field;
  (void)action;
  Store_All_Fields();
  StoreCardForm();
  ShowBlankMark();
}
