// Setting one field of every flagged card to one value, typed once: a
// replacing command, so the cards as they were stay one step back in
// NAME.VQD~ (card_file_replacement.h).
#pragma once

// Asks for the field (the field list), then its value in a box of the
// field's own kind (card_value_prompt.h), then whether to set it on the
// flagged cards, and sets it. Nothing flagged: says so, asks nothing.
void Set_Field_Of_Flagged();
