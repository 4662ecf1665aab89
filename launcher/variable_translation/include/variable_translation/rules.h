#pragma once
// The compiled rules of one language text and the one-entry cache that hands them out.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/export.h"
#include "variable_translation/anchor_matcher.h"
#include "variable_translation/rule.h"

TARNWICK_EXPORT_BEGIN
namespace variable_translation {

// Plain terms: lower-cased English text to translation, iterated in order of first appearance.
class Terms {
 public:
  using Entry = std::pair<std::string, std::string>;

  // Keeps the first value given for a key; returns false when the key was already there.
  bool insert(std::string key, std::string value);

  // The translation of an already lower-cased key, or nullptr.
  const std::string* find(std::string_view lowered_key) const;

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
  std::vector<Entry>::const_iterator end() const { return entries_.end(); }

 private:
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const {
      return std::hash<std::string_view>{}(key);
    }
  };
  std::vector<Entry> entries_;
  std::unordered_map<std::string, std::size_t, KeyHash, std::equal_to<>> index_;
};

// Never changed once built, so any number of threads may read one at the same time.
class Rules {
 public:
  using SuffixTerms = std::vector<std::pair<std::string, std::string>>;

  explicit Rules(std::vector<detail::Rule> variable_rules, Terms terms = {},
                 std::unique_ptr<const detail::AnchorMatcher> anchor_matcher = nullptr,
                 SuffixTerms suffix_terms = {});

  Rules(const Rules&) = delete;
  Rules& operator=(const Rules&) = delete;

  // Longest English side first; equal lengths keep the order of their lines.
  const std::vector<detail::Rule> variable_rules;
  const Terms terms;
  // Pattern i is the anchor of rule i; absent when there is no rule.
  const std::unique_ptr<const detail::AnchorMatcher> anchor_matcher;
  // Terms whose key begins with "'s ", longest key first.
  const SuffixTerms suffix_terms;
};

}  // namespace variable_translation
TARNWICK_EXPORT_END
