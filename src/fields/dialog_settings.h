// The settings the program's dialogs run with: the prompts' line editor and
// the defaults of fields defined after start-up.
#pragma once

// Step 3 of start-up; tests of the dialogs start from the same settings.
void AdjustDialogSettings();
