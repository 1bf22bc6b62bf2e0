#include "operations/search_key.h"

#include "fields/value_prompts.h"
#include "operations/csv_rows.h"

namespace {

constexpr size_t ScreenWidth = 80;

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
    Show_Prompt_Error(errorRow, text.size() + more.size() <= ScreenWidth ? text + more : text,
                      HelpPlace::PatternError);
  }
}

std::string PatternProblemText(const PatternProblem& problem) {
  return "Pattern error at offset " + std::to_string(problem.offset) + ": " + problem.message;
}

std::string SoughtText(const CardSearch& search) {
  if (IsPatternKey(search.key)) return search.key;
  return search.key.empty() ? std::string("any text") : "\"" + search.key + "\"";
}

std::string HoldsWord(const CardSearch& search) { return IsPatternKey(search.key) ? "matches" : "holds"; }

std::string SearchedFieldName(const CardSearch& search) {
  return search.field == AllFields ? std::string("any field") : CsvColumnName(search.field);
}

std::string TooLongLine(const CardSearch& search, uint32_t card, int field, const std::string& notDone) {
  return "The pattern " + search.key + " ran past its match limit on card " + std::to_string(card) + " in " +
         CsvColumnName(field) + "; " + notDone;
}

std::string StoppedLine(const std::string& notDone) { return "The search was stopped with Esc; " + notDone; }
