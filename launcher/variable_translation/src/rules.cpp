#include <algorithm>
#include <mutex>
#include <utility>

#include "common/utf8.h"
#include "variable_translation/variable_translation.h"

namespace variable_translation {

bool Terms::insert(std::string key, std::string value) {
  if (index_.find(std::string_view(key)) != index_.end()) return false;
  index_.emplace(key, entries_.size());
  entries_.emplace_back(std::move(key), std::move(value));
  return true;
}

const std::string* Terms::find(std::string_view lowered_key) const {
  auto it = index_.find(lowered_key);
  return it == index_.end() ? nullptr : &entries_[it->second].second;
}

Rules::Rules(std::vector<detail::Rule> variable_rules_in, Terms terms_in,
             std::unique_ptr<const detail::AnchorMatcher> anchor_matcher_in, SuffixTerms suffix_terms_in)
    : variable_rules(std::move(variable_rules_in)),
      terms(std::move(terms_in)),
      anchor_matcher(std::move(anchor_matcher_in)),
      suffix_terms(std::move(suffix_terms_in)) {}

namespace {

struct NumberedRule {
  std::size_t length;
  detail::Rule rule;
};

std::shared_ptr<const Rules> compile_text(std::string_view data) {
  std::vector<NumberedRule> numbered;
  Terms terms;

  std::size_t line_start = 0;
  while (line_start <= data.size()) {
    std::size_t line_end = data.find('\n', line_start);
    if (line_end == std::string_view::npos) line_end = data.size();
    const std::string_view line = data.substr(line_start, line_end - line_start);
    line_start = line_end + 1;
    if (line.empty()) continue;

    std::vector<std::string> fields = split_line(line);
    const bool rule_shape =
        fields.size() == 3 && fields[2] == VARIABLE_TRANSLATION_MARKER;
    if (fields.size() != 2 && !rule_shape) continue;
    const std::string& english = fields[0];
    const std::string& translation = fields[1];
    if (english.empty()) continue;

    if (has_placeholder(english)) {
      std::optional<detail::Rule> rule = _compile(common::trim(english), common::trim(translation));
      if (rule) {
        const std::size_t length = common::code_point_length(rule->source());
        numbered.push_back({length, std::move(*rule)});
      }
      continue;
    }
    if (!rule_shape) terms.insert(common::to_lower(english), std::move(fields[1]));
  }

  std::stable_sort(numbered.begin(), numbered.end(),
                   [](const NumberedRule& a, const NumberedRule& b) { return a.length > b.length; });
  std::vector<detail::Rule> rules;
  std::vector<std::u32string> anchors;
  rules.reserve(numbered.size());
  anchors.reserve(numbered.size());
  for (NumberedRule& entry : numbered) {
    anchors.push_back(entry.rule.anchor_code_points());
    rules.push_back(std::move(entry.rule));
  }
  std::unique_ptr<const detail::AnchorMatcher> matcher;
  if (!rules.empty()) matcher = std::make_unique<const detail::AnchorMatcher>(anchors);

  std::vector<std::pair<std::size_t, const Terms::Entry*>> suffixes;
  for (const Terms::Entry& entry : terms) {
    if (entry.first.starts_with("'s ")) {
      suffixes.emplace_back(common::code_point_length(entry.first), &entry);
    }
  }
  std::stable_sort(suffixes.begin(), suffixes.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  Rules::SuffixTerms suffix_terms;
  suffix_terms.reserve(suffixes.size());
  for (const auto& suffix : suffixes) suffix_terms.push_back(*suffix.second);

  return std::make_shared<const Rules>(std::move(rules), std::move(terms), std::move(matcher),
                                       std::move(suffix_terms));
}

// The last text instance compiled and its rules, replaced together. Holding the text keeps its
// address from being reused by another instance while it is cached.
struct RulesCache {
  std::mutex mutex;
  LanguageText _cached_data;
  std::shared_ptr<const Rules> _cached_rules;
};

RulesCache& rules_cache() {
  static RulesCache cache;
  return cache;
}

}  // namespace

std::shared_ptr<const Rules> build_rules(const LanguageText& data) {
  return compile_text(data ? std::string_view(*data) : std::string_view());
}

std::shared_ptr<const Rules> get_rules(const LanguageText& data) {
  RulesCache& cache = rules_cache();
  // Compiling under the lock means one instance is never compiled twice, even when several
  // threads ask for a new text at once.
  std::lock_guard<std::mutex> lock(cache.mutex);
  if (!cache._cached_rules || cache._cached_data.get() != data.get()) {
    std::shared_ptr<const Rules> rules = build_rules(data);
    cache._cached_data = data;
    cache._cached_rules = std::move(rules);
  }
  return cache._cached_rules;
}

}  // namespace variable_translation
