#include "operations/search_key.h"

#include "fields/value_prompts.h"
#include "operations/csv_rows.h"
#include "platform/cp437.h"

namespace {

constexpr size_t ScreenWidth = 80;

// The key as a message shows it: messages are UTF-8, the key is typed in code
// page 437, whose codes 129 and 130 (ü, é) a message would take for its
// highlight switches.
std::string ShownKey(const CardSearch& search) { return platform::Cp437ToUtf8(search.key); }

}  // namespace

bool AskSearchKey(CardSearch& search, int errorRow, size_t longest,
                  const std::function<bool(std::string& key, bool again)>& ask) {
  std::string key = search.key;
  for (bool again = false;; again = true) {
    if (!ask(key, again)) return false;
    if (key.size() > longest) key.resize(longest);
    search.key = key;
    PatternProblem problem;
    if (PrepareCardSearch(search, problem)) return true;
    const std::string text = PatternProblemText(problem), more = " - press any key";
    Show_Prompt_Error(errorRow, text.size() + more.size() <= ScreenWidth ? text + more : text, HelpPlace::PatternError);
  }
}

std::string PatternProblemText(const PatternProblem& problem) {
  return "Pattern error at offset " + std::to_string(problem.offset) + ": " + problem.message;
}

std::string SoughtText(const CardSearch& search) {
  if (IsPatternKey(search.key)) return ShownKey(search);
  if (search.key.empty()) return "any text";
  std::string quoted = "\"";
  quoted += ShownKey(search);
  quoted += '"';
  return quoted;
}

std::string HoldsWord(const CardSearch& search) { return IsPatternKey(search.key) ? "matches" : "holds"; }

std::string SearchedFieldName(const CardSearch& search) {
  return search.field == AllFields ? std::string("any field") : CsvColumnName(search.field);
}

std::string TooLongLine(const CardSearch& search, uint32_t card, int field, const std::string& notDone) {
  return "The pattern " + ShownKey(search) + " ran past its match limit on card " + std::to_string(card) + " in " +
         CsvColumnName(field) + "; " + notDone;
}

std::string StoppedLine(const std::string& notDone) { return "The search was stopped with Esc; " + notDone; }
