// PCRE2 behind the pattern interface: the code compiled for the processor
// where the library can (JIT), the interpreter where it cannot; the same
// limits either way.
#define PCRE2_CODE_UNIT_WIDTH 8
#include "support/text_patterns.h"

#include <pcre2.h>

#include <new>
#include <utility>

namespace {

// The interpreter's other limits, besides the steps: how deep its
// backtracking may nest, and how much memory it may take for it (KiB).
constexpr uint32_t DepthLimit = 10000;
constexpr uint32_t HeapLimitKiB = 16 * 1024;

}  // namespace

struct TextPattern {
  pcre2_code* code = nullptr;
  pcre2_match_context* context = nullptr;
  bool compiled = false;  // for the processor
  bool matchesEmpty = false;
  char required = 0;

  TextPattern() = default;
  TextPattern(const TextPattern&) = delete;
  TextPattern& operator=(const TextPattern&) = delete;
  ~TextPattern() {
    pcre2_match_context_free(context);
    pcre2_code_free(code);
  }
};

struct PatternMatcher::Scratch {
  pcre2_match_data* data = nullptr;
  ~Scratch() { pcre2_match_data_free(data); }
};

namespace {

// The number of characters in the first `bytes` bytes of a UTF-8 text.
size_t CharactersIn(std::string_view utf8, size_t bytes) {
  size_t n = 0;
  for (size_t i = 0; i < bytes && i < utf8.size(); ++i)
    if ((static_cast<uint8_t>(utf8[i]) & 0xC0) != 0x80) ++n;
  return n;
}

// The code unit the library knows every match to hold (its rightmost
// literal, else its first), when it is ASCII.
char RequiredCharacter(const pcre2_code* code) {
  uint32_t type = 0, unit = 0;
  for (const auto& [what, value] : {std::pair{PCRE2_INFO_LASTCODETYPE, PCRE2_INFO_LASTCODEUNIT},
                                    std::pair{PCRE2_INFO_FIRSTCODETYPE, PCRE2_INFO_FIRSTCODEUNIT}}) {
    if (pcre2_pattern_info(code, what, &type) == 0 && type == 1 && pcre2_pattern_info(code, value, &unit) == 0 &&
        unit > 0 && unit < 0x80)
      return static_cast<char>(unit);
  }
  return 0;
}

PatternMatch MatchWith(const TextPattern& p, pcre2_match_data* data, std::string_view utf8) {
  const auto subject = reinterpret_cast<PCRE2_SPTR>(utf8.data());
  const int rc = p.compiled ? pcre2_jit_match(p.code, subject, utf8.size(), 0, 0, data, p.context)
                            : pcre2_match(p.code, subject, utf8.size(), 0, PCRE2_NO_UTF_CHECK, data, p.context);
  if (rc >= 0) return PatternMatch::Yes;
  if (rc == PCRE2_ERROR_NOMATCH) return PatternMatch::No;
  // The step, depth, memory or stack limit: the match could not be finished.
  return PatternMatch::TooLong;
}

}  // namespace

std::shared_ptr<const TextPattern> CompileTextPattern(std::string_view utf8, bool caseless, PatternProblem& problem) {
  auto pattern = std::make_shared<TextPattern>();
  // \C (one byte of a character) could split a character in two.
  uint32_t options = PCRE2_UTF | PCRE2_UCP | PCRE2_NEVER_BACKSLASH_C;
  if (caseless) options |= PCRE2_CASELESS;
  int error = 0;
  PCRE2_SIZE at = 0;
  pattern->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(utf8.data()), utf8.size(), options, &error, &at, nullptr);
  if (!pattern->code) {
    PCRE2_UCHAR message[256];
    if (pcre2_get_error_message(error, message, sizeof message) < 0) message[0] = 0;
    problem.message = reinterpret_cast<const char*>(message);
    problem.offset = CharactersIn(utf8, at);
    return nullptr;
  }
  pattern->compiled = pcre2_jit_compile(pattern->code, PCRE2_JIT_COMPLETE) == 0;
  pattern->context = pcre2_match_context_create(nullptr);
  if (!pattern->context) throw std::bad_alloc();
  pcre2_set_match_limit(pattern->context, PatternMatchLimit);
  pcre2_set_depth_limit(pattern->context, DepthLimit);
  pcre2_set_heap_limit(pattern->context, HeapLimitKiB);
  pcre2_match_data* data = pcre2_match_data_create_from_pattern(pattern->code, nullptr);
  if (!data) throw std::bad_alloc();
  pattern->matchesEmpty = MatchWith(*pattern, data, std::string_view("")) == PatternMatch::Yes;
  pcre2_match_data_free(data);
  pattern->required = RequiredCharacter(pattern->code);
  return pattern;
}

bool PatternMatchesEmpty(const TextPattern& pattern) { return pattern.matchesEmpty; }

char PatternRequiredCharacter(const TextPattern& pattern) { return pattern.required; }

PatternMatcher::PatternMatcher(const TextPattern& p) : pattern(p), scratch(std::make_unique<Scratch>()) {
  scratch->data = pcre2_match_data_create_from_pattern(pattern.code, nullptr);
  if (!scratch->data) throw std::bad_alloc();
}

PatternMatcher::~PatternMatcher() = default;

PatternMatch PatternMatcher::Match(std::string_view utf8) { return MatchWith(pattern, scratch->data, utf8); }
