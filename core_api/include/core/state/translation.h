#pragma once
// Fields of the shared game state that translation reads and writes. Translation runs on worker
// threads as well as on the main thread, so each field guards itself.

#include <cstddef>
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

// A text that one thread may replace while others read it.
class SharedText {
 public:
  SharedText() = default;
  SharedText(std::string value) : value_(std::move(value)) {}
  SharedText(const char* value) : value_(value) {}
  SharedText(const SharedText&) = delete;
  SharedText& operator=(const SharedText&) = delete;

  std::string get() const {
    std::lock_guard lock(mutex_);
    return value_;
  }
  void set(std::string value) {
    std::lock_guard lock(mutex_);
    value_ = std::move(value);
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
    std::lock_guard lock(text.mutex_);
    return text.value_ == other;
  }

 private:
  mutable std::mutex mutex_;
  std::string value_;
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

// Finished translations, keyed by the text exactly as it was passed in.
class TranslationCache {
 public:
  TranslationCache() = default;
  TranslationCache(const TranslationCache&) = delete;
  TranslationCache& operator=(const TranslationCache&) = delete;

  std::optional<std::string> find(std::string_view key) const {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(key);
    if (it == entries_.end()) return std::nullopt;
    return it->second;
  }
  bool contains(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return entries_.find(key) != entries_.end();
  }
  void store(std::string key, std::string value) {
    std::lock_guard lock(mutex_);
    entries_.insert_or_assign(std::move(key), std::move(value));
  }
  // Empties the cache first when it holds more than `limit` entries, so it never grows past
  // limit + 1.
  void store_bounded(std::string key, std::string value, std::size_t limit) {
    std::lock_guard lock(mutex_);
    if (entries_.size() > limit) entries_.clear();
    entries_.insert_or_assign(std::move(key), std::move(value));
  }
  void clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
  }
  std::size_t size() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
  }
  bool empty() const { return size() == 0; }

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
      return std::hash<std::string_view>{}(text);
    }
  };
  mutable std::mutex mutex_;
  std::unordered_map<std::string, std::string, Hash, std::equal_to<>> entries_;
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
