#include "translation/language_rules.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

#include "common/utf8.h"

namespace translation {

namespace {

constexpr std::string_view SUBSTRING_MARKER = "substr";

// Splits at every "=", no escape, nothing trimmed; stops counting past four fields, which are
// ignored all the same.
std::size_t split_fields(std::string_view line, std::array<std::string_view, 4>& fields) {
  std::size_t count = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = line.find('=', start);
    if (count == fields.size()) return count + 1;
    fields[count++] = line.substr(start, end == std::string_view::npos ? line.npos : end - start);
    if (end == std::string_view::npos) return count;
    start = end + 1;
  }
}

}  // namespace

LanguageRuleSet::LanguageRuleSet(std::string_view data) {
  std::size_t start = 0;
  while (start <= data.size()) {
    std::size_t end = data.find('\n', start);
    if (end == std::string_view::npos) end = data.size();
    const std::string_view line = data.substr(start, end - start);
    start = end + 1;
    if (line.empty()) continue;
    std::array<std::string_view, 4> fields;
    const std::size_t count = split_fields(line, fields);
    if (count == 2) {
      rules_.push_back({true, common::to_lower(fields[0]), std::string(fields[1])});
    } else if (count == 3 && fields[2] == SUBSTRING_MARKER) {
      rules_.push_back({false, std::string(fields[0]), std::string(fields[1])});
    }
  }

  // The matcher compares code points; a side that is empty or not well-formed UTF-8 can occur
  // in a text where a code point search would not see it, so it is tried on every text.
  std::vector<std::u32string> matched_sides;
  for (std::size_t i = 0; i < rules_.size(); ++i) {
    const auto index = static_cast<std::uint32_t>(i);
    const LanguageRule& rule = rules_[i];
    if (rule.is_exact) {
      exact_rules_[rule.left].push_back(index);
    } else if (!rule.left.empty() && common::is_valid_utf8(rule.left)) {
      matched_substring_rules_.push_back(index);
      matched_sides.push_back(common::to_code_points(rule.left));
    } else {
      unmatched_substring_rules_.push_back(index);
    }
  }
  matcher_ = std::make_unique<const variable_translation::detail::AnchorMatcher>(matched_sides);
}

LanguageRuleSet::~LanguageRuleSet() = default;

std::string LanguageRuleSet::apply(std::string text) const {
  std::string lowered = common::to_lower(text);
  return apply(std::move(text), std::move(lowered));
}

// The substring rules that may change the text, ascending: those whose English side occurs in
// it, and those the matcher cannot judge.
std::vector<std::uint32_t> LanguageRuleSet::substring_candidates(std::string_view text) const {
  std::vector<std::uint32_t> found;
  const std::vector<std::size_t> hits = matcher_->matching_indices(text);
  found.reserve(hits.size() + unmatched_substring_rules_.size());
  for (std::size_t k : hits) found.push_back(matched_substring_rules_[k]);
  if (!unmatched_substring_rules_.empty()) {
    const auto middle = static_cast<std::ptrdiff_t>(found.size());
    found.insert(found.end(), unmatched_substring_rules_.begin(), unmatched_substring_rules_.end());
    std::inplace_merge(found.begin(), found.begin() + middle, found.end());
  }
  return found;
}

// Only a rule that changes the text matters, and between two such rules the text stays the same:
// so the next exact rule to fire is found by one lookup of the lower-cased text, and the next
// substring rule among the matcher's hits on the text, instead of testing every rule in turn.
std::string LanguageRuleSet::apply(std::string text, std::string lowered) const {
  constexpr std::uint32_t END = std::numeric_limits<std::uint32_t>::max();
  std::vector<std::uint32_t> candidates = substring_candidates(text);
  std::size_t next_candidate = 0;
  std::uint32_t from = 0;  // the first rule not yet applied

  auto text_changed = [&] {
    lowered = common::to_lower(text);
    candidates = substring_candidates(text);
    next_candidate = 0;
  };

  while (true) {
    std::uint32_t exact = END;
    if (auto it = exact_rules_.find(lowered); it != exact_rules_.end()) {
      auto found = std::lower_bound(it->second.begin(), it->second.end(), from);
      if (found != it->second.end()) exact = *found;
    }
    while (next_candidate < candidates.size() && candidates[next_candidate] < from) {
      ++next_candidate;
    }

    if (next_candidate < candidates.size() && candidates[next_candidate] < exact) {
      const LanguageRule& rule = rules_[candidates[next_candidate]];
      from = candidates[next_candidate] + 1;
      if (replacement_grows_past(text, rule.left, rule.right, MAX_RULE_TEXT_SIZE)) continue;
      std::string replaced = replace_all(text, rule.left, rule.right);
      if (replaced != text) {
        text = std::move(replaced);
        text_changed();
      }
      continue;
    }
    if (exact == END) return text;
    const LanguageRule& rule = rules_[exact];
    from = exact + 1;
    if (rule.right != text) {
      text = rule.right;
      text_changed();
    }
  }
}

bool replacement_grows_past(std::string_view text, std::string_view from, std::string_view to,
                            std::size_t limit) {
  if (to.size() <= from.size()) return false;
  const std::size_t growth = to.size() - from.size();
  std::size_t size = text.size();
  if (from.empty()) {
    // One insertion before each character and one after the last.
    size += growth;
    for (std::size_t i = 0; i < text.size() && size <= limit; size += growth) {
      i = common::next_code_point(text, i);
    }
    return size > limit;
  }
  for (std::size_t found = text.find(from); found != std::string_view::npos && size <= limit;
       found = text.find(from, found + from.size())) {
    size += growth;
  }
  return size > limit;
}

std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  if (from.empty()) {
    // Before every character and after the last one.
    std::size_t i = 0;
    while (i < text.size()) {
      const std::size_t start = i;
      i = common::next_code_point(text, i);
      out += to;
      out.append(text.substr(start, i - start));
    }
    out += to;
    return out;
  }
  std::size_t start = 0;
  while (true) {
    const std::size_t found = text.find(from, start);
    if (found == std::string_view::npos) break;
    out.append(text.substr(start, found - start));
    out += to;
    start = found + from.size();
  }
  out.append(text.substr(start));
  return out;
}

}  // namespace translation
