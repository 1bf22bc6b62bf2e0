#include "operations/field_search.h"

#include <algorithm>
#include <string_view>

#include "screen/text_utils.h"

namespace {

// The key (already in capitals) in the text, letters of the text taken in capitals.
bool HoldsInCapitals(std::string_view text, std::string_view key) {
  if (key.size() > text.size()) return false;
  const auto first = static_cast<unsigned char>(key[0]);
  const size_t last = text.size() - key.size();
  for (size_t i = 0; i <= last; ++i) {
    if (UpperCaseChar(static_cast<unsigned char>(text[i])) != first) continue;
    size_t j = 1;
    while (j < key.size() &&
           UpperCaseChar(static_cast<unsigned char>(text[i + j])) == static_cast<unsigned char>(key[j]))
      ++j;
    if (j == key.size()) return true;
  }
  return false;
}

}  // namespace

bool FieldHoldsKey(FieldSearch& search, const CardRecord& card) {
  const int field = search.field;
  std::string_view text;
  if (field >= 1 && field <= CardFieldCount && FieldKindOf[field] == KindText) {
    const uint8_t* stored = card.bytes.data() + FieldOffset[field];
    // A length byte above the field's capacity (a damaged record) reads as the capacity.
    const size_t length = std::min<size_t>(stored[0], FieldSize[field] - 1u);
    text = std::string_view(reinterpret_cast<const char*>(stored + 1), length);
  } else {
    search.shown = FieldText(field, card);
    text = search.shown;
  }
  if (search.key.empty()) return !text.empty();
  if (search.caseSensitive) return text.find(search.key) != std::string_view::npos;
  return HoldsInCapitals(text, search.key);
}
