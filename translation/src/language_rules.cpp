#include "translation/language_rules.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

#include "common/utf8.h"
#include "variable_translation/language_line.h"

namespace translation {

namespace {

constexpr std::string_view SUBSTRING_MARKER = "substr";

// Flags in the top bits of a rule's line offset.
constexpr std::uint64_t SUBSTRING_RULE = std::uint64_t{1} << 63;
constexpr std::uint64_t LOWERED_KEY_KEPT = std::uint64_t{1} << 62;
constexpr std::uint64_t SIDE_REPEATED = std::uint64_t{1} << 61;
constexpr std::uint64_t LINE_OFFSET = SIDE_REPEATED - 1;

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

// How many exact rules wait for their index slot to come from memory before they join the index.
constexpr std::size_t PREFETCH_DISTANCE = 16;

// An exact rule's English side, read and not yet in the index.
struct PendingSide {
  std::uint32_t rule = 0;
  std::string_view key;  // as written when ASCII, else lower-cased
  bool ascii = true;
  std::uint64_t hash = 0;
};

void fold_ascii(std::string_view text, std::string& out) {
  out.assign(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
}

}  // namespace

LanguageRuleSet::LanguageRuleSet(std::string_view data)
    : LanguageRuleSet(std::make_shared<const std::string>(data)) {}

LanguageRuleSet::LanguageRuleSet(std::shared_ptr<const std::string> data)
    : LanguageRuleSet(data, data ? variable_translation::split_lines(*data)
                                 : std::vector<std::string_view>()) {}

LanguageRuleSet::LanguageRuleSet(std::shared_ptr<const std::string> data,
                                 std::span<const std::string_view> lines)
    : text_(data ? std::move(data) : std::make_shared<const std::string>()) {
  const std::string_view text = *text_;
  rules_.reserve(lines.size());
  first_exact_rules_.reserve(lines.size());

  // The matcher compares code points; a side that is empty or not well-formed UTF-8 can occur
  // in a text where a code point search would not see it, so it is tried on every text.
  // Their code points one after another, each side ending at its entry of side_ends.
  std::vector<char32_t> side_characters;
  std::vector<std::size_t> side_ends;
  std::string lowered;
  // Each exact rule's side joins the index a few lines after it is read, so that its slot can be
  // fetched from memory meanwhile; the order of joining stays the order of the rules.
  auto settle = [&](const PendingSide& side) {
    auto same_side = [&](std::uint32_t rule) {
      return side.ascii ? variable_translation::detail::equal_when_folded(key_of(rule), side.key)
                        : variable_translation::detail::equals_folded(key_of(rule), side.key);
    };
    const std::optional<std::uint32_t> first =
        first_exact_rules_.insert_unique(side.hash, side.rule, same_side);
    if (first) {
      repeated_exact_rules_.emplace_back(*first, side.rule);
      rules_[*first] |= SIDE_REPEATED;
    }
  };
  variable_translation::detail::DelayLine<PendingSide, PREFETCH_DISTANCE> pending;
  for (const std::string_view line : lines) {
    if (line.empty()) continue;
    const auto line_offset = static_cast<std::uint64_t>(line.data() - text.data());
    std::array<std::string_view, 4> fields;
    const std::size_t count = split_fields(line, fields);
    const auto index = static_cast<std::uint32_t>(rules_.size());
    if (count == 2) {
      const std::string_view left = fields[0];
      std::uint64_t flags = 0;
      PendingSide side{index, left, variable_translation::detail::is_ascii(left), 0};
      if (!side.ascii) {
        lowered = common::to_lower(left);
        side.key = lowered_copies_.copy(lowered);
        lowered_keys_.emplace_back(index, side.key);
        flags |= LOWERED_KEY_KEPT;
      }
      rules_.push_back(line_offset | flags);
      // An ASCII side as written hashes as its lower-casing does.
      side.hash = variable_translation::detail::folded_hash(side.key);
      first_exact_rules_.prefetch(side.hash);
      pending.push(side, settle);
    } else if (count == 3 && fields[2] == SUBSTRING_MARKER) {
      rules_.push_back(line_offset | SUBSTRING_RULE);
      const std::string_view left = fields[0];
      if (!left.empty() && common::is_valid_utf8(left)) {
        matched_substring_rules_.push_back(index);
        for (std::size_t at = 0; at < left.size();) {
          const common::DecodedCodePoint decoded = common::decode_code_point(left, at);
          side_characters.push_back(decoded.code_point);
          at = decoded.next;
        }
        side_ends.push_back(side_characters.size());
      } else {
        unmatched_substring_rules_.push_back(index);
      }
    }
  }
  pending.drain(settle);
  // Appended in rule order, so sorting by the first rule keeps each side's rules ascending.
  std::stable_sort(repeated_exact_rules_.begin(), repeated_exact_rules_.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::u32string_view> matched_sides;
  matched_sides.reserve(side_ends.size());
  for (std::size_t i = 0; i < side_ends.size(); ++i) {
    const std::size_t begin = i == 0 ? 0 : side_ends[i - 1];
    matched_sides.emplace_back(side_characters.data() + begin, side_ends[i] - begin);
  }
  matcher_ = std::make_unique<const variable_translation::detail::AnchorMatcher>(
      std::span<const std::u32string_view>(matched_sides));
}

LanguageRuleSet::~LanguageRuleSet() = default;

bool LanguageRuleSet::is_substring_rule(std::uint32_t rule) const {
  return (rules_[rule] & SUBSTRING_RULE) != 0;
}

std::string_view LanguageRuleSet::left_of(std::uint32_t rule) const {
  const std::string_view rest = std::string_view(*text_).substr(rules_[rule] & LINE_OFFSET);
  return rest.substr(0, rest.find('='));
}

std::string_view LanguageRuleSet::right_of(std::uint32_t rule) const {
  const std::string_view rest = std::string_view(*text_).substr(rules_[rule] & LINE_OFFSET);
  const std::size_t begin = rest.find('=') + 1;
  // An exact rule's line has no other "=", a substring rule's has one more.
  const std::size_t end = rest.find(is_substring_rule(rule) ? '=' : '\n', begin);
  return rest.substr(begin, end == std::string_view::npos ? rest.npos : end - begin);
}

std::string_view LanguageRuleSet::key_of(std::uint32_t rule) const {
  if ((rules_[rule] & LOWERED_KEY_KEPT) == 0) return left_of(rule);
  auto it = std::lower_bound(lowered_keys_.begin(), lowered_keys_.end(), rule,
                             [](const auto& entry, std::uint32_t r) { return entry.first < r; });
  return it->second;
}

std::optional<std::uint32_t> LanguageRuleSet::next_exact_rule(std::string_view lowered,
                                                              std::uint32_t from) const {
  auto same_side = [&](std::uint32_t rule) {
    return variable_translation::detail::equals_folded(key_of(rule), lowered);
  };
  const std::optional<std::uint32_t> first =
      first_exact_rules_.find(variable_translation::detail::folded_hash(lowered), same_side);
  if (!first || *first >= from) return first;
  if ((rules_[*first] & SIDE_REPEATED) == 0) return std::nullopt;
  auto it = std::lower_bound(repeated_exact_rules_.begin(), repeated_exact_rules_.end(),
                             std::pair{*first, from});
  if (it == repeated_exact_rules_.end() || it->first != *first) return std::nullopt;
  return it->second;
}

std::vector<LanguageRule> LanguageRuleSet::rules() const {
  std::vector<LanguageRule> out;
  out.reserve(rules_.size());
  std::string lowered;
  for (std::uint32_t i = 0; i < rules_.size(); ++i) {
    if (is_substring_rule(i)) {
      out.push_back({false, std::string(left_of(i)), std::string(right_of(i))});
      continue;
    }
    fold_ascii(key_of(i), lowered);
    out.push_back({true, lowered, std::string(right_of(i))});
  }
  return out;
}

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
    const std::uint32_t exact = next_exact_rule(lowered, from).value_or(END);
    while (next_candidate < candidates.size() && candidates[next_candidate] < from) {
      ++next_candidate;
    }

    if (next_candidate < candidates.size() && candidates[next_candidate] < exact) {
      const std::uint32_t rule = candidates[next_candidate];
      from = rule + 1;
      const std::string_view left = left_of(rule);
      const std::string_view right = right_of(rule);
      if (replacement_grows_past(text, left, right, MAX_RULE_TEXT_SIZE)) continue;
      std::string replaced = replace_all(text, left, right);
      if (replaced != text) {
        text = std::move(replaced);
        text_changed();
      }
      continue;
    }
    if (exact == END) return text;
    from = exact + 1;
    const std::string_view right = right_of(exact);
    if (right != text) {
      text = right;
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
