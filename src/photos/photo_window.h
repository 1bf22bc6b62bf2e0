// The photograph of a card in a window over the screen: drawn as large as
// the screen allows, its aspect kept, in a frame that names its file; any
// key puts the screen back exactly as it was. Without a photograph, a
// message says which folders were searched.
#pragma once
#include <string>

// Shows the photograph a card of cardFile links to by its Cat/Neg # (code
// page 437) until a key is pressed (the key is used up), or says why there
// is none. The screen and the cursor come back as they were.
void ShowCardPhotograph(const std::string& cardFile, const std::string& catNeg);

// The largest picture the window holds, in cells.
constexpr int PhotoWindowColumns = 78;
constexpr int PhotoWindowRows = 23;
