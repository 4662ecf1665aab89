#pragma once
// Fields of the shared game state that translation reads and writes. Translation runs on worker
// threads as well as on the main thread, so each field guards itself.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>

#include "common/export.h"

TARNWICK_EXPORT_BEGIN
namespace core {

// A text that one thread may replace while others read it. Comparing a short text takes no
// lock (a sequence-numbered copy), so that translate, asked from many threads at once, does
// not make them queue for the interface language.
class SharedText {
 public:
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
  static constexpr std::size_t kShortWords = 4;
  static constexpr std::size_t kShortBytes = kShortWords * sizeof(std::uint64_t);
  static constexpr std::size_t kLong = static_cast<std::size_t>(-1);

  // Writes the short copy; called with mutex_ held (or before the object is shared). An odd
  // sequence number marks a copy being written.
  void publish() {
    const std::uint64_t sequence = sequence_.load(std::memory_order_relaxed);
    sequence_.store(sequence + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    const bool is_short = value_.size() <= kShortBytes;
    size_.store(is_short ? value_.size() : kLong, std::memory_order_relaxed);
    std::array<std::uint64_t, kShortWords> words{};
    if (is_short) std::memcpy(words.data(), value_.data(), value_.size());
    for (std::size_t i = 0; i < kShortWords; ++i) {
      words_[i].store(words[i], std::memory_order_relaxed);
    }
    sequence_.store(sequence + 2, std::memory_order_release);
  }

  // Nothing when the text is long or a writer kept getting in the way.
  std::optional<bool> compare_short_copy(std::string_view other) const {
    for (int attempt = 0; attempt < 4; ++attempt) {
      const std::uint64_t sequence = sequence_.load(std::memory_order_acquire);
      if (sequence % 2 != 0) continue;
      const std::size_t size = size_.load(std::memory_order_relaxed);
      std::array<std::uint64_t, kShortWords> words;
      for (std::size_t i = 0; i < kShortWords; ++i) {
        words[i] = words_[i].load(std::memory_order_relaxed);
      }
      std::atomic_thread_fence(std::memory_order_acquire);
      if (sequence_.load(std::memory_order_relaxed) != sequence) continue;
      if (size == kLong) return std::nullopt;
      return size == other.size() && std::memcmp(words.data(), other.data(), size) == 0;
    }
    return std::nullopt;
  }

  mutable std::mutex mutex_;
  std::string value_;
  std::atomic<std::uint64_t> sequence_{0};
  std::atomic<std::size_t> size_{0};
  std::array<std::atomic<std::uint64_t>, kShortWords> words_{};
};

// The loaded language text. It is handed around by instance, since the rule caches compare
// instances rather than content; an empty text means that no language file is loaded.
class SharedLanguageText {
 public:
  using Text = std::shared_ptr<const std::string>;

  SharedLanguageText() : text_(std::make_shared<const std::string>()) {}
  SharedLanguageText(const SharedLanguageText&) = delete;
  SharedLanguageText& operator=(const SharedLanguageText&) = delete;

  Text load() const {
    std::lock_guard lock(mutex_);
    return text_;
  }
  // An absent text is kept as an empty one.
  void store(Text text) {
    if (!text) text = std::make_shared<const std::string>();
    std::lock_guard lock(mutex_);
    text_ = std::move(text);
  }
  SharedLanguageText& operator=(Text text) {
    store(std::move(text));
    return *this;
  }
  SharedLanguageText& operator=(std::string text) {
    store(std::make_shared<const std::string>(std::move(text)));
    return *this;
  }
  // Forgets the loaded text, so the next translation loads the language file again.
  void clear() { store(nullptr); }
  bool empty() const {
    std::lock_guard lock(mutex_);
    return text_->empty();
  }

 private:
  mutable std::mutex mutex_;
  Text text_;
};

namespace detail {

// A lock for data that many threads read and few change. A reader counts itself in a slot that
// other readers seldom share, and only reads the line every reader reads, so readers on
// different cores never take a cache line from each other; a writer waits until every slot is
// empty and keeps new readers out meanwhile.
class ReadMostlyLock {
 public:
  ReadMostlyLock() = default;
  ReadMostlyLock(const ReadMostlyLock&) = delete;
  ReadMostlyLock& operator=(const ReadMostlyLock&) = delete;

  // Gives the slot to hand back to unlock_shared.
  std::size_t lock_shared() {
    const std::size_t slot = slot_of_this_thread();
    std::atomic<std::uint32_t>& readers = slots_[slot].readers;
    while (true) {
      readers.fetch_add(1, std::memory_order_seq_cst);
      if (!writing_.load(std::memory_order_seq_cst)) return slot;
      // A writer is in or on its way: step back until it is done.
      readers.fetch_sub(1, std::memory_order_release);
      while (writing_.load(std::memory_order_acquire)) std::this_thread::yield();
    }
  }
  void unlock_shared(std::size_t slot) {
    slots_[slot].readers.fetch_sub(1, std::memory_order_release);
  }

  class SharedGuard {
   public:
    explicit SharedGuard(ReadMostlyLock& lock) : lock_(lock), slot_(lock.lock_shared()) {}
    ~SharedGuard() { lock_.unlock_shared(slot_); }
    SharedGuard(const SharedGuard&) = delete;
    SharedGuard& operator=(const SharedGuard&) = delete;

   private:
    ReadMostlyLock& lock_;
    std::size_t slot_;
  };

  void lock() {
    writers_.lock();
    writing_.store(true, std::memory_order_seq_cst);
    for (const Slot& slot : slots_) {
      while (slot.readers.load(std::memory_order_seq_cst) != 0) std::this_thread::yield();
    }
  }
  void unlock() {
    writing_.store(false, std::memory_order_release);
    writers_.unlock();
  }

 private:
  // Enough for the threads that translate at once; a writer reads every slot.
  static constexpr std::size_t kSlots = 16;
  struct alignas(64) Slot {
    std::atomic<std::uint32_t> readers{0};
  };

  // Threads take the slots in turn; two threads that share one still count correctly.
  static std::size_t slot_of_this_thread() {
    static std::atomic<std::size_t> next_slot{0};
    thread_local std::size_t slot = kSlots;  // constant-initialised: no guard on each call
    if (slot == kSlots) slot = next_slot.fetch_add(1, std::memory_order_relaxed) % kSlots;
    return slot;
  }

  std::array<Slot, kSlots> slots_;
  alignas(64) std::atomic<bool> writing_{false};
  std::mutex writers_;
};

}  // namespace detail

// Finished translations, keyed by the text exactly as it was passed in. A hit only reads shared
// memory (see ReadMostlyLock), so translate scales with the threads that ask for cached texts.
class TranslationCache {
 public:
  TranslationCache() = default;
  TranslationCache(const TranslationCache&) = delete;
  TranslationCache& operator=(const TranslationCache&) = delete;

  std::optional<std::string> find(std::string_view key) const {
    detail::ReadMostlyLock::SharedGuard lock(lock_);
    auto it = entries_.find(key);
    if (it == entries_.end()) return std::nullopt;
    return it->second;
  }
  bool contains(std::string_view key) const {
    detail::ReadMostlyLock::SharedGuard lock(lock_);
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

  mutable detail::ReadMostlyLock lock_;
  std::unordered_map<std::string, std::string, Hash, std::equal_to<>> entries_;
  std::atomic<std::size_t> size_{0};
};

struct TranslationState {
  // Interface language; "en" means English and no translation; any other value is the base name
  // of the language file.
  SharedText lang{"en"};
  // The loaded language text, after repair.
  SharedLanguageText lngdata;
  // The cipher's key object, handed unchanged to file_decrypt and file_encrypt.
  SharedText langkey;
  TranslationCache transcache;
};

}  // namespace core
TARNWICK_EXPORT_END
