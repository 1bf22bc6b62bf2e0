// The field engine: tables of masked input fields bound to program variables,
// their links, editing (Process_Input), validation and conversion.
#pragma once
#include <cstdint>
#include <string>

#include "support/dates.h"

constexpr int MaxInputFields = 40;

// FieldAction values returned by the hooks.
constexpr uint8_t RefreshField = 1;
constexpr uint8_t RefreshAll = 2;
constexpr uint8_t RefreshAllAndFinish = 99;

using FieldKeyHookProc = void (*)(int& key, uint8_t& field, uint8_t& action);
using FieldEnterHookProc = void (*)(uint8_t& field, uint8_t& action);
using FieldLeaveHookProc = void (*)(uint8_t& field, uint8_t& action);
using InsertModeHookProc = void (*)(bool insertMode);

// Resets the engine state (no tables, the default flags).
void FieldEngineStartUp();

void Create_Tables(uint8_t n);
void Create_Fields(uint8_t n);
void Add_Field(uint8_t id, uint8_t up, uint8_t down, uint8_t left, uint8_t right, uint8_t x, uint8_t y);
void Add_Message(uint8_t id, uint8_t x, uint8_t y, const std::string& text);
void Define_String_Field(uint8_t id, std::string& variable, const std::string& mask);
void Define_Date_Field(uint8_t id, JulianDay& variable, DateFormat format, const std::string& mask,
                       JulianDay earliest, JulianDay latest);
void Define_Real_Field(uint8_t id, double& variable, const std::string& mask, double low, double high);
void Set_Field_Defaults(uint16_t flags);
void Assign_Key_Hook(FieldKeyHookProc hook);
void Assign_Enter_Hook(FieldEnterHookProc hook);
void Set_Esc_Allowed(bool allowed);
void Display_All_Fields();
void Process_Input(uint8_t startField);
void Store_All_Fields();
[[noreturn]] void Field_Error(int code, double value);

extern int LastFieldKey;
