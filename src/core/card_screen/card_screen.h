// The card screen: labels, the card form's values, the status line of row 25
// and the edit loop's help line.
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
void ShowHelpLine();
// The help line's text with its colour switches (78 cells when written).
std::string HelpLineText();
std::string HighlightText(const std::string& s);
void Beep();
