// The Locate pop-up of the edit loop (Alt-L): Search, Find Blank or Next.
#include "app/edit_loop.h"
#include "app/main_loop.h"
#include "menus/pick_list.h"
#include "operations/locating.h"
#include "screen/fw.h"
#include "screen/screen_services.h"
#include "screen/screenio.h"

// Returns the record number the chosen search found; CurrentCardNo when the
// list is left without a choice.
uint16_t LocatePopup() {
  uint16_t result = CurrentCardNo;
  SaveScreenSlot(2);
  FramedWindow(10, 10, 25, 14, 2);
  FullScreenWindow();
  FWWrite("Search", 11, 11, TextColour);
  FWWrite("Find Blank", 12, 11, TextColour);
  FWWrite("Next", 13, 11, TextColour);
  const uint8_t choice = Pick_From_List(10, 10, 15, 3, 1, HelpPlace::LocatePopup);
  RestoreScreenSlot(2);
  switch (choice) {
    case 1: result = Locate_Search(); break;
    case 2: result = Locate_Blank(); break;
    case 3: result = Locate_Next(); break;
    default:  // Esc
      break;
  }
  return result;
}
