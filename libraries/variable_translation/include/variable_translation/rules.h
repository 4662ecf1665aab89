#pragma once
// The compiled rules of one language text and the one-entry cache that hands them out.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/export.h"
#include "variable_translation/anchor_matcher.h"
#include "variable_translation/key_index.h"
#include "variable_translation/rule.h"

TARNWICK_EXPORT_BEGIN
namespace variable_translation {

// Plain terms: lower-cased English text to translation, iterated in order of first appearance.
// Keys and values are views: of the language text the terms were made for (which they hold),
// or of their own copies. A key read from that text in ASCII is kept as written and compared
// as its lower-casing, so a large text needs no lower-cased copy of its keys.
class Terms {
 public:
  // Iterating gives each key lower-cased and its value.
  using Entry = std::pair<std::string, std::string_view>;
  class const_iterator;

  Terms() = default;
  // Terms whose keys and values may be views of `text`.
  explicit Terms(std::shared_ptr<const std::string> text) : text_(std::move(text)) {}
  Terms(Terms&&) noexcept = default;
  Terms& operator=(Terms&&) noexcept = default;

  // Keeps the first value given for a key; returns false when the key was already there. What
  // is not part of the held text is copied.
  bool insert(std::string_view key, std::string_view value);
  // The same for the lower-casing of an ASCII key, given as written.
  bool insert_ascii_as_written(std::string_view ascii_key, std::string_view value);
  // Room for this many entries, in the list and in the index.
  void reserve(std::size_t count);

  // For loading many keys: the hash that inserting a key uses (the same for a key and its ASCII
  // lower-casing), a prefetch of the key's place in the index a few keys ahead, and the inserts
  // above given that hash, which must be hash_of(key).
  static std::uint64_t hash_of(std::string_view key);
  void prefetch(std::uint64_t hash) const { index_.prefetch(hash); }
  bool insert(std::string_view key, std::string_view value, std::uint64_t hash);
  bool insert_ascii_as_written(std::string_view ascii_key, std::string_view value,
                               std::uint64_t hash);

  // The translation of an already lower-cased key, or nullptr.
  const std::string_view* find(std::string_view lowered_key) const;

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  const_iterator begin() const;
  const_iterator end() const;

 private:
  struct Stored {
    std::string_view value;
    const char* key;
    std::size_t key_size : 63;
    std::size_t folded : 1;  // the key is ASCII as written and stands for its lower-casing

    std::string_view key_view() const { return {key, key_size}; }
    bool has_key(std::string_view lowered) const;
    std::string lowered_key() const;
  };

  bool add(std::string_view key, bool folded, std::string_view value, std::uint64_t hash);
  std::string_view kept(std::string_view text);

  std::shared_ptr<const std::string> text_;
  std::vector<Stored> entries_;
  detail::IdTable index_;
  detail::TextArena copies_;
};

class Terms::const_iterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = Entry;
  using reference = Entry;
  using pointer = void;
  using difference_type = std::ptrdiff_t;

  const_iterator() = default;
  Entry operator*() const { return {at_->lowered_key(), at_->value}; }
  const_iterator& operator++() {
    ++at_;
    return *this;
  }
  const_iterator operator++(int) {
    const_iterator before = *this;
    ++at_;
    return before;
  }
  bool operator==(const const_iterator&) const = default;

 private:
  friend class Terms;
  explicit const_iterator(const Stored* at) : at_(at) {}
  const Stored* at_ = nullptr;
};

inline Terms::const_iterator Terms::begin() const { return const_iterator(entries_.data()); }
inline Terms::const_iterator Terms::end() const {
  return const_iterator(entries_.data() + entries_.size());
}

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
