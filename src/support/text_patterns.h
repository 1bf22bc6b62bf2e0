// Regular expressions over texts in UTF-8, through PCRE2 (Perl's syntax).
// A pattern is compiled once and then matched against many texts, from any
// number of threads at once, each with a matcher of its own. A match that
// would take too long (a pattern that backtracks without end) is stopped by a
// limit on its steps and said so, never left to run.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct TextPattern;

// Why a pattern did not compile: the library's message, and the offset, in
// characters from its start, at which it found the fault.
struct PatternProblem {
  std::string message;
  size_t offset = 0;
};

// The steps a single match may take before it is given up.
constexpr uint32_t PatternMatchLimit = 1000000;

// Compiles a pattern given in UTF-8. Caseless: letters match whatever their
// case (ü matches Ü too). \w, \d and \b know letters with accents. Null, with
// the problem, when it does not compile.
std::shared_ptr<const TextPattern> CompileTextPattern(std::string_view utf8, bool caseless, PatternProblem& problem);

// Whether the pattern matches the empty text: a search tests that once
// rather than for every empty field.
bool PatternMatchesEmpty(const TextPattern& pattern);
// An ASCII character that every text the pattern matches holds, in either
// case (a letter's other case may stand for it), when the library knows one;
// 0 when not. A text without it is not matched, and need not be tried.
char PatternRequiredCharacter(const TextPattern& pattern);

enum class PatternMatch { No, Yes, TooLong };

// The scratch of one thread's matches.
class PatternMatcher {
 public:
  explicit PatternMatcher(const TextPattern& pattern);
  ~PatternMatcher();
  PatternMatcher(const PatternMatcher&) = delete;
  PatternMatcher& operator=(const PatternMatcher&) = delete;

  // Whether the pattern matches anywhere in the text, which must be valid UTF-8.
  PatternMatch Match(std::string_view utf8);

 private:
  const TextPattern& pattern;
  struct Scratch;
  std::unique_ptr<Scratch> scratch;
};
