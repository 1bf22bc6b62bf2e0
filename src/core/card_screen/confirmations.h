// "Are You Sure?", the same under a title, and the From-To range prompt.
#pragma once
#include <cstdint>
#include <string>

extern bool RangeCancelled;

void ConfirmationsStartUp();
bool AreYouSure();
bool AreYouSureAbout(const std::string& title);
void AskRange(const std::string& fromPrompt, const std::string& toPrompt, uint16_t& from, uint16_t& to);
