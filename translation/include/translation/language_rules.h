#pragma once
// The exact and substring rules of a language text, read with their own line reader: lines end
// at line feeds, fields are split at every "=" with no escape and no trimming.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "variable_translation/anchor_matcher.h"
#include "variable_translation/key_index.h"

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
// number of threads may share one. The rules are kept as places in the text, which the set
// holds, so a large text costs little more than itself.
class LanguageRuleSet {
 public:
  // Reads a copy of the text.
  explicit LanguageRuleSet(std::string_view data);
  // Reads the text in place and holds it; an absent text has no rules.
  explicit LanguageRuleSet(std::shared_ptr<const std::string> data);
  // The same with the text's lines split already: `lines` is
  // variable_translation::split_lines(*data), read only while the set is made.
  LanguageRuleSet(std::shared_ptr<const std::string> data, std::span<const std::string_view> lines);
  ~LanguageRuleSet();
  LanguageRuleSet(const LanguageRuleSet&) = delete;
  LanguageRuleSet& operator=(const LanguageRuleSet&) = delete;

  // Every rule in file order, as copies.
  std::vector<LanguageRule> rules() const;
  std::size_t size() const { return rules_.size(); }

  // Applies every rule in file order to the text, each to the text as the rules before it left
  // it: an exact rule replaces a text equal to its English side in any letter case, a
  // substring rule replaces every occurrence of its English side. `lowered` is the text
  // lower-cased, when the caller has it already.
  std::string apply(std::string text) const;
  std::string apply(std::string text, std::string lowered) const;

 private:
  bool is_substring_rule(std::uint32_t rule) const;
  // The English side as written, and the translation, as views of the text.
  std::string_view left_of(std::uint32_t rule) const;
  std::string_view right_of(std::uint32_t rule) const;
  // The lower-cased English side of an exact rule, or for an ASCII one the side as written,
  // which compares folded.
  std::string_view key_of(std::uint32_t rule) const;
  // The first exact rule from `from` on whose English side lower-cased is `lowered`.
  std::optional<std::uint32_t> next_exact_rule(std::string_view lowered, std::uint32_t from) const;
  std::vector<std::uint32_t> substring_candidates(std::string_view text) const;

  std::shared_ptr<const std::string> text_;
  // Per rule, in file order: where its line starts in the text, and flags in the top bits.
  std::vector<std::uint64_t> rules_;
  // The first exact rule of each lower-cased English side, by that side.
  variable_translation::detail::IdTable first_exact_rules_;
  // (first exact rule of a side, a later exact rule of the same side), ascending.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> repeated_exact_rules_;
  // Lower-cased English sides of the exact rules that are not ASCII, by rule, ascending.
  std::vector<std::pair<std::uint32_t, std::string_view>> lowered_keys_;
  variable_translation::detail::TextArena lowered_copies_;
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
