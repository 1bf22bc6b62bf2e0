// The core's tests start from a clean card program (CardFileTest); the
// application's tests start every unit (AppTest).
#pragma once
#include "card_file_test.h"

using CoreTest = CardFileTest;
