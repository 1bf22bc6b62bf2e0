// The start-up steps of the program's units for fixtures that link only some
// of its layers: each function starts the units of its layer after those below
// it, in the order StartUpUnits runs them for the whole program (the dialog
// settings, AdjustDialogSettings, come after, where a fixture wants them).
// Inline, so that a test program pulls in only the units it starts.
#pragma once
#include "browser/file_picker.h"
#include "core/card_record.h"
#include "core/card_screen/card_screen.h"
#include "core/card_screen/confirmations.h"
#include "core/card_store.h"
#include "fields/card_form.h"
#include "fields/field_engine.h"
#include "fields/value_prompts.h"
#include "menus/pick_list.h"
#include "operations/locating.h"
#include "operations/printing.h"
#include "operations/sorting.h"
#include "platform/crt.h"
#include "screen/boxes.h"
#include "screen/fw.h"
#include "screen/screen_services.h"
#include "screen/screenio.h"

inline void StartScreenUnits() {
  platform::CrtReset();
  ScreenioStartUp();
  FWStartUp();
  LineEditorStartUp();
  ScreenStartUp();
}

// The field engine, the value prompts and the card form, the engine's first
// table, which the dialog settings need.
inline void StartFieldUnits() {
  StartScreenUnits();
  FieldEngineStartUp();
  ValuePromptsStartUp();
  Init_Card_Form();
}

// The card record and the card store, without the dialogs.
inline void StartCardStoreUnits() {
  StartScreenUnits();
  ComputeFieldOffsets();
  StoreStartUp();
}

// Everything below the operations.
inline void StartCardScreenUnits() {
  StartFieldUnits();
  ComputeFieldOffsets();
  StoreStartUp();
  CardScreenStartUp();
  ConfirmationsStartUp();
}

// The units of every operation, for tests that run several of them.
inline void StartOperationUnits() {
  StartCardScreenUnits();
  FilePickerStartUp();
  PickListStartUp();
  PrintingStartUp();
  SortingStartUp();
  LocatingStartUp();
}
