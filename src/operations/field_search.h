// The test of the text searches (Flag Search, Locate Search): whether a card's
// field, as FieldText shows it, holds a key. Text fields are searched where
// the card holds them, so that a search over thousands of cards makes no text.
#pragma once
#include <string>

#include "core/card_record.h"

struct FieldSearch {
  int field = 0;
  std::string key;             // in capitals unless caseSensitive
  bool caseSensitive = false;  // otherwise letters a-z match A-Z
  std::string shown;           // scratch: the text of a field that is no text field
};

// An empty key matches any field whose text is not empty.
bool FieldHoldsKey(FieldSearch& search, const CardRecord& card);
