#pragma once
// One compiled placeholder rule and the compilation of an English side with its translation.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/export.h"
#include "variable_translation/whole_message_pattern.h"

TARNWICK_EXPORT_BEGIN
namespace variable_translation {
namespace detail {

// Connector words: a rule made only of these never translates anything by itself.
inline constexpr std::array<std::string_view, 35> FUNCTION_WORDS = {
    "a",   "an",   "the",   "and",   "or",     "of",     "to",    "in",     "on",
    "at",  "by",   "for",   "with",  "from",   "into",   "than",  "then",   "as",
    "is",  "are",  "was",   "were",  "be",     "been",   "am",    "while",  "per",
    "via", "over", "under", "after", "before", "during", "about", "between"};

// Unit words: a rule of these (with connectors) translates captured values, never whole messages.
inline constexpr std::array<std::string_view, 20> UNIT_WORDS = {
    "minute", "minutes", "second", "seconds", "hour", "hours", "day",  "days",  "week", "weeks",
    "month",  "months",  "year",   "years",   "byte", "bytes", "item", "items", "time", "times"};

class Rule {
 public:
  // A piece of the translation side: literal text, or the value of one capture slot.
  struct TargetPart {
    std::string literal;      // used when slot is npos
    std::size_t slot = npos;  // index into the values of a match
    bool marked = false;      // "${N}": the value goes through the terms
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
  };

  // `regex` must have one capture per entry of `variables`; `anchor_piece` indexes its pieces.
  Rule(std::string source, WholeMessagePattern regex, std::vector<std::string> variables,
       std::string target, std::size_t anchor_piece);

  bool fragment_only() const { return fragment_only_; }
  bool function_word_only() const { return function_word_only_; }
  const std::string& source() const { return source_; }
  const WholeMessagePattern& regex() const { return regex_; }
  const std::vector<std::string>& variables() const { return variables_; }
  const std::string& target() const { return target_; }
  const std::string& anchor() const { return anchor_; }
  const std::u32string& anchor_code_points() const { return regex_.pieces()[anchor_piece_]; }

  // Compiled form for filling the target: capture i stores its value in slot capture_slots()[i];
  // a number written twice on the English side shares one slot, so the later capture wins.
  const std::vector<std::size_t>& capture_slots() const { return capture_slots_; }
  std::size_t slot_count() const { return slot_count_; }
  const std::vector<TargetPart>& target_parts() const { return target_parts_; }

 private:
  std::string source_;
  WholeMessagePattern regex_;
  std::vector<std::string> variables_;
  std::string target_;
  std::size_t anchor_piece_;
  std::string anchor_;
  bool fragment_only_ = false;
  bool function_word_only_ = false;
  std::vector<std::size_t> capture_slots_;
  std::size_t slot_count_ = 0;
  std::vector<TargetPart> target_parts_;
};

}  // namespace detail

// The rule of an English side and its translation side (both as the caller wants them kept),
// or nothing when the English side has no placeholder or too little text of its own. Linear in
// the length of both sides.
std::optional<detail::Rule> _compile(std::string_view source, std::string_view target);

}  // namespace variable_translation
TARNWICK_EXPORT_END
