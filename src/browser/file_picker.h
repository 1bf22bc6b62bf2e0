// The file browser's one entry.
#pragma once
#include <cstdint>
#include <string>

constexpr int16_t PickOk = 0;
constexpr int16_t PickCancelled = 1;
constexpr int16_t PickNoMemory = 2;
constexpr int16_t PickNothingEntered = 3;
constexpr int16_t PickNoDirectory = 99;

void FilePickerStartUp();
std::string FilePicker(const std::string& mask, int16_t& status);
