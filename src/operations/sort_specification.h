// Sort specification files (*.QXS): eleven bytes, the field numbers 1 to 11
// of a priority list, most significant first. Bytes after the eleventh are
// not looked at. Read to sort by them; written when the user keeps an order
// chosen from the labels.
#pragma once
#include <cstdint>
#include <string>

// Reads a sort specification file into order. False, with a one-line reason in
// error, when it cannot be read or does not hold eleven field numbers 1..11.
bool Read_Sort_Specification(const std::string& name, uint8_t order[11], std::string& error);

// Writes order as the sort specification at path, which is a file or no
// entry at all (links already followed): the eleven bytes go to a new file
// beside it, which is put on the disk and then renamed over path, and the
// directory is synced, so that path holds either what it held or the whole
// new order. A file replaced keeps its permissions. False, with the
// system's reason in error: path is then as it was, or, when only the sync
// of the directory failed, holds the new order but may lose it in a crash.
bool Write_Sort_Specification(const std::string& path, const uint8_t order[11], std::string& error);

// How many fields of order come before the others in their usual order:
// 1 for Date, Title, Subject, ... (Date, then the others), 0 for the usual order.
int LeadingSortFields(const uint8_t order[11]);

// The labels of the first count fields of order, as "Date, Title".
std::string SortOrderText(const uint8_t order[11], int count = 11);
