// Import appends the cards of another card file to the open one; export
// writes all cards of the open card file to another file. Records move
// unchanged, flag and stamp included.
#pragma once
#include <string>

void Import_Cards();
void Export_Cards();
// The picker over the card files of the current directory: the picked name, or
// empty; cancelled is set when the user left the picker with Esc.
std::string Choose_Card_File(bool& cancelled);
