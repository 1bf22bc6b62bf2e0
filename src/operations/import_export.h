#pragma once
void Import_Cards();
void Export_Cards();
