// Temporary: replaced by the start-up and main loop.
#include "core/main_loop.h"
#include "platform/program_end.h"
void RunKelvane(const std::vector<std::string>&) { platform::EndProgram(0); }
