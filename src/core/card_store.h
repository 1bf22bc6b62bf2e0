// The card store: the one open card file and every operation that reaches it.
// Cards are addressed by record number from 0; a file of CardCount cards holds
// records 0..CardCount-1.
#pragma once
#include <cstdint>
#include <string>

#include "core/card_record.h"

constexpr int16_t StoreOk = 0;
constexpr int16_t StoreNotOpen = -1;
constexpr int16_t StorePastEnd = -3;

void StoreStartUp();
void OpenStore(const std::string& name);
void CreateStore(const std::string& name);
void CloseStore();
std::string StoreFileName();
bool IsStoreOpen();
bool IsStoreReadOnly();
uint16_t CardCount();
void ReadCard(uint16_t n, CardRecord& card);
void WriteCard(uint16_t n, const CardRecord& card);
void AppendBlankCard();
int16_t TakeStoreStatus();
// Writes out every card the store still holds in memory (before each key wait,
// and before the file is copied, renamed or closed).
void FlushStore();

bool IsFlaggedAt(uint16_t n, CardRecord& buffer);
void SetFlagAt(uint16_t n, CardRecord& buffer);
void ClearFlagAt(uint16_t n, CardRecord& buffer);
void ToggleFlagAt(uint16_t n, CardRecord& buffer);
void ClearAllFlags(CardRecord& buffer);
void ToggleAllFlags(CardRecord& buffer);
