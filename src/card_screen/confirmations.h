// "Are You Sure?", the same under a title, and the From-To range prompt.
#pragma once
#include <cstdint>
#include <string>

#include "screen/help_texts.h"

// place: whose keys F1 shows at the question.
bool AreYouSure(HelpPlace place = HelpPlace::Sure);
bool AreYouSureAbout(const std::string& title);
// False when either number was left with Esc (or the right button): the
// caller then stops without acting.
bool AskRange(const std::string& fromPrompt, const std::string& toPrompt, uint16_t& from, uint16_t& to);
