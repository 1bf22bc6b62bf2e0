// FW: texts written straight into the screen's cells, with character 129
// switching to light green and 130 back.
#pragma once
#include <cstdint>
#include <string>

extern uint8_t TextColour;    // 7
extern uint8_t AccentColour;  // 11
constexpr char ColourOnChar = static_cast<char>(129);
constexpr char ColourOffChar = static_cast<char>(130);

void FWStartUp();
void FWWrite(const std::string& text, int row, int column, uint8_t attribute);
void FWAttr(int count, int row, int column, uint8_t attribute);
// The text and accent colours; the last two colours of the set are not used.
void FWSetColours(uint8_t a, uint8_t b, uint8_t c, uint8_t d);
