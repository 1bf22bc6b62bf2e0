// Regular expressions: what they match in UTF-8 texts with and without case,
// the message and the offset of one that does not compile, and a limit that
// stops a pattern that would backtrack without end.
#include "support/text_patterns.h"

#include <gtest/gtest.h>

#include <string>

namespace {

PatternMatch Matches(const std::string& pattern, const std::string& text, bool caseless = true) {
  PatternProblem problem;
  const auto compiled = CompileTextPattern(pattern, caseless, problem);
  EXPECT_TRUE(compiled) << pattern << ": " << problem.message;
  if (!compiled) return PatternMatch::No;
  PatternMatcher matcher(*compiled);
  return matcher.Match(text);
}

TEST(TextPatterns, MatchTextsInUtf8WithOrWithoutCase) {
  struct Case {
    const char* pattern;
    const char* text;
    bool caseless;
    PatternMatch expected;
  } cases[] = {
      {"m.nchen", "Blick auf München", true, PatternMatch::Yes},
      {"MÜNCHEN", "münchen", true, PatternMatch::Yes},  // the case of letters with accents too
      {"MÜNCHEN", "münchen", false, PatternMatch::No},
      {"munchen", "München", true, PatternMatch::No},  // accents count in a pattern
      {"^\\w+$", "Ölstädt", true, PatternMatch::Yes},  // \w knows letters with accents
      {"\\bsun", "Sunset", true, PatternMatch::Yes},
      {"\\bsun", "Sunset", false, PatternMatch::No},
      {"^sun$", "sunset", true, PatternMatch::No},
      {"19[0-9]{2}$", "12/25/1989", true, PatternMatch::Yes},
      {"", "", true, PatternMatch::Yes},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Matches(c.pattern, c.text, c.caseless), c.expected) << c.pattern << " in " << c.text;
}

TEST(TextPatterns, APatternThatDoesNotCompileSaysWhyAndWhere) {
  struct Case {
    const char* pattern;
    const char* words;  // in the library's message
    size_t offset;      // in characters, not bytes
  } cases[] = {
      {"sun(set", "missing closing parenthesis", 7},
      {"ü[a-", "missing terminating ]", 4},
      {"*sun", "quantifier does not follow a repeatable item", 0},
      {"a\\C", "using \\C is disabled", 3},
  };
  for (const Case& c : cases) {
    PatternProblem problem;
    EXPECT_FALSE(CompileTextPattern(c.pattern, true, problem)) << c.pattern;
    EXPECT_NE(problem.message.find(c.words), std::string::npos) << c.pattern << ": " << problem.message;
    EXPECT_EQ(problem.offset, c.offset) << c.pattern;
  }
}

TEST(TextPatterns, ARunawayMatchIsStoppedAndSaidSo) {
  const std::string as(40, 'a');
  EXPECT_EQ(Matches("(a+)+$", as + "!"), PatternMatch::TooLong);
  EXPECT_EQ(Matches("(a|aa)+$", as + "!"), PatternMatch::TooLong);
  // The same pattern on a text it settles quickly.
  EXPECT_EQ(Matches("(a+)+$", as), PatternMatch::Yes);
}

TEST(TextPatterns, WhetherAPatternMatchesTheEmptyText) {
  PatternProblem problem;
  EXPECT_TRUE(PatternMatchesEmpty(*CompileTextPattern("^$", true, problem)));
  EXPECT_TRUE(PatternMatchesEmpty(*CompileTextPattern("x*", true, problem)));
  EXPECT_FALSE(PatternMatchesEmpty(*CompileTextPattern("x+", true, problem)));
}

}  // namespace
