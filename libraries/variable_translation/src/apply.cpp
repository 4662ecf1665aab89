/*
 * Translates a message by trying candidate rules in rule order and filling the target of the first
 * whose pattern fits. Both public overloads convert the text to code points and hand it to one
 * recursive function, which puts each capture through the same rules before inserting it. Marked
 * placeholders then get a further lookup in the plain terms.
 */
#include <algorithm>
#include <cstdint>

#include "common/utf8.h"
#include "variable_translation/variable_translation.h"

namespace variable_translation {

namespace {

// Captured values deeper than this are inserted as captured.
constexpr int DEEPEST_TRANSLATED_LEVEL = 2;

// Borrowed for the length of one call. Without terms a marked value is inserted like an unmarked
// one; without a matcher each anchor is searched for separately.
struct RuleSet {
  const std::vector<detail::Rule>& rules;
  const Terms* terms = nullptr;
  const Rules::SuffixTerms* suffix_terms = nullptr;
  const detail::AnchorMatcher* matcher = nullptr;
};

// The whole value is looked up first, then its ending. With a suffix key "'s turn", "Bob's turn"
// keeps 10 - 7 = 3 code points, so "Bob" stays in its own case before the translation.
std::string term_translation(const std::string& value, const RuleSet& set) {
  if (set.terms == nullptr) return value;
  const std::string lowered = common::to_lower(value);
  if (const std::string_view* term = set.terms->find(lowered)) return std::string(*term);
  if (set.suffix_terms != nullptr) {
    for (const auto& [key, translation] : *set.suffix_terms) {
      if (!std::string_view(lowered).ends_with(key)) continue;
      // Counted in code points because lower-casing can change a character's byte length.
      const std::size_t value_length = common::code_point_length(value);
      const std::size_t key_length = common::code_point_length(key);
      const std::size_t kept = value_length > key_length ? value_length - key_length : 0;
      return std::string(common::first_code_points(value, kept)) + translation;
    }
  }
  return value;
}

// Both ways give ascending indices, which the caller needs to prefer earlier rules. An anchor
// found only makes a rule worth trying.
std::vector<std::size_t> candidates(std::u32string_view text, const RuleSet& set) {
  if (set.matcher != nullptr) return set.matcher->matching_indices(text);
  std::vector<std::size_t> found;
  for (std::size_t i = 0; i < set.rules.size(); ++i) {
    if (text.find(set.rules[i].anchor_code_points()) != std::u32string_view::npos) {
      found.push_back(i);
    }
  }
  return found;
}

std::optional<std::string> apply_code_points(std::u32string_view text, const RuleSet& set,
                                             int depth) {
  std::vector<std::u32string_view> captures;
  for (std::size_t index : candidates(text, set)) {
    if (index >= set.rules.size()) continue;
    const detail::Rule& rule = set.rules[index];
    if (depth == 0 && rule.fragment_only()) continue;
    if (depth >= 1 && rule.function_word_only()) continue;
    if (!rule.regex().match(text, captures)) continue;

    std::vector<std::string> values(rule.slot_count());
    const std::vector<std::size_t>& slots = rule.capture_slots();
    const std::size_t count = std::min(captures.size(), slots.size());
    for (std::size_t i = 0; i < count; ++i) {
      std::optional<std::string> translated;
      // From depth 0, captures are tried at depths 1 and 2; those taken at depth 2 stay
      // untranslated. An untranslated capture doesn't reject the rule.
      if (depth < DEEPEST_TRANSLATED_LEVEL)
        translated = apply_code_points(captures[i], set, depth + 1);
      values[slots[i]] = translated ? std::move(*translated) : common::to_utf8(captures[i]);
    }

    std::string result;
    for (const detail::Rule::TargetPart& part : rule.target_parts()) {
      if (part.slot == detail::Rule::TargetPart::npos || part.slot >= values.size()) {
        result += part.literal;
      } else if (part.marked) {
        result += term_translation(values[part.slot], set);
      } else {
        result += values[part.slot];
      }
    }
    return result;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> apply(std::string_view text, const Rules& rules, int depth) {
  if (rules.variable_rules.empty()) return std::nullopt;
  const RuleSet set{rules.variable_rules, &rules.terms, &rules.suffix_terms,
                    rules.anchor_matcher.get()};
  return apply_code_points(common::to_code_points(text), set, std::max(depth, 0));
}

std::optional<std::string> apply(std::string_view text, const std::vector<detail::Rule>& rules,
                                 int depth) {
  if (rules.empty()) return std::nullopt;
  const RuleSet set{rules};
  return apply_code_points(common::to_code_points(text), set, std::max(depth, 0));
}

}  // namespace variable_translation
