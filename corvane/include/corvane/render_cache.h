#pragma once
// A cache bounded by bytes: when a new entry would pass the budget, the least recently used
// entries go first. Values are handed out as shared pointers, so an entry dropped while a
// caller still uses it stays valid for that caller. Main thread only.

#include <cstddef>
#include <list>
#include <memory>
#include <unordered_map>
#include <utility>

namespace corvane {

template <typename Key, typename Value, typename Hash>
class lru_byte_cache {
 public:
  explicit lru_byte_cache(std::size_t byte_limit) : byte_limit_(byte_limit) {}

  // The value under the key, marked as just used; nothing when absent.
  std::shared_ptr<const Value> find(const Key& key) {
    auto found = index_.find(key);
    if (found == index_.end()) return nullptr;
    order_.splice(order_.begin(), order_, found->second);
    return found->second->value;
  }

  // Stores the value as the most recently used entry, dropping old entries to stay within
  // the budget. A value larger than the whole budget is not kept.
  void store(const Key& key, std::shared_ptr<const Value> value, std::size_t bytes) {
    erase(key);
    if (bytes > byte_limit_) return;
    order_.push_front(Entry{key, std::move(value), bytes});
    index_.emplace(key, order_.begin());
    bytes_ += bytes;
    trim();
  }

  void clear() {
    index_.clear();
    order_.clear();
    bytes_ = 0;
  }

  std::size_t size() const { return index_.size(); }
  // The bytes counted for the entries held now.
  std::size_t bytes() const { return bytes_; }
  std::size_t byte_limit() const { return byte_limit_; }
  void set_byte_limit(std::size_t limit) {
    byte_limit_ = limit;
    trim();
  }

 private:
  struct Entry {
    Key key;
    std::shared_ptr<const Value> value;
    std::size_t bytes;
  };

  void erase(const Key& key) {
    auto found = index_.find(key);
    if (found == index_.end()) return;
    bytes_ -= found->second->bytes;
    order_.erase(found->second);
    index_.erase(found);
  }

  void trim() {
    while (bytes_ > byte_limit_ && !order_.empty()) erase(order_.back().key);
  }

  std::size_t byte_limit_;
  std::size_t bytes_ = 0;
  std::list<Entry> order_;  // most recently used first
  std::unordered_map<Key, typename std::list<Entry>::iterator, Hash> index_;
};

}  // namespace corvane
