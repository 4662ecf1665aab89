#pragma once
// A text of the shared game state that another thread writes while the main thread reads it.

#include <mutex>
#include <string>
#include <utility>

namespace core {

class LockedText {
 public:
  std::string get() const {
    std::lock_guard lock(mutex_);
    return text_;
  }
  void set(std::string text) {
    std::lock_guard lock(mutex_);
    text_ = std::move(text);
  }

 private:
  mutable std::mutex mutex_;
  std::string text_;
};

}  // namespace core
