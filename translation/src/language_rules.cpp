#include "translation/language_rules.h"

#include <algorithm>
#include <array>
#include <deque>
#include <limits>
#include <utility>

#include <unicode/utf8.h>

#include "common/utf8.h"

namespace translation {

// Aho-Corasick automaton over the bytes of the substring rules' English sides: one pass over a
// text tells which of them occur in it, however many rules the file has. Byte matching equals
// character matching, since a UTF-8 sequence can only match at a character boundary.
class LanguageRuleSet::SubstringMatcher {
 public:
  // patterns[k] is the English side of the k-th substring rule.
  explicit SubstringMatcher(const std::vector<std::string_view>& patterns)
      : pattern_count_(patterns.size()) {
    nodes_.emplace_back();
    for (std::size_t k = 0; k < patterns.size(); ++k) {
      if (patterns[k].empty()) {
        always_.push_back(static_cast<std::uint32_t>(k));
        continue;
      }
      std::uint32_t node = 0;
      for (unsigned char byte : patterns[k]) {
        std::uint32_t next = NONE;
        for (const auto& [edge, target] : nodes_[node].children) {
          if (edge == byte) next = target;
        }
        if (next == NONE) {
          next = static_cast<std::uint32_t>(nodes_.size());
          nodes_[node].children.emplace_back(byte, next);
          nodes_.emplace_back();
        }
        node = next;
      }
      nodes_[node].outputs.push_back(static_cast<std::uint32_t>(k));
    }
    for (Node& node : nodes_) std::sort(node.children.begin(), node.children.end());
    build_links();
  }

  // occurs[k] is set for every pattern k found in the text.
  void find(std::string_view text, std::vector<char>& occurs) const {
    occurs.assign(pattern_count_, 0);
    for (std::uint32_t k : always_) occurs[k] = 1;
    std::uint32_t node = 0;
    for (unsigned char byte : text) {
      node = step(node, byte);
      for (std::uint32_t out = nodes_[node].outputs.empty() ? nodes_[node].output_link : node;
           out != NONE; out = nodes_[out].output_link) {
        for (std::uint32_t k : nodes_[out].outputs) occurs[k] = 1;
      }
    }
  }

 private:
  static constexpr std::uint32_t NONE = std::numeric_limits<std::uint32_t>::max();

  struct Node {
    std::vector<std::pair<unsigned char, std::uint32_t>> children;  // sorted by byte
    std::uint32_t failure = 0;
    std::uint32_t output_link = NONE;  // nearest node on the failure chain that ends a pattern
    std::vector<std::uint32_t> outputs;
  };

  std::uint32_t child(std::uint32_t node, unsigned char byte) const {
    if (node == 0) return root_[byte];
    const auto& children = nodes_[node].children;
    auto it = std::lower_bound(children.begin(), children.end(), std::make_pair(byte, 0u),
                               [](const auto& a, const auto& b) { return a.first < b.first; });
    return it != children.end() && it->first == byte ? it->second : NONE;
  }

  std::uint32_t step(std::uint32_t node, unsigned char byte) const {
    while (true) {
      const std::uint32_t next = child(node, byte);
      if (next != NONE) return next;
      if (node == 0) return 0;
      node = nodes_[node].failure;
    }
  }

  void build_links() {
    root_.fill(NONE);
    for (const auto& [byte, node] : nodes_[0].children) root_[byte] = node;
    std::deque<std::uint32_t> queue;
    for (const auto& [byte, node] : nodes_[0].children) {
      nodes_[node].failure = 0;
      queue.push_back(node);
    }
    while (!queue.empty()) {
      const std::uint32_t node = queue.front();
      queue.pop_front();
      for (const auto& [byte, next] : nodes_[node].children) {
        queue.push_back(next);
        std::uint32_t fallback = nodes_[node].failure;
        while (fallback != 0 && child(fallback, byte) == NONE) fallback = nodes_[fallback].failure;
        const std::uint32_t target = child(fallback, byte);
        nodes_[next].failure = target == NONE || target == next ? 0 : target;
        const std::uint32_t failure = nodes_[next].failure;
        nodes_[next].output_link =
            nodes_[failure].outputs.empty() ? nodes_[failure].output_link : failure;
        if (failure == 0) nodes_[next].output_link = NONE;
      }
    }
  }

  std::size_t pattern_count_;
  std::vector<Node> nodes_;
  std::array<std::uint32_t, 256> root_{};
  std::vector<std::uint32_t> always_;  // empty patterns occur in every text
};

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

  std::vector<std::string_view> substring_sides;
  for (std::size_t i = 0; i < rules_.size(); ++i) {
    const auto index = static_cast<std::uint32_t>(i);
    if (rules_[i].is_exact) {
      exact_rules_[rules_[i].left].push_back(index);
    } else {
      substring_rules_.push_back(index);
      substring_sides.push_back(rules_[i].left);
    }
  }
  matcher_ = std::make_unique<const SubstringMatcher>(substring_sides);
}

LanguageRuleSet::~LanguageRuleSet() = default;

std::string LanguageRuleSet::apply(std::string text) const {
  std::string lowered = common::to_lower(text);
  return apply(std::move(text), std::move(lowered));
}

// Only a rule that changes the text matters, and between two such rules the text stays the same:
// so the next exact rule to fire is found by one lookup of the lower-cased text, and the next
// substring rule by one pass of the matcher, instead of testing every rule in turn.
std::string LanguageRuleSet::apply(std::string text, std::string lowered) const {
  constexpr std::uint32_t END = std::numeric_limits<std::uint32_t>::max();
  std::vector<char> occurs;
  matcher_->find(text, occurs);
  std::size_t next_substring = 0;  // position in substring_rules_
  std::uint32_t from = 0;          // the first rule not yet applied

  auto text_changed = [&] {
    lowered = common::to_lower(text);
    matcher_->find(text, occurs);
  };

  while (true) {
    std::uint32_t exact = END;
    if (auto it = exact_rules_.find(lowered); it != exact_rules_.end()) {
      auto found = std::lower_bound(it->second.begin(), it->second.end(), from);
      if (found != it->second.end()) exact = *found;
    }
    while (next_substring < substring_rules_.size() && substring_rules_[next_substring] < from) {
      ++next_substring;
    }
    std::size_t k = next_substring;
    while (k < substring_rules_.size() && substring_rules_[k] < exact && !occurs[k]) ++k;

    if (k < substring_rules_.size() && substring_rules_[k] < exact) {
      const LanguageRule& rule = rules_[substring_rules_[k]];
      from = substring_rules_[k] + 1;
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
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    for (std::int32_t i = 0; i < length && size <= limit; size += growth) {
      U8_FWD_1(bytes, i, length);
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
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t i = 0;
    while (i < length) {
      const std::int32_t start = i;
      UChar32 c;
      U8_NEXT(bytes, i, length, c);
      out += to;
      out.append(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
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
