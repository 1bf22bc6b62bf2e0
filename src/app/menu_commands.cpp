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
    {.Main = 1, .Sub = 1, .MainText = "File", .SubText = "Another", .Run = OpenAnotherCardFile},
    {.Main = 1, .Sub = 2, .MainText = "File", .SubText = "Directory", .Run = ChangeCurrentDirectory},
    {.Main = 1, .Sub = 3, .MainText = "File", .SubText = "Import", .Run = Import_Cards},
    {.Main = 1, .Sub = 4, .MainText = "File", .SubText = "Export", .Run = Export_Cards},
    {.Main = 1, .Sub = 5, .MainText = "File", .SubText = "Optimize", .Run = Optimize_Cards},
    {.Main = 1, .Sub = 6, .MainText = "File", .SubText = "Photos", .Run = Import_Photos},
    {.Main = 1, .Sub = 7, .MainText = "File", .SubText = "Quit", .Run = QuitProgram},
    {.Main = 2, .Sub = 0, .MainText = "Edit", .SubText = "", .Run = EditCards},
    {.Main = 3, .Sub = 0, .MainText = "Sort", .SubText = "", .Run = Sort_Cards},
    {.Main = 4, .Sub = 1, .MainText = "Print", .SubText = "All", .Run = Print_All},
    {.Main = 4, .Sub = 2, .MainText = "Print", .SubText = "Range", .Run = Print_Range},
    {.Main = 4, .Sub = 3, .MainText = "Print", .SubText = "Flagged", .Run = Print_Flagged},
    {.Main = 4, .Sub = 4, .MainText = "Print", .SubText = "UnFlagged", .Run = Print_Unflagged},
    {.Main = 4, .Sub = 5, .MainText = "Print", .SubText = "Current", .Run = Print_Current},
    {.Main = 5, .Sub = 1, .MainText = "Flag", .SubText = "Search", .Run = Flag_Search},
    {.Main = 5, .Sub = 2, .MainText = "Flag", .SubText = "Older than", .Run = Flag_Older_Than},
    {.Main = 5, .Sub = 3, .MainText = "Flag", .SubText = "Younger than", .Run = Flag_Younger_Than},
    {.Main = 5, .Sub = 4, .MainText = "Flag", .SubText = "Current", .Run = Flag_Current},
    {.Main = 5, .Sub = 5, .MainText = "Flag", .SubText = "Unflag All", .Run = Unflag_All},
    {.Main = 5, .Sub = 6, .MainText = "Flag", .SubText = "Toggle Flags", .Run = Toggle_Flags},
    {.Main = 6, .Sub = 1, .MainText = "Blank", .SubText = "All", .Run = Blank_All},
    {.Main = 6, .Sub = 2, .MainText = "Blank", .SubText = "Range", .Run = Blank_Range},
    {.Main = 6, .Sub = 3, .MainText = "Blank", .SubText = "Flagged", .Run = Blank_Flagged},
    {.Main = 6, .Sub = 4, .MainText = "Blank", .SubText = "UnFlagged", .Run = Blank_Unflagged},
    {.Main = 6, .Sub = 5, .MainText = "Blank", .SubText = "Current", .Run = Blank_Current},
    {.Main = 7, .Sub = 1, .MainText = "Delete", .SubText = "Blank", .Run = Optimize_Cards},
    {.Main = 7, .Sub = 2, .MainText = "Delete", .SubText = "Range", .Run = Delete_Range},
    {.Main = 7, .Sub = 3, .MainText = "Delete", .SubText = "Flagged", .Run = Delete_Flagged},
    {.Main = 7, .Sub = 4, .MainText = "Delete", .SubText = "UnFlagged", .Run = Delete_Unflagged},
    {.Main = 7, .Sub = 5, .MainText = "Delete", .SubText = "Current", .Run = [] { Delete_Current(CurrentCardNo); }},
    {.Main = 8, .Sub = 1, .MainText = "Locate", .SubText = "Search", .Run = [] { CurrentCardNo = Locate_Search(); }},
    {.Main = 8, .Sub = 2, .MainText = "Locate", .SubText = "Blank", .Run = [] { CurrentCardNo = Locate_Blank(); }},
    {.Main = 8, .Sub = 3, .MainText = "Locate", .SubText = "Next", .Run = [] { CurrentCardNo = Locate_Next(); }},
    {.Main = 9, .Sub = 1, .MainText = "Tools", .SubText = "Set Field of Flagged", .Run = Set_Field_Of_Flagged},
    {.Main = 9, .Sub = 2, .MainText = "Tools", .SubText = "Count Values", .Run = Count_Values},
};

}  // namespace

std::span<const MenuCommand> MenuCommands() { return Commands; }

const MenuCommand* FindMenuCommand(uint8_t mainPick, uint8_t subPick) {
  for (const MenuCommand& command : Commands)
    if (command.Main == mainPick && (command.Sub == subPick || command.Sub == 0)) return &command;
  return nullptr;
}
