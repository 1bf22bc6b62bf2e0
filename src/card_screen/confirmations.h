// "Are You Sure?", the same under a title, and the From-To range prompt.
#pragma once
#include <cstdint>
#include <string>

#include "screen/help_texts.h"

extern bool RangeCancelled;

void ConfirmationsStartUp();
// place: whose keys F1 shows at the question.
bool AreYouSure(HelpPlace place = HelpPlace::Sure);
bool AreYouSureAbout(const std::string& title);
void AskRange(const std::string& fromPrompt, const std::string& toPrompt, uint16_t& from, uint16_t& to);
