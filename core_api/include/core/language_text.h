#pragma once
// The loaded language text of the shared game state (lngdata), read by translation workers
// while the main thread may replace it. It is handed around by instance, since the rule caches
// compare instances rather than content; an empty text means that no language file is loaded.

#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "common/export.h"

TARNWICK_EXPORT_BEGIN
namespace core {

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

}  // namespace core
TARNWICK_EXPORT_END
