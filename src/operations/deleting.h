/*
 * Card-removing commands that ask first; record numbers held across them can go stale.
 */
#pragma once
#include <cstdint>
void Optimize_Cards();
void Delete_Range();
void Delete_Flagged();
void Delete_Unflagged();
void Delete_Current(uint16_t n);
