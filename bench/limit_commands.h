// The limit programs of the commands that make a text or an order, each in a
// file of its own (kelvane_limit.cpp runs them; its top says what each does).
// `threads` is how many threads a program may work on.
#pragma once
#include <cstddef>
#include <string>

namespace limit {

// limit_sort.cpp
void Sort(const std::string& name, const char* specification, size_t threads);

// limit_text.cpp
void PrintAll(const std::string& name, const std::string& printFile, size_t threads);
void ExportCsv(const std::string& name, const std::string& to, size_t threads);
void ImportCsv(const std::string& name, const std::string& from);

}  // namespace limit
