// The start-up steps of every unit, in the one order the program runs them.
// StartUpUnits runs them all. A test program that links only the lower layers
// runs the steps of those layers, in the same order, by naming the top layer
// it links; the steps of the layers above are left out at compile time, so
// the program needs none of their code.
#pragma once
#include "app/edit_loop.h"
#include "app/main_loop.h"
#include "browser/file_picker.h"
#include "card_screen/card_screen.h"
#include "card_screen/confirmations.h"
#include "core/card_record.h"
#include "core/card_store.h"
#include "fields/card_form.h"
#include "fields/field_engine.h"
#include "fields/value_prompts.h"
#include "menus/menu_table.h"
#include "menus/pick_list.h"
#include "menus/pull_down_menu.h"
#include "operations/closing_line.h"
#include "operations/locating.h"
#include "operations/printing.h"
#include "operations/sorting.h"
#include "photos/photo_links.h"
#include "platform/crt.h"
#include "screen/boxes.h"
#include "screen/fw.h"
#include "screen/key_help.h"
#include "screen/screen_services.h"
#include "screen/screenio.h"

// The layers a start-up can stop at, each with every layer below it: the
// screen units, then the card store, the field engine, the menus and the
// browser, the card screen, the operations, and the whole program.
enum class StartUpTop { Screen, CardStore, Fields, Browser, CardScreen, Operations, Program };

template <StartUpTop Top>
void StartUpThrough() {
  using enum StartUpTop;
  platform::CrtReset();
  ScreenioStartUp();
  FWStartUp();
  FWSetColours(7, 11, 112, 11);
  LineEditorStartUp();
  ScreenStartUp();
  KeyHelpStartUp();
  if constexpr (Top >= Fields) {
    FieldEngineStartUp();
    ValuePromptsStartUp();
  }
  if constexpr (Top >= Browser) {
    FilePickerStartUp();
    PickListStartUp();
  }
  if constexpr (Top >= CardStore) {
    StoreStartUp();
    SetStoreNoticeHook(ShowMessageAndWait);
  }
  if constexpr (Top >= Program) SetStoreFatalErrorHook(FatalError);
  if constexpr (Top >= CardScreen) CardScreenStartUp();
  if constexpr (Top >= Fields) Init_Card_Form();
  if constexpr (Top >= Operations) {
    ClosingLineStartUp();
    PrintingStartUp();
    SortingStartUp();
    LocatingStartUp();
    PhotoLinksStartUp();
  }
  if constexpr (Top >= Browser) {
    MenuStartUp();
    Load_Menu_Table();
  }
  if constexpr (Top >= Program) {
    MainLoopStartUp();
    EditLoopStartUp();
  }
}
