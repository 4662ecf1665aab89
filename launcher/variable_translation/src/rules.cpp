/*
 * Compiles a language text, one entry per line, into a constant Rules object. compile_text splits
 * each line with LineFields and its shape decides where it goes: a line with a placeholder becomes
 * a rule, another a literal term, and terms beginning with "'s " are listed a second time. Terms
 * keeps views into the shared text where it can and copies the rest, while its hash index maps a
 * key to a position in entries_. get_rules caches the result for the last text instance;
 * build_rules compiles anew at each call.
 */
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>

#include "common/utf8.h"
#include "variable_translation/variable_translation.h"

namespace variable_translation {

// The argument must already be in lower case. A folded entry holds its key as written and is
// compared through equals_folded; another is compared byte for byte.
bool Terms::Stored::has_key(std::string_view lowered) const {
  return folded ? detail::equals_folded(key_view(), lowered) : key_view() == lowered;
}

// Folded keys come in as ASCII, so shifting A to Z lower-cases them fully; an unfolded key is
// returned as stored.
std::string Terms::Stored::lowered_key() const {
  std::string out(key_view());
  if (folded) {
    for (char& c : out) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return out;
}

// Returns the view itself when it lies wholly inside text_, which this object holds; anything
// else, such as a lower-cased key, is copied so that it outlives the caller's string.
std::string_view Terms::kept(std::string_view text) {
  if (text_ && !text.empty()) {
    // std::less_equal orders pointers into unrelated buffers, for which the built-in comparison
    // gives no dependable answer.
    const std::less_equal<const char*> not_after;
    const char* begin = text_->data();
    if (not_after(begin, text.data()) &&
        not_after(text.data() + text.size(), begin + text_->size())) {
      return text;
    }
  }
  return copies_.copy(text);
}

// The first entry for a key wins: a later duplicate returns false and changes nothing.
bool Terms::add(std::string_view key, bool folded, std::string_view value) {
  // Two keys are the same when their lower-cased forms are: a folded key stands for its
  // lower-casing, another for itself.
  auto same_key = [&](std::uint32_t id) {
    const Stored& other = entries_[id];
    if (!folded) return other.has_key(key);
    // Here the new key is the one to fold, so it goes first; the stored one is already in lower
    // case.
    if (!other.folded) return detail::equals_folded(key, other.key_view());
    return detail::equal_when_folded(key, other.key_view());
  };
  const std::uint64_t hash = detail::folded_hash(key);
  if (index_.find(hash, same_key)) return false;
  // The id is the position the entry is about to take, so it is read before push_back.
  const auto id = static_cast<std::uint32_t>(entries_.size());
  const std::string_view stored_key = kept(key);
  entries_.push_back({kept(value), stored_key.data(), stored_key.size(), folded ? 1u : 0u});
  try {
    index_.insert_new(hash, id);
  } catch (...) {
    // Takes the entry out again, so that entries_ holds nothing that index_ cannot find.
    entries_.pop_back();
    throw;
  }
  return true;
}

bool Terms::insert(std::string_view key, std::string_view value) {
  return add(key, false, value);
}

bool Terms::insert_ascii_as_written(std::string_view ascii_key, std::string_view value) {
  return add(ascii_key, true, value);
}

void Terms::reserve(std::size_t count) { entries_.reserve(count); }

// Needs a lower-cased key and gives null when there is none. The pointer leads into entries_, so
// do not hold it across a later insert.
const std::string_view* Terms::find(std::string_view lowered_key) const {
  auto same_key = [&](std::uint32_t id) { return entries_[id].has_key(lowered_key); };
  const std::optional<std::uint32_t> id = index_.find(detail::folded_hash(lowered_key), same_key);
  return id ? &entries_[*id].value : nullptr;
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

// The fields of one line as split_line splits them: views of the line when it holds no "\="
// (nearly always), unescaped copies otherwise. Counts at most four fields.
class LineFields {
 public:
  // "a=b" counts two fields, "a=" also two with the second empty, and "a=b=c=d=e" stops at four.
  explicit LineFields(std::string_view line) {
    if (line.find("\\=") != std::string_view::npos) {
      unescaped_ = split_line(line);
      count_ = std::min<std::size_t>(unescaped_.size(), kMost);
      // These views point into unescaped_, which must not change afterwards.
      for (std::size_t i = 0; i < count_ && i < views_.size(); ++i) views_[i] = unescaped_[i];
      return;
    }
    std::size_t start = 0;
    while (count_ < kMost) {
      const std::size_t end = line.find('=', start);
      // On the last field end is npos; substr cuts the oversized length to the rest of the line. A
      // fourth field is counted but not stored.
      if (count_ < views_.size()) views_[count_] = line.substr(start, end - start);
      ++count_;
      if (end == std::string_view::npos) break;
      start = end + 1;
    }
  }

  std::size_t count() const { return count_; }
  std::string_view operator[](std::size_t i) const { return views_[i]; }

 private:
  static constexpr std::size_t kMost = 4;
  std::array<std::string_view, 3> views_;
  std::size_t count_ = 0;
  std::vector<std::string> unescaped_;
};

// A null text gives empty rules. Lines with one field, with four or more, or with a third field
// other than the marker are skipped.
std::shared_ptr<const Rules> compile_text(const LanguageText& text) {
  const std::string_view data = text ? std::string_view(*text) : std::string_view();
  std::vector<NumberedRule> numbered;
  std::vector<std::pair<std::size_t, std::pair<std::string, std::string>>> suffixes;
  Terms terms(text);
  // One more than the newlines is the number of lines, and a line adds at most one term:
  // "a=b\nc=d" reserves two.
  terms.reserve(static_cast<std::size_t>(std::count(data.begin(), data.end(), '\n')) + 1);
  std::size_t line_start = 0;
  while (line_start <= data.size()) {
    std::size_t line_end = data.find('\n', line_start);
    if (line_end == std::string_view::npos) line_end = data.size();
    const std::string_view line = data.substr(line_start, line_end - line_start);
    // Moved on before the first continue, so that a skipped line cannot be read again.
    line_start = line_end + 1;
    if (line.empty()) continue;

    const LineFields fields(line);
    const bool rule_shape = fields.count() == 3 && fields[2] == VARIABLE_TRANSLATION_MARKER;
    if (fields.count() != 2 && !rule_shape) continue;
    const std::string_view english = fields[0];
    const std::string_view translation = fields[1];
    if (english.empty()) continue;

    if (has_placeholder(english)) {
      // Only rules are trimmed. Terms keep their spaces, on which the "'s " test below depends.
      std::optional<detail::Rule> rule = _compile(common::trim(english), common::trim(translation));
      if (rule) {
        const std::size_t length = common::code_point_length(rule->source());
        numbered.push_back({length, std::move(*rule)});
      }
      continue;
    }
    if (rule_shape) continue;
    std::string lowered;
    bool added = false;
    if (detail::is_ascii(english)) {
      added = terms.insert_ascii_as_written(english, translation);
      // An ASCII key is lower-cased only if it can pass the test below: "'S Hat" becomes "'s hat",
      // while for other ASCII keys lowered stays empty.
      if (added && english.size() >= 3 && english[0] == '\'' &&
          (english[1] == 's' || english[1] == 'S') && english[2] == ' ') {
        lowered = common::to_lower(english);
      }
    } else {
      lowered = common::to_lower(english);
      added = terms.insert(lowered, translation);
    }
    if (added && lowered.starts_with("'s ")) {
      // Terms whose key begins with "'s ", to be sorted longest first.
      suffixes.emplace_back(common::code_point_length(lowered),
                            std::pair{lowered, std::string(translation)});
    }
  }

  // Longest source first; the stable sort leaves rules of equal length in the order of the text.
  std::stable_sort(numbered.begin(), numbered.end(),
                   [](const NumberedRule& a, const NumberedRule& b) { return a.length > b.length; });
  std::vector<detail::Rule> rules;
  std::vector<std::u32string> anchors;
  rules.reserve(numbered.size());
  anchors.reserve(numbered.size());
  for (NumberedRule& entry : numbered) {
    // Anchor i belongs to rule i, so both lists are filled in step, and the anchor is read before
    // its rule is moved away.
    anchors.push_back(entry.rule.anchor_code_points());
    rules.push_back(std::move(entry.rule));
  }
  std::unique_ptr<const detail::AnchorMatcher> matcher;
  // Without rules the matcher stays null, which users of anchor_matcher must allow for.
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

}  // namespace

std::shared_ptr<const Rules> build_rules(const LanguageText& data) { return compile_text(data); }

// Instances are told apart by address, not content, so an equal text in another instance is
// compiled again. The rules returned stay valid after the cache moves on.
std::shared_ptr<const Rules> get_rules(const LanguageText& data) {
  RulesCache& cache = rules_cache();
  // Compiling under the lock means one instance is never compiled twice, even when several
  // threads ask for a new text at once.
  std::lock_guard<std::mutex> lock(cache.mutex);
  // The first test matters for a null text, whose address equals that of the empty cache.
  if (!cache._cached_rules || cache._cached_data.get() != data.get()) {
    // Compiled before either cached field changes, so an exception leaves the old pair whole.
    std::shared_ptr<const Rules> rules = build_rules(data);
    cache._cached_data = data;
    cache._cached_rules = std::move(rules);
  }
  return cache._cached_rules;
}

}  // namespace variable_translation
