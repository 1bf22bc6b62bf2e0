// The card screen: labels, the card form's values and the status line of row 25.
#pragma once
#include <cstdint>
#include <string>

#include "core/card_record.h"

extern CardRecord CardBuffer;

// Empties CardBuffer and the card form's values.
void CardScreenStartUp();
// Clears the whole screen (whole text window, attribute 7).
void ClearCardScreen();

void ShowCard(uint16_t n);
void ShowLabels();
void LoadCardForm();
void StoreCardForm();
void ShowFlagMark();
void ShowBlankMark();
void ShowStamp();
void ShowFileName();
void ShowPosition(uint16_t n);
std::string HighlightText(const std::string& s);
void Beep();
