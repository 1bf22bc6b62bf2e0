// Card files as bytes, the way the tests build and read them: the cards one
// after another, 477 bytes each, with no header.
#pragma once
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "core/card_record.h"

std::string CardFileBytes(std::span<const CardRecord> cards);
// The whole cards of the bytes; a partial card at the end is left out.
std::vector<CardRecord> CardsOfBytes(const std::string& bytes);
// The whole cards of a file.
std::vector<CardRecord> CardsInFile(const std::filesystem::path& path);
