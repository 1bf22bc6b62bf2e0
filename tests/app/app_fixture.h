// The application's tests start from the whole program: every unit started by
// StartUpUnits, with the dialog settings of the running program.
#pragma once
#include "app/main_loop.h"
#include "core/core_fixture.h"

class AppTest : public CoreTest {
 protected:
  void StartUnits() override { StartUpUnits(); }
};
