#pragma once
// A text that one thread may replace while others read it. get() copies it under a lock;
// comparing it with a short text (up to SHORT_BYTES bytes) takes no lock but reads a
// sequence-numbered copy, so that many threads asking the same question at once (is the
// interface language "en"?) do not queue for it. A comparison never mixes two values: it sees
// the text as one set() or another left it. set() may be called from any thread.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "common/export.h"

TARNWICK_EXPORT_BEGIN
namespace common {

class SharedText {
 public:
  // Texts up to this length compare without a lock.
  static constexpr std::size_t SHORT_WORDS = 4;
  static constexpr std::size_t SHORT_BYTES = SHORT_WORDS * sizeof(std::uint64_t);

  SharedText() { publish(); }
  SharedText(std::string value) : value_(std::move(value)) { publish(); }
  SharedText(const char* value) : value_(value) { publish(); }
  SharedText(const SharedText&) = delete;
  SharedText& operator=(const SharedText&) = delete;

  std::string get() const {
    std::lock_guard lock(mutex_);
    return value_;
  }
  void set(std::string value) {
    std::lock_guard lock(mutex_);
    value_ = std::move(value);
    publish();
  }
  SharedText& operator=(std::string value) {
    set(std::move(value));
    return *this;
  }
  SharedText& operator=(const char* value) {
    set(value);
    return *this;
  }
  operator std::string() const { return get(); }

  friend bool operator==(const SharedText& text, std::string_view other) {
    if (std::optional<bool> equal = text.compare_short_copy(other)) return *equal;
    std::lock_guard lock(text.mutex_);
    return text.value_ == other;
  }

 private:
  static constexpr std::size_t LONG = static_cast<std::size_t>(-1);
  // Tries of the lock-free comparison before it takes the lock.
  static constexpr int COMPARE_ATTEMPTS = 4;

  // Writes the short copy; called with mutex_ held (or before the object is shared). An odd
  // sequence number marks a copy being written.
  void publish() {
    const std::uint64_t sequence = sequence_.load(std::memory_order_relaxed);
    sequence_.store(sequence + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    const bool is_short = value_.size() <= SHORT_BYTES;
    size_.store(is_short ? value_.size() : LONG, std::memory_order_relaxed);
    std::array<std::uint64_t, SHORT_WORDS> words{};
    if (is_short) std::memcpy(words.data(), value_.data(), value_.size());
    for (std::size_t i = 0; i < SHORT_WORDS; ++i) {
      words_[i].store(words[i], std::memory_order_relaxed);
    }
    sequence_.store(sequence + 2, std::memory_order_release);
  }

  // Nothing when the text is long or a writer kept getting in the way.
  std::optional<bool> compare_short_copy(std::string_view other) const {
    for (int attempt = 0; attempt < COMPARE_ATTEMPTS; ++attempt) {
      const std::uint64_t sequence = sequence_.load(std::memory_order_acquire);
      if (sequence % 2 != 0) continue;
      const std::size_t size = size_.load(std::memory_order_relaxed);
      std::array<std::uint64_t, SHORT_WORDS> words;
      for (std::size_t i = 0; i < SHORT_WORDS; ++i) {
        words[i] = words_[i].load(std::memory_order_relaxed);
      }
      std::atomic_thread_fence(std::memory_order_acquire);
      if (sequence_.load(std::memory_order_relaxed) != sequence) continue;
      if (size == LONG) return std::nullopt;
      // An empty view may have no data at all, which memcmp must not be given.
      return size == other.size() &&
             (size == 0 || std::memcmp(words.data(), other.data(), size) == 0);
    }
    return std::nullopt;
  }

  mutable std::mutex mutex_;
  std::string value_;
  std::atomic<std::uint64_t> sequence_{0};
  std::atomic<std::size_t> size_{0};
  std::array<std::atomic<std::uint64_t>, SHORT_WORDS> words_{};
};

}  // namespace common
TARNWICK_EXPORT_END
