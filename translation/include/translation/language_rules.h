#pragma once
// The exact and substring rules of a language text, read with their own line reader: lines end
// at line feeds, fields are split at every "=" with no escape and no trimming.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/export.h"
#include "variable_translation/anchor_matcher.h"

TARNWICK_EXPORT_BEGIN
namespace translation {

// A substring rule that would make a text grow past this size is passed over: rules that each
// double a text, or insert around every character, would otherwise exhaust memory.
inline constexpr std::size_t MAX_RULE_TEXT_SIZE = std::size_t{1} << 20;

struct LanguageRule {
  bool is_exact;      // exact rule; otherwise a substring rule
  std::string left;   // exact: the English side lower-cased; substring: as written
  std::string right;  // the translation, as written

  bool operator==(const LanguageRule&) const = default;
};

// Reads a language text into rules. Parsed once per loaded text; read-only afterwards, so any
// number of threads may share one.
class LanguageRuleSet {
 public:
  explicit LanguageRuleSet(std::string_view data);
  ~LanguageRuleSet();
  LanguageRuleSet(const LanguageRuleSet&) = delete;
  LanguageRuleSet& operator=(const LanguageRuleSet&) = delete;

  // Every rule in file order.
  const std::vector<LanguageRule>& rules() const { return rules_; }

  // Applies every rule in file order to the text, each to the text as the rules before it left
  // it: an exact rule replaces a text equal to its English side in any letter case, a
  // substring rule replaces every occurrence of its English side. `lowered` is the text
  // lower-cased, when the caller has it already.
  std::string apply(std::string text) const;
  std::string apply(std::string text, std::string lowered) const;

 private:
  std::vector<std::uint32_t> substring_candidates(std::string_view text) const;

  std::vector<LanguageRule> rules_;
  // Lower-cased English side to the indices of its exact rules, ascending.
  std::unordered_map<std::string, std::vector<std::uint32_t>> exact_rules_;
  // Indices of the substring rules the matcher finds (its pattern k is the English side of
  // rule matched_substring_rules_[k]), and of those tried on every text; both ascending.
  std::vector<std::uint32_t> matched_substring_rules_;
  std::vector<std::uint32_t> unmatched_substring_rules_;
  std::unique_ptr<const variable_translation::detail::AnchorMatcher> matcher_;
};

// Every occurrence of `from` (non-overlapping, from the left) replaced by `to`. An empty `from`
// puts `to` before every character and after the last one.
std::string replace_all(std::string_view text, std::string_view from, std::string_view to);

// True when replace_all would make the text longer than it is and longer than `limit`; found
// without building the result.
bool replacement_grows_past(std::string_view text, std::string_view from, std::string_view to,
                            std::size_t limit);

}  // namespace translation
TARNWICK_EXPORT_END
