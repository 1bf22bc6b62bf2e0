#include "fields/dialog_settings.h"

#include <cstdint>

#include "fields/field_engine.h"
#include "fields/value_prompts.h"

namespace {

// Field options for fields defined after start-up: empty input allowed (1),
// the first key erases the field (8), a full field moves on (16).
constexpr uint16_t DialogFieldDefaults = 25;

}  // namespace

void AdjustDialogSettings() {
  ReadSettings.PadChar = ' ';
  ReadSettings.CursorAtStart = true;
  ReadSettings.EraseOnFirstKey = true;
  ReadSettings.ZeroBlank = false;
  Set_Field_Defaults(DialogFieldDefaults);
}
