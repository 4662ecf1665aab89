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

// Finished translations, keyed by the text exactly as it was passed in. Split into shards with
// a lock each, so that threads looking up different texts seldom meet on one lock.
class TranslationCache {
 public:
  TranslationCache() = default;
  TranslationCache(const TranslationCache&) = delete;
  TranslationCache& operator=(const TranslationCache&) = delete;

  std::optional<std::string> find(std::string_view key) const {
    const Shard& shard = shard_for(key);
    std::lock_guard lock(shard.mutex);
    auto it = shard.entries.find(key);
    if (it == shard.entries.end()) return std::nullopt;
    return it->second;
  }
  bool contains(std::string_view key) const {
    const Shard& shard = shard_for(key);
    std::lock_guard lock(shard.mutex);
    return shard.entries.find(key) != shard.entries.end();
  }
  void store(std::string key, std::string value) {
    Shard& shard = shard_for(key);
    std::lock_guard lock(shard.mutex);
    auto [it, inserted] = shard.entries.insert_or_assign(std::move(key), std::move(value));
    if (inserted) size_.fetch_add(1, std::memory_order_relaxed);
  }
  // Empties the cache first when it holds more than `limit` entries, so it never grows past
  // limit + 1 (plus one entry per other thread storing at the same moment).
  void store_bounded(std::string key, std::string value, std::size_t limit) {
    if (size_.load(std::memory_order_relaxed) > limit) clear();
    store(std::move(key), std::move(value));
  }
  void clear() {
    for (Shard& shard : shards_) {
      std::lock_guard lock(shard.mutex);
      size_.fetch_sub(shard.entries.size(), std::memory_order_relaxed);
      shard.entries.clear();
    }
  }
  std::size_t size() const { return size_.load(std::memory_order_relaxed); }
  bool empty() const { return size() == 0; }

 private:
  static constexpr std::size_t kShards = 64;

  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
      return std::hash<std::string_view>{}(text);
    }
  };
  // One cache line each, so that two threads never write the same line through two shards.
  struct alignas(64) Shard {
    mutable std::mutex mutex;
    std::unordered_map<std::string, std::string, Hash, std::equal_to<>> entries;
  };

  // The top bits of a mixed hash, independent of the bits the shard's own table uses.
  static std::size_t shard_index(std::string_view key) {
    const std::uint64_t mixed = std::uint64_t{Hash{}(key)} * 0x9E3779B97F4A7C15ULL;
    return static_cast<std::size_t>(mixed >> 58);
  }
  const Shard& shard_for(std::string_view key) const { return shards_[shard_index(key)]; }
  Shard& shard_for(std::string_view key) { return shards_[shard_index(key)]; }

  std::array<Shard, kShards> shards_;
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
