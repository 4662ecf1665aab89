#pragma once
// Finished translations of the shared game state (transcache), keyed by the text exactly as it
// was passed in; read and written from translation workers and the main thread. A hit only
// reads shared memory (common/read_mostly_lock.h), so translate scales with the threads that
// ask for cached texts.

#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "common/export.h"
#include "common/read_mostly_lock.h"

TARNWICK_EXPORT_BEGIN
namespace core {

class TranslationCache {
 public:
  TranslationCache() = default;
  TranslationCache(const TranslationCache&) = delete;
  TranslationCache& operator=(const TranslationCache&) = delete;

  std::optional<std::string> find(std::string_view key) const {
    common::ReadMostlyLock::SharedGuard lock(lock_);
    auto it = entries_.find(key);
    if (it == entries_.end()) return std::nullopt;
    return it->second;
  }
  bool contains(std::string_view key) const {
    common::ReadMostlyLock::SharedGuard lock(lock_);
    return entries_.find(key) != entries_.end();
  }
  void store(std::string key, std::string value) {
    std::lock_guard lock(lock_);
    auto [it, inserted] = entries_.insert_or_assign(std::move(key), std::move(value));
    if (inserted) size_.fetch_add(1, std::memory_order_relaxed);
  }
  // Empties the cache first when it holds more than `limit` entries, so it never grows past
  // limit + 1.
  void store_bounded(std::string key, std::string value, std::size_t limit) {
    std::lock_guard lock(lock_);
    if (entries_.size() > limit) entries_.clear();
    entries_.insert_or_assign(std::move(key), std::move(value));
    size_.store(entries_.size(), std::memory_order_relaxed);
  }
  void clear() {
    std::lock_guard lock(lock_);
    entries_.clear();
    size_.store(0, std::memory_order_relaxed);
  }
  std::size_t size() const { return size_.load(std::memory_order_relaxed); }
  bool empty() const { return size() == 0; }

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
      return std::hash<std::string_view>{}(text);
    }
  };

  mutable common::ReadMostlyLock lock_;
  std::unordered_map<std::string, std::string, Hash, std::equal_to<>> entries_;
  std::atomic<std::size_t> size_{0};
};

}  // namespace core
TARNWICK_EXPORT_END
