// The key of a text search (Flag Search, Locate Search): asked for until the
// search can use it, and named in the search's closing line.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "operations/field_search.h"

// Asks for the key with `ask` until it is one the search can use: a pattern
// that does not compile is refused on errorRow, next to the box, with the
// library's message and the offset, and the key is offered again. `ask`
// edits the key in its box (`again`: after a refusal) and gives false when
// the box was left so that the command is given up. False when it was given
// up; otherwise the search is ready, its key the one asked for, cut to
// `longest` characters.
bool AskSearchKey(CardSearch& search, int errorRow, size_t longest,
                  const std::function<bool(std::string& key, bool again)>& ask);

// "Pattern error at offset 3: missing closing parenthesis"
std::string PatternProblemText(const PatternProblem& problem);

// What the search looks for and how a field has it, as closing lines say it:
// `"sunset"`, `any text`, `/sun+/`; and "holds", or "matches" for a pattern.
std::string SoughtText(const CardSearch& search);
std::string HoldsWord(const CardSearch& search);
// Where the search looked: the field's name, or "any field".
std::string SearchedFieldName(const CardSearch& search);

// The closing line of a search a pattern ran too long in:
// "The pattern /(a+)+$/ ran past its match limit on card 17 in Title; <notDone>".
std::string TooLongLine(const CardSearch& search, uint32_t card, int field, const std::string& notDone);
// The closing line of a search stopped with Esc: "The search was stopped with Esc; <notDone>".
std::string StoppedLine(const std::string& notDone);
