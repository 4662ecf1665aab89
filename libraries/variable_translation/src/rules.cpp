#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <numeric>
#include <utility>

#include "common/utf8.h"
#include "variable_translation/variable_translation.h"

namespace variable_translation {

bool Terms::Stored::has_key(std::string_view lowered) const {
  return folded ? detail::equals_folded(key_view(), lowered) : key_view() == lowered;
}

std::string Terms::Stored::lowered_key() const {
  std::string out(key_view());
  if (folded) {
    for (char& c : out) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return out;
}

std::string_view Terms::kept(std::string_view text) {
  if (text_ && !text.empty()) {
    const std::less_equal<const char*> not_after;
    const char* begin = text_->data();
    if (not_after(begin, text.data()) &&
        not_after(text.data() + text.size(), begin + text_->size())) {
      return text;
    }
  }
  return copies_.copy(text);
}

bool Terms::add(std::string_view key, bool folded, std::string_view value, std::uint64_t hash) {
  // Two keys are the same when their lower-cased forms are: a folded key stands for its
  // lower-casing, another for itself.
  auto same_key = [&](std::uint32_t id) {
    const Stored& other = entries_[id];
    if (!folded) return other.has_key(key);
    if (!other.folded) return detail::equals_folded(key, other.key_view());
    return detail::equal_when_folded(key, other.key_view());
  };
  if (index_.find(hash, same_key)) return false;
  const auto id = static_cast<std::uint32_t>(entries_.size());
  const std::string_view stored_key = kept(key);
  entries_.push_back({kept(value), stored_key.data(), stored_key.size(), folded ? 1u : 0u});
  try {
    index_.insert_new(hash, id);
  } catch (...) {
    entries_.pop_back();
    throw;
  }
  return true;
}

bool Terms::insert(std::string_view key, std::string_view value) {
  return add(key, false, value, hash_of(key));
}

bool Terms::insert_ascii_as_written(std::string_view ascii_key, std::string_view value) {
  return add(ascii_key, true, value, hash_of(ascii_key));
}

std::uint64_t Terms::hash_of(std::string_view key) { return detail::folded_hash(key); }

bool Terms::insert(std::string_view key, std::string_view value, std::uint64_t hash) {
  return add(key, false, value, hash);
}

bool Terms::insert_ascii_as_written(std::string_view ascii_key, std::string_view value,
                                    std::uint64_t hash) {
  return add(ascii_key, true, value, hash);
}

void Terms::reserve(std::size_t count) {
  entries_.reserve(count);
  index_.reserve(count);
}

const std::string_view* Terms::find(std::string_view lowered_key) const {
  auto same_key = [&](std::uint32_t id) { return entries_[id].has_key(lowered_key); };
  const std::optional<std::uint32_t> id = index_.find(detail::folded_hash(lowered_key), same_key);
  return id ? &entries_[*id].value : nullptr;
}

Rules::Rules(std::vector<detail::Rule> variable_rules_in, Terms terms_in,
             std::unique_ptr<const detail::AnchorMatcher> anchor_matcher_in,
             SuffixTerms suffix_terms_in)
    : variable_rules(std::move(variable_rules_in)),
      terms(std::move(terms_in)),
      anchor_matcher(std::move(anchor_matcher_in)),
      suffix_terms(std::move(suffix_terms_in)) {}

namespace {

// The fields of one line as split_line splits them: views of the line when it holds no "\="
// (nearly always), unescaped copies otherwise. Counts at most four fields.
class LineFields {
 public:
  explicit LineFields(std::string_view line) {
    if (line.find("\\=") != std::string_view::npos) {
      unescaped_ = split_line(line);
      count_ = std::min<std::size_t>(unescaped_.size(), MOST);
      for (std::size_t i = 0; i < count_ && i < views_.size(); ++i) views_[i] = unescaped_[i];
      return;
    }
    std::size_t start = 0;
    while (count_ < MOST) {
      const std::size_t end = line.find('=', start);
      if (count_ < views_.size()) views_[count_] = line.substr(start, end - start);
      ++count_;
      if (end == std::string_view::npos) break;
      start = end + 1;
    }
  }

  std::size_t count() const { return count_; }
  std::string_view operator[](std::size_t i) const { return views_[i]; }
  // The fields are copies that end with this object, not views of the line.
  bool copied() const { return !unescaped_.empty(); }

 private:
  static constexpr std::size_t MOST = 4;
  std::array<std::string_view, 3> views_;
  std::size_t count_ = 0;
  std::vector<std::string> unescaped_;
};

using Suffixes = std::vector<std::pair<std::size_t, std::pair<std::string, std::string>>>;

// How many terms wait for their index slot to come from memory before they are inserted.
constexpr std::size_t PREFETCH_DISTANCE = 16;

// A plain term read from a line and not yet inserted.
struct PendingTerm {
  std::string_view english;  // as written
  std::string lowered;       // the key when the English side is not ASCII
  std::string_view translation;
  bool ascii = true;
  std::uint64_t hash = 0;  // Terms::hash_of the key
};

void add_term(Terms& terms, Suffixes& suffixes, PendingTerm& term) {
  std::string& lowered = term.lowered;
  bool added = false;
  if (term.ascii) {
    const std::string_view english = term.english;
    added = terms.insert_ascii_as_written(english, term.translation, term.hash);
    if (added && english.size() >= 3 && english[0] == '\'' &&
        (english[1] == 's' || english[1] == 'S') && english[2] == ' ') {
      lowered = common::to_lower(english);
    }
  } else {
    added = terms.insert(lowered, term.translation, term.hash);
  }
  if (added && lowered.starts_with("'s ")) {
    // Terms whose key begins with "'s ", to be sorted longest first.
    suffixes.emplace_back(common::code_point_length(lowered),
                          std::pair{lowered, std::string(term.translation)});
  }
}

std::shared_ptr<const Rules> compile_text(const LanguageText& text,
                                          std::span<const std::string_view> lines) {
  std::vector<detail::Rule> compiled;
  std::vector<std::size_t> lengths;  // of each compiled rule's source, in code points
  Suffixes suffixes;
  Terms terms(text);
  terms.reserve(lines.size());
  detail::DelayLine<PendingTerm, PREFETCH_DISTANCE> pending;
  auto settle = [&](PendingTerm& term) { add_term(terms, suffixes, term); };
  for (const std::string_view line : lines) {
    if (line.empty()) continue;

    const LineFields fields(line);
    const bool rule_shape = fields.count() == 3 && fields[2] == VARIABLE_TRANSLATION_MARKER;
    if (fields.count() != 2 && !rule_shape) continue;
    const std::string_view english = fields[0];
    const std::string_view translation = fields[1];
    if (english.empty()) continue;

    if (has_placeholder(english)) {
      std::optional<detail::Rule> rule = _compile(common::trim(english), common::trim(translation));
      if (rule) {
        const std::size_t length = common::code_point_length(rule->source());
        compiled.push_back(std::move(*rule));
        lengths.push_back(length);
      }
      continue;
    }
    if (rule_shape) continue;
    PendingTerm term{english, {}, translation, detail::is_ascii(english), 0};
    if (!term.ascii) term.lowered = common::to_lower(english);
    term.hash = Terms::hash_of(term.ascii ? english : std::string_view(term.lowered));
    if (fields.copied()) {
      // Its fields live only as long as this line's: it goes in now, after those before it.
      pending.drain(settle);
      settle(term);
      continue;
    }
    terms.prefetch(term.hash);
    pending.push(std::move(term), settle);
  }
  pending.drain(settle);

  // Longest source first, equal lengths in line order. Sorting positions moves each rule once.
  std::vector<std::uint32_t> order(compiled.size());
  std::iota(order.begin(), order.end(), 0U);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::uint32_t a, std::uint32_t b) { return lengths[a] > lengths[b]; });
  std::vector<detail::Rule> rules;
  rules.reserve(compiled.size());
  for (std::uint32_t i : order) rules.push_back(std::move(compiled[i]));
  // Views of the rules' own anchors, which the matcher reads only while it is built.
  std::vector<std::u32string_view> anchors;
  anchors.reserve(rules.size());
  for (const detail::Rule& rule : rules) anchors.push_back(rule.anchor_code_points());
  std::unique_ptr<const detail::AnchorMatcher> matcher;
  if (!rules.empty()) matcher = std::make_unique<const detail::AnchorMatcher>(anchors);

  std::stable_sort(suffixes.begin(), suffixes.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  Rules::SuffixTerms suffix_terms;
  suffix_terms.reserve(suffixes.size());
  for (auto& suffix : suffixes) suffix_terms.push_back(std::move(suffix.second));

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

// The cached rules of `data`, made by `build` when another instance is cached.
template <class Build>
std::shared_ptr<const Rules> cached_rules(const LanguageText& data, Build&& build) {
  RulesCache& cache = rules_cache();
  // Compiling under the lock means one instance is never compiled twice, even when several
  // threads ask for a new text at once.
  std::lock_guard<std::mutex> lock(cache.mutex);
  if (!cache._cached_rules || cache._cached_data.get() != data.get()) {
    std::shared_ptr<const Rules> rules = build();
    cache._cached_data = data;
    cache._cached_rules = std::move(rules);
  }
  return cache._cached_rules;
}

}  // namespace

std::shared_ptr<const Rules> build_rules(const LanguageText& data,
                                         std::span<const std::string_view> lines) {
  return compile_text(data, lines);
}

std::shared_ptr<const Rules> build_rules(const LanguageText& data) {
  return build_rules(data, data ? split_lines(*data) : std::vector<std::string_view>());
}

std::shared_ptr<const Rules> get_rules(const LanguageText& data) {
  return cached_rules(data, [&] { return build_rules(data); });
}

std::shared_ptr<const Rules> get_rules(const LanguageText& data,
                                       std::span<const std::string_view> lines) {
  return cached_rules(data, [&] { return build_rules(data, lines); });
}

}  // namespace variable_translation
