// FW: texts written straight into the screen's cells, with character 129
// switching to light green and 130 back.
#pragma once
#include <cstdint>
#include <string>

extern uint16_t FWSegment;
extern uint8_t TextColour;    // 7
extern uint8_t AccentColour;  // 11
extern uint8_t FWColourC;     // 112, not read by the program
extern uint8_t FWColourD;     // 11, not read by the program
constexpr char ColourOnChar = static_cast<char>(129);
constexpr char ColourOffChar = static_cast<char>(130);

void FWStartUp();
void FWWrite(const std::string& text, int row, int column, uint8_t attribute);
void FWAttr(int count, int row, int column, uint8_t attribute);
void FWSetColours(uint8_t a, uint8_t b, uint8_t c, uint8_t d);
