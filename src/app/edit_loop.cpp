// The card browse-and-edit loop: the card screen with its help line, the
// field engine over the card form, and the card keys handled through the
// engine's key and enter hooks. Every editing pass but one left with Alt-A
// writes the card back; moving past the last card shows an empty card, which
// becomes a card when it is written. The Alt keys are one table (Commands):
// the key hook, the loop, the help line and the F1 help all read it.
#include "app/edit_loop.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string_view>

#include "app/main_loop.h"
#include "card_screen/card_screen.h"
#include "core/card_store.h"
#include "fields/card_form.h"
#include "fields/field_engine.h"
#include "fields/value_prompts.h"
#include "operations/closing_line.h"
#include "operations/deleting.h"
#include "operations/locating.h"
#include "operations/printing.h"
#include "operations/sorting.h"
#include "photos/photo_window.h"
#include "platform/console.h"
#include "platform/files.h"
#include "screen/boxes.h"
#include "screen/fw.h"
#include "screen/key_help.h"
#include "screen/screen_services.h"
#include "screen/text_utils.h"

namespace {

constexpr uint8_t CatNegField = 5;
constexpr uint8_t ValueField = 6;
constexpr uint8_t DateField = 8;
constexpr int HelpRow = ClosingRow;  // a closing line stands in its place

// The record the hooks work on: the card being edited.
uint16_t HookRecord = 0;
// A key that would change a card of a file that may only be read was told
// of in this pass; the next ones only ring the bell.
bool ReadOnlyTold = false;
// True while an editing pass runs: the form holds the card being edited.
bool PassRunning = false;
// The empty card last shown at or past the end, as it was shown: a card left
// exactly so was not typed into, and is not written.
CardRecord ShownNewCard;

// Reads card n into CardBuffer; a number at or past the end gives an empty
// card stamped today. Returns the store's status of the read.
int16_t FetchCard(uint16_t n) {
  ReadCard(n, CardBuffer);
  const int16_t status = TakeStoreStatus();
  if (status == StorePastEnd) {
    BlankCard(CardBuffer);
    ShownNewCard = CardBuffer;
  }
  return status;
}

// PgUp and PgDn move n, or ring the bell at either end.
void PageOn(uint16_t& n, int key) {
  if (key == keycode::PgUp) {
    if (n < LastCardNumber)
      ++n;
    else
      Beep();
  } else if (n == 0) {
    Beep();
  } else {
    --n;
  }
}

// The start field of a pass accepts whatever an untouched card holds, so a
// paging key on an untouched card always ends the pass.
bool StartFieldTakesAnyCard() {
  const FieldTable* table = Current_Field_Table();
  if (!table || table->FieldCount < 1) return false;
  const InputField& f = table->Fields[1];
  return f.Kind == InputText && f.AllowEmpty;
}

// A paging key typed ahead would take the card just read off the screen
// before it is ever shown: such cards are neither loaded into the form nor
// drawn. Each key does what a pass would do with it on the untouched card:
// a card on file is not written, and the bell rings at either end. A card
// past the end (which the pass writes once something is typed into it) or
// one not read cleanly goes through a pass as usual. The form and the screen
// still hold the card before; the caller loads and draws the card this
// leaves in CardBuffer.
void PageOverTypedAhead(uint16_t& n, int16_t status) {
  while (status == StoreOk && StartFieldTakesAnyCard()) {
    const platform::Key* next = platform::TypedAheadKey();
    if (!next) return;
    const int key = next->Code();
    if (key != keycode::PgUp && key != keycode::PgDn) return;
    platform::ReadBiosKey();
    PageOn(n, key);
    status = FetchCard(n);
  }
}

// The markers and stamp of CardBuffer, after the whole card changed.
void ShowCardMarks() {
  ShowBlankMark();
  ShowFlagMark();
  ShowStamp();
}

// "Jump to Which Record", up to the last number a card can have: Esc or an
// empty entry keeps n.
void AskJump(uint16_t& n) {
  SaveScreenSlot(2);
  Read_Word(10, 10, 5, "Jump to Which Record", 1, n, 0, LastCardNumber, HelpPlace::Jump);
  RestoreScreenSlot(2);
}

// The commands of the Alt keys that act on the card being edited.
void BlankTheCard(uint8_t&, uint8_t& action) {
  BlankCard(CardBuffer);
  LoadCardForm();
  ShowCardMarks();
  action = RefreshAll;
}

// The engine reloads the current field from its value, dropping what was
// typed into it since it was last stored.
void UndoTheField(uint8_t&, uint8_t& action) {
  ShowBlankMark();
  action = RefreshField;
}

// Past the end nothing is read: the card goes back to what the enter hook
// last stored.
void RestoreTheCard(uint8_t&, uint8_t& action) {
  ReadCard(HookRecord, CardBuffer);
  TakeStoreStatus();
  LoadCardForm();
  ShowCardMarks();
  action = RefreshAll;
}

void ToggleTheFlag(uint8_t&, uint8_t&) {
  ToggleCardFlag(CardBuffer);
  ShowFlagMark();
}

// The field being typed in is checked as F10 checks it: a refused Value
// shows its pop-up, and the user corrects it or puts it back with Esc.
void PrintTheCard(uint8_t& field, uint8_t&) {
  if (Validate_Field(field) != 0) return;
  Store_All_Fields();
  StoreCardForm();
  Print_Card_Image(CardBuffer);
}

// The whole previous card, its flag and stamp included; nothing on card 0.
void CopyLastCard(uint8_t&, uint8_t& action) {
  if (HookRecord == 0) return;
  ReadCard(HookRecord - 1, CardBuffer);
  TakeStoreStatus();
  LoadCardForm();
  ShowCardMarks();
  action = RefreshAll;
}

void StampToday(uint8_t&, uint8_t&) {
  StampWithToday(CardBuffer);
  ShowStamp();
}

// The photograph of the Cat/Neg # as the card screen shows it now, the text
// being typed into it included; the card comes back exactly as it was.
void ViewThePhoto(uint8_t&, uint8_t&) {
  const FieldTable* table = Current_Field_Table();
  const std::string catNeg =
      table && table->FieldCount >= CatNegField ? table->Fields[CatNegField].Value : FieldText(CatNegField, CardBuffer);
  ShowCardPhotograph(StoreFileName(), catNeg);
}

// In the order of the help line, then the keys it has no room for.
const EditCommand Commands[] = {
    {.Letter = 'B',
     .Word = "Blank",
     .HelpLineTail = "lank ",
     .Help = "empty the card",
     .OnCard = BlankTheCard,
     .KeepsCard = true},
    {.Letter = 'U',
     .Word = "Undo",
     .HelpLineTail = "ndo ",
     .Help = "undo this field",
     .OnCard = UndoTheField,
     .KeepsCard = true},
    {.Letter = 'R',
     .Word = "Restore",
     .HelpLineTail = "estore ",
     .Help = "card as on file",
     .OnCard = RestoreTheCard,
     .KeepsCard = true},
    {.Letter = 'J',
     .OtherKey = keycode::F3,
     .OtherKeyName = "F3",
     .Word = "Jump",
     .HelpLineTail = "ump ",
     .Help = "to a card number",
     .KeepsCard = true,
     .BeforeNextCard = AskJump},
    {.Letter = 'F',
     .Word = "Flag",
     .HelpLineTail = "lag ",
     .Help = "flag or unflag",
     .OnCard = ToggleTheFlag,
     .KeepsCard = true},
    {.Letter = 'L',
     .Word = "Locate",
     .HelpLineTail = "ocate ",
     .Help = "find a card",
     .KeepsCard = true,
     .AfterLeaving = [] { CurrentCardNo = LocatePopup(); }},
    {.Letter = 'P',
     .Word = "Print",
     .HelpLineTail = "rint ",
     .Help = "print the card",
     .OnCard = PrintTheCard,
     .KeepsCard = true},
    {.Letter = 'S',
     .Word = "Sort",
     .HelpLineTail = "ort ",
     .Help = "sort the cards",
     .KeepsCard = true,
     .AfterLeaving = Sort_Cards},
    {.Letter = 'X',
     .Word = "Exit",
     .HelpLineTail = "it ",
     .Help = "leave Kelvane",
     .KeepsCard = true,
     .AfterLeaving = QuitProgram},
    {.Letter = 'C',
     .Word = "Copy last",
     .HelpLineTail = "opy ",
     .Help = "the card before",
     .OnCard = CopyLastCard,
     .KeepsCard = true},
    {.Letter = 'M',
     .Word = "Make now",
     .HelpLineTail = "ake now ",
     .Help = "stamp it today",
     .OnCard = StampToday,
     .KeepsCard = true},
    {.Letter = 'V',
     .Word = "View",
     .HelpLineTail = "iew ",
     .Help = "the photograph",
     .OnCard = ViewThePhoto,
     .KeepsCard = true,
     .UsesUpKey = true},
    {.Letter = 'Z',
     .Word = "Zap",
     .Help = "delete the card",
     .KeepsCard = true,
     .AfterLeaving = [] { Delete_Current(CurrentCardNo); }},
    {.Letter = 'A', .Word = "Abandon", .Help = "menu, not saved", .KeepsCard = false},
};

// The keys of the field engine and of paging, the F1 help's first column.
const HelpColumn TypingKeys = {
    {"letters", "type into the field"},
    {"digits, .", "in Value: 45.5 is 45.50"},
    {"Tab, Enter", "next field"},
    {"Shift-Tab", "field before"},
    {"Up, Down", "field above, below"},
    {"Left, Right", "move in the field"},
    {"Home, End", "start, end of field"},
    {"Backspace", "delete before cursor"},
    {"Del", "delete at cursor"},
    {"Ins", "insert or type over"},
    {"Alt-D", "empty the field"},
    {"Alt-E", "empty every field"},
    {"PgUp", "next card"},
    {"PgDn", "previous card"},
    {"Esc", "menu, without what was"},
    {"", "typed into this field"},
    {"F10", "back to the menu"},
    {"F1", "this help"},
};

// The letters of the Alt keys that change the card being edited.
constexpr std::string_view ChangingLetters = "BCFM";

// Whether the key changes the card: a typed character, the engine's keys
// that take text away, and the Alt keys that blank, copy, flag or stamp it.
bool ChangesCard(int key) {
  if (keycode::IsCharacter(key) || key == keycode::Backspace || key == keycode::Del || key == keycode::AltOf('D') ||
      key == keycode::AltOf('E'))
    return true;
  const EditCommand* command = FindEditCommand(key);
  return command && command->OnCard && ChangingLetters.find(command->Letter) != std::string_view::npos;
}

// On a file that may only be read, a key that would change the card is
// refused before the card takes it: the first of a pass says why, the
// others ring the bell. True when the key was refused.
bool RefusedOnReadOnlyFile(int key) {
  if (!IsStoreReadOnly() || !ChangesCard(key)) return false;
  if (ReadOnlyTold) {
    Beep();
  } else {
    ShowMessageBox(ReadOnlyFileText(), true);
    ReadOnlyTold = true;
  }
  return true;
}

// The keys that leave the loop: F10, Esc (and the right button), and the
// Alt keys that end the pass with nothing to do before the next card.
bool EndsEditing(int key) {
  if (key == keycode::F10 || keycode::IsCancelKey(key)) return true;
  const EditCommand* command = FindEditCommand(key);
  return command && !command->OnCard && !command->BeforeNextCard;
}

// Takes the form into CardBuffer and tells whether the card is to be written:
// not when the pass was left with a key that does not keep it (Alt-A), not
// for a card on file that came back unchanged, and not for a new card (at or
// past the end) that nothing was typed into, so that no blank card is made
// that nobody asked for.
bool CardNeedsWriting(uint16_t n, int key) {
  if (const EditCommand* command = FindEditCommand(key); command && !command->KeepsCard) return false;
  StoreCardForm();
  if (n >= CardCount()) return CardBuffer != ShownNewCard;
  CardRecord onFile;
  ReadCard(n, onFile);
  return TakeStoreStatus() != StoreOk || onFile != CardBuffer;
}

// Why card n did not reach the card file, and the two ways on.
std::string NotSavedLine(uint16_t n, int err) {
  return "Card " + std::to_string(n) + " could not be saved: " + platform::FileErrorText(err) +
         "; R to retry, Esc to go back to the card";
}

// Writes the edited card when it is to be written. When the system fails
// (a full disk, an I/O error), the card file is left as it was and the user
// is told why: R tries again, Esc gives false, and the pass is to go on with
// the card as it was typed.
bool WriteBackCard(uint16_t n, int key) {
  if (!CardNeedsWriting(n, key)) return true;
  for (;;) {
    const int err = WriteCardNow(n, CardBuffer);
    if (err == 0) return true;
    if (!ShowRetryBox(NotSavedLine(n, err))) return false;
  }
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

// The program ended at a key wait (q at the terminal-size notice, a signal
// such as the terminal closing): the card of the running pass goes to the
// card file as it stands, as Alt-X would write it. No pop-up can be shown
// there, so a field being typed that would be refused keeps what it held
// before. Then the store is closed as Quit closes it. Returns what the
// console is told.
std::string KeepEditsAndClose() {
  std::string told;
  if (PassRunning && IsStoreOpen()) {
    const std::string card = "card " + std::to_string(HookRecord) + " of " + StoreFileName();
    const FieldTable* table = Current_Field_Table();
    const uint8_t typing = table ? table->CurrentField : 0;
    const bool unfinished = typing != 0 && !Field_Would_Be_Accepted(typing);
    for (int id = 1; table && id <= table->FieldCount; ++id)
      if (!(unfinished && id == typing)) Store_Field(static_cast<uint8_t>(id));
    // A refused write would wait for a key at a message box, which cannot be
    // read at the notice; nor can a failed one offer to try again.
    const bool toWrite = CardNeedsWriting(HookRecord, 0);
    if (toWrite && IsStoreReadOnly()) {
      told = "kelvane: the card file is read-only, so " + card + " was not saved.";
    } else if (const int err = toWrite ? WriteCardNow(HookRecord, CardBuffer) : 0; err != 0) {
      told =
          "kelvane: " + card + " could not be saved: " + platform::FileErrorText(err) + ". The card file is as it was.";
    } else if (toWrite || (HookRecord < CardCount() && !IsStoreReadOnly())) {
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
  HookRecord = 0;
  PassRunning = false;
  ReadOnlyTold = false;
  ShownNewCard = CardRecord{};
  platform::SetKeepEditsHook(KeepEditsAndClose);
}

std::span<const EditCommand> EditCommands() { return Commands; }

const EditCommand* FindEditCommand(int key) {
  // A typed character is never a command.
  if (key == keycode::None || keycode::IsCharacter(key)) return nullptr;
  static const auto altKeys = [] {
    std::array<int, std::size(Commands)> keys{};
    for (size_t i = 0; i < std::size(Commands); ++i) keys[i] = keycode::AltOf(Commands[i].Letter);
    return keys;
  }();
  for (size_t i = 0; i < std::size(Commands); ++i)
    if (altKeys[i] == key || (Commands[i].OtherKey != 0 && Commands[i].OtherKey == key)) return &Commands[i];
  return nullptr;
}

// The Edit command: browses from CurrentCardNo and runs the commands that
// leave the loop for a while (Sort, Delete, Locate) before editing again.
void EditCards() {
  for (;;) {
    uint16_t n = CurrentCardNo;
    const int key = BrowseAndEdit(n);
    CurrentCardNo = n;
    const EditCommand* command = FindEditCommand(key);
    if (!command || !command->AfterLeaving) return;
    command->AfterLeaving();
    KeepCurrentCardInFile();
  }
}

int BrowseAndEdit(uint16_t& n) {
  static const HelpPage editHelp = EditHelpPage();
  const KeyHelpFor help(editHelp);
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
  // The closing line of a command run from here (Sort, Zap, Locate), over
  // the card it leaves, in the help line's place until the next key.
  ShowPendingClosingLine();
  Set_Esc_Allowed(true);
  // A card a text locate found is edited from the field that holds its key.
  const int located = TakeLocatedField(n);
  uint8_t startField = located >= 1 ? static_cast<uint8_t>(located) : 1;
  for (;;) {
    HookRecord = n;
    PassRunning = true;
    ReadOnlyTold = false;
    const int key = Process_Input(startField);
    PassRunning = false;
    startField = 1;
    if (!WriteBackCard(n, key)) {
      // Back to the card as it was typed, in the field the pass ended in.
      if (const FieldTable* table = Current_Field_Table()) startField = table->CurrentField;
      continue;
    }
    const EditCommand* command = FindEditCommand(key);
    const bool paging = key == keycode::PgUp || key == keycode::PgDn;
    if (paging) {
      PageOn(n, key);
    } else if (command && command->BeforeNextCard) {
      command->BeforeNextCard(n);
    } else if (EndsEditing(key)) {
      return key;
    }
    const int16_t status = FetchCard(n);
    if (paging) PageOverTypedAhead(n, status);
    LoadCardForm();
    ShowFlagMark();
    ShowStamp();
    ShowBlankMark();
    ShowPosition(n);
    ShowHelpLine();
    Display_All_Fields();
  }
}

// The card keys, seen before the field engine handles them. (F1 never
// reaches them: the key reader shows the edit loop's help.)
void CardKeyHook(int& key, uint8_t& field, uint8_t& action) {
  // A closing line has stood in the help line's place until this key, which
  // goes on to act as any other.
  if (TakeAwayClosingLine()) ShowHelpLine();
  if (RefusedOnReadOnlyFile(key)) {
    key = keycode::None;
    return;
  }
  const EditCommand* command = FindEditCommand(key);
  if (command && command->OnCard) {
    command->OnCard(field, action);
    if (command->UsesUpKey) key = keycode::None;
    ShowPendingClosingLine();  // Alt-P's, over the card as it stands, until the next key
    return;
  }
  if (!command && key != keycode::PgUp && key != keycode::PgDn) return;
  // The pass ends. A card that is kept is kept only with a field that passes
  // its check; one that is not kept (Alt-A) leaves as it stands.
  if ((!command || command->KeepsCard) && Validate_Field(field) != 0) return;
  Store_All_Fields();
  action = RefreshAllAndFinish;
}

// On entering any field: the card follows what was typed so far.
void CardEnterHook(uint8_t& field, uint8_t& action) {
  (void)field;
  (void)action;
  Store_All_Fields();
  StoreCardForm();
  ShowBlankMark();
}

std::string HelpLineText() {
  std::string line;
  for (const EditCommand& command : Commands)
    if (command.HelpLineTail) line += HighlightText(std::string(1, command.Letter)) + command.HelpLineTail;
  return line + HighlightText("F10") + "-Menu ";
}

void ShowHelpLine() {
  static const std::string line = HelpLineText();
  FWWrite(line, HelpRow, 1, TextColour);
}

HelpPage EditHelpPage() {
  HelpColumn altKeys;
  size_t wordWidth = 0;
  for (const EditCommand& command : Commands) wordWidth = std::max(wordWidth, std::string(command.Word).size());
  for (const EditCommand& command : Commands) {
    std::string keys = std::string("Alt-") + command.Letter;
    if (command.OtherKeyName) keys += std::string(", ") + command.OtherKeyName;
    altKeys.push_back({keys, AlignLeft(command.Word, static_cast<int>(wordWidth) + 1, ' ') + command.Help});
  }
  // Where the closing line of a command run from here stands.
  altKeys.insert(
      altKeys.end(),
      {{"", ""}, {"help line", "shows what Sort, Zap,"}, {"", "Locate or Print did,"}, {"", "until the next key"}});
  return {"Keys in Edit",
          {TypingKeys, altKeys},
          "Leaving a card saves it (not Alt-A); a new card is kept once typed into."};
}
