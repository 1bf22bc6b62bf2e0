// The orders of the file list: reading order, name, extension, size, or date
// and time. The list itself is kept ascending; Ascending decides from which
// end the entries are numbered.
#pragma once

#include "browser/picker_state.h"

// True when entry a belongs after entry b under the current SortKey.
bool EntryAfter(const FileEntry& a, const FileEntry& b);
// Orders the whole list by SortKey; entries with equal keys keep their order.
void SortFileList();
// Sorts with a notice and shows the first page.
void SortAndShow();
// The sort keys of the browser (Alt-D, N, E, S, T and O); false for any other
// key or when sorting is not allowed.
bool HandleSortKey(int key);
