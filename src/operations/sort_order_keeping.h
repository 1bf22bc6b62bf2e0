// Keeping an order chosen from the labels as a sort specification NAME.QXS,
// which Sort's file browser lists next time: the question whether to keep
// it, the name (a name without a directory is kept in the current one, and
// every name gets the extension .QXS), and the question before a file of
// that name is replaced.
#pragma once
#include <cstdint>
#include <string>

// Asks "Keep this order ... ? (Y/N)"; on Y asks for the name and writes the
// file. True when the sort is to go on, with keptAs the name of the file
// the order is in (empty when it was not kept: N, or the name left empty);
// false when the user gave up with Esc. A file that cannot be written, or a
// file of that name the user would not replace, brings the name back to be
// changed.
bool Offer_To_Keep_Sort_Order(const uint8_t order[11], std::string& keptAs);

// The name offered for an order: "BY" and the label of its first field in
// capitals, letters and digits only, with .QXS ("BYDATE.QXS").
std::string SuggestedSortFileName(const uint8_t order[11]);

// The file a name typed for a sort specification stands for: UTF-8 on disk,
// absolute, ending in ".QXS" (a name whose extension is "qxs" in other
// letters keeps it).
std::string SortFilePathOf(const std::string& typed);
