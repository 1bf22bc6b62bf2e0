// Each entry names its menu lines as the menu definition has them, so that a
// test can hold the table to the menu: a moved line cannot run its neighbour.
#include "app/menu_commands.h"

#include <iterator>

#include "app/edit_loop.h"
#include "app/main_loop.h"
#include "operations/blanking.h"
#include "operations/deleting.h"
#include "operations/field_setting.h"
#include "operations/flagging.h"
#include "operations/import_export.h"
#include "operations/locating.h"
#include "operations/photo_commands.h"
#include "operations/printing.h"
#include "operations/sorting.h"
#include "operations/value_counts.h"

namespace {

const MenuCommand Commands[] = {
    {1, 1, "File", "Another", OpenAnotherCardFile},
    {1, 2, "File", "Directory", ChangeCurrentDirectory},
    {1, 3, "File", "Import", Import_Cards},
    {1, 4, "File", "Export", Export_Cards},
    {1, 5, "File", "Optimize", Optimize_Cards},
    {1, 6, "File", "Photos", Import_Photos},
    {1, 7, "File", "Quit", QuitProgram},
    {2, 0, "Edit", "", EditCards},
    {3, 0, "Sort", "", Sort_Cards},
    {4, 1, "Print", "All", Print_All},
    {4, 2, "Print", "Range", Print_Range},
    {4, 3, "Print", "Flagged", Print_Flagged},
    {4, 4, "Print", "UnFlagged", Print_Unflagged},
    {4, 5, "Print", "Current", Print_Current},
    {5, 1, "Flag", "Search", Flag_Search},
    {5, 2, "Flag", "Older than", Flag_Older_Than},
    {5, 3, "Flag", "Younger than", Flag_Younger_Than},
    {5, 4, "Flag", "Current", Flag_Current},
    {5, 5, "Flag", "Unflag All", Unflag_All},
    {5, 6, "Flag", "Toggle Flags", Toggle_Flags},
    {6, 1, "Blank", "All", Blank_All},
    {6, 2, "Blank", "Range", Blank_Range},
    {6, 3, "Blank", "Flagged", Blank_Flagged},
    {6, 4, "Blank", "UnFlagged", Blank_Unflagged},
    {6, 5, "Blank", "Current", Blank_Current},
    {7, 1, "Delete", "Blank", Optimize_Cards},
    {7, 2, "Delete", "Range", Delete_Range},
    {7, 3, "Delete", "Flagged", Delete_Flagged},
    {7, 4, "Delete", "UnFlagged", Delete_Unflagged},
    {7, 5, "Delete", "Current", [] { Delete_Current(CurrentCardNo); }},
    {8, 1, "Locate", "Search", [] { CurrentCardNo = Locate_Search(); }},
    {8, 2, "Locate", "Blank", [] { CurrentCardNo = Locate_Blank(); }},
    {8, 3, "Locate", "Next", [] { CurrentCardNo = Locate_Next(); }},
    {9, 1, "Tools", "Set Field of Flagged", Set_Field_Of_Flagged},
    {9, 2, "Tools", "Count Values", Count_Values},
};

}  // namespace

std::span<const MenuCommand> MenuCommands() { return Commands; }

const MenuCommand* FindMenuCommand(uint8_t mainPick, uint8_t subPick) {
  for (const MenuCommand& command : Commands)
    if (command.Main == mainPick && (command.Sub == subPick || command.Sub == 0)) return &command;
  return nullptr;
}
