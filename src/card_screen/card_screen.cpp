// The card screen: the eleven labels down the left and the card form's
// values beside them (rows 6..16, where the fields' entries place them), and
// the status line of row 25: file name at column 1, "n of m " at 14, the
// Blank marker at 30, the Flagged marker at 40 and the stamp at 53. The edit
// loop adds its help line on row 24.
#include "card_screen/card_screen.h"

#include "browser/file_list.h"
#include "core/card_store.h"
#include "fields/card_form.h"
#include "fields/field_engine.h"
#include "platform/console.h"
#include "platform/crt.h"
#include "screen/fw.h"
#include "screen/screen_services.h"
#include "screen/screenio.h"
#include "screen/text_utils.h"
#include "support/dates.h"
#include "support/file_utils.h"
#include "support/number_text.h"

CardRecord CardBuffer;

namespace {

constexpr int StatusRow = 25;
constexpr int FileNameColumn = 1;
constexpr int FileNameWidth = 12;
constexpr int PositionColumn = 14;
// Up to the Blank marker: "65535 of 65535 " and the blank before column 30.
constexpr int PositionWidth = 16;
constexpr int BlankMarkColumn = 30;
constexpr int FlagMarkColumn = 40;
constexpr int StampColumn = 53;
// What kind of card file it is, from column 64 to the end of the row (one
// blank after the stamp), its text at the right.
constexpr int FileMarkColumn = 64;
constexpr int FileMarkWidth = 17;

// The form values as LoadCardForm (or the last StoreCardForm) left them: the
// values whose stored form CardBuffer holds. StoreCardForm writes a field
// only when its form value differs from this, so a card paged over without
// typing keeps every byte, whatever the form could show of it.
CardFormValuesRecord LoadedFormValues;

bool FormFieldChanged(int field) {
  switch (FieldOf(field).Kind) {
    case KindText: return CardFormValues.Text[field] != LoadedFormValues.Text[field];
    case KindReal: return CardFormValues.Value != LoadedFormValues.Value;
    default: return CardFormValues.Date != LoadedFormValues.Date;
  }
}

std::string NumberCut(uint32_t n) { return LongToText(static_cast<int32_t>(n)).substr(0, 6); }

// A file the replacing commands keep as the one step back: its name ends in "~".
bool IsBackupName(const std::string& name) { return !name.empty() && name.back() == '~'; }

}  // namespace

void CardScreenStartUp() {
  CardBuffer = CardRecord{};
  CardFormValues = CardFormValuesRecord{};
  LoadedFormValues = CardFormValuesRecord{};
}

// Clears the whole screen for the card screen, whatever text window a dialog
// left behind.
void ClearCardScreen() {
  FullScreenWindow();
  platform::CrtSetTextAttr(TextColour);
  platform::CrtClrScr();
}

// The whole card screen for card n, without the help line; a number at or
// past the end shows an empty card stamped today.
void ShowCard(uint16_t n) {
  ClearCardScreen();
  platform::CrtWriteLn("Record Number " + LongToText(n));
  ShowLabels();
  ReadCard(n, CardBuffer);
  if (TakeStoreStatus() == StorePastEnd) BlankCard(CardBuffer);
  LoadCardForm();
  Display_All_Fields();
  ShowFileName();
  ShowBlankMark();
  ShowPosition(n);
  ShowStamp();
  ShowFlagMark();
}

void ShowLabels() {
  for (int field = 1; field <= CardFieldCount; ++field)
    FWWrite(FieldOf(field).Label, FieldOf(field).Row, FieldOf(field).LabelColumn, TextColour);
}

// Moves CardBuffer into the form's variables, each by its field's kind.
void LoadCardForm() {
  for (int field = 1; field <= CardFieldCount; ++field) {
    switch (FieldOf(field).Kind) {
      case KindText: CardFormValues.Text[field] = FieldText(field, CardBuffer); break;
      case KindReal: CardFormValues.Value = FieldReal(field, CardBuffer); break;
      default: CardFormValues.Date = FieldWord(field, CardBuffer); break;
    }
  }
  LoadedFormValues = CardFormValues;
}

// Moves the form's variables back into CardBuffer: only the fields whose value
// changed since it was loaded, so untouched fields keep their exact bytes.
// Flags, Stamp and the reserved bytes are never touched.
void StoreCardForm() {
  for (int field = 1; field <= CardFieldCount; ++field) {
    if (!FormFieldChanged(field)) continue;
    switch (FieldOf(field).Kind) {
      case KindText: PutFieldText(field, CardFormValues.Text[field], CardBuffer); break;
      case KindReal: PutFieldReal(field, CardFormValues.Value, CardBuffer); break;
      default: PutFieldWord(field, CardFormValues.Date, CardBuffer); break;
    }
  }
  LoadedFormValues = CardFormValues;
}

void ShowFlagMark() {
  FWWrite(IsCardFlagged(CardBuffer) ? "Flagged   " : std::string(10, ' '), StatusRow, FlagMarkColumn, TextColour);
}

void ShowBlankMark() { FWWrite(IsBlankCard(CardBuffer) ? "Blank" : "     ", StatusRow, BlankMarkColumn, TextColour); }

void ShowStamp() {
  const JulianDay stamp = CardStamp(CardBuffer);
  FWWrite(stamp == 0 ? BlankDateTemplate(2) : DayToDateText(stamp, 2), StatusRow, StampColumn, TextColour);
}

// The card file's name without directory and extension, cut to 12 cells,
// its characters shown as the file browser shows them (a name on disk is
// UTF-8); a backup keeps its extension, "~" and all, so that it is not taken
// for the card file itself. At the right end of the row the file says when
// it is a backup or may only be read. Written without colour switches.
void ShowFileName() {
  const std::string& name = StoreFileName();
  const bool backup = IsBackupName(name);
  const std::string drive = DriveLetterOf(FullPath(name));
  std::string shown = drive.empty() ? std::string() : drive + ":";
  shown += DisplayName(backup ? PathPart(2, name) + PathPart(3, name) : FileNameOf(name));
  WriteWithAttribute(FileNameColumn, StatusRow, TextColour,
                     AlignLeft(shown.substr(0, FileNameWidth), FileNameWidth, ' '));
  const bool readOnly = IsStoreReadOnly();
  const std::string mark = backup && readOnly ? "backup, read only" : backup ? "(backup)" : readOnly ? "read only" : "";
  FWWrite(AlignRight(mark, FileMarkWidth, ' '), StatusRow, FileMarkColumn, TextColour);
}

// "n of m " padded with blanks up to the Blank marker, so that a shorter text
// never leaves digits of the last one behind.
void ShowPosition(uint16_t n) {
  const std::string text = NumberCut(n) + " of " + NumberCut(CardCount()) + " ";
  FWWrite(AlignLeft(text, PositionWidth, ' '), StatusRow, PositionColumn, TextColour);
}

std::string HighlightText(const std::string& s) { return ColourOnChar + s + ColourOffChar; }

void Beep() { platform::Bell(); }
