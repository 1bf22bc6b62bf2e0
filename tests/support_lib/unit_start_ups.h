// The start-up of a clean program for fixtures that link only some of its
// layers: each function runs the start-up steps of its layer and of every
// layer below it, in the order the program runs them (StartUpThrough, of which
// StartUpUnits runs the whole). The dialog settings, AdjustDialogSettings,
// come after, where a fixture wants them.
#pragma once
#include "app/start_up_steps.h"

inline void StartScreenUnits() { StartUpThrough<StartUpTop::Screen>(); }
inline void StartBrowserUnits() { StartUpThrough<StartUpTop::Browser>(); }
// Everything below the operations.
inline void StartCardScreenUnits() { StartUpThrough<StartUpTop::CardScreen>(); }
// The units of every operation, for tests that run several of them.
inline void StartOperationUnits() { StartUpThrough<StartUpTop::Operations>(); }
