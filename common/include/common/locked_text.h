#pragma once
// A text that one thread writes while another reads it: every get() and set() takes one
// mutex, so a reader always sees a whole value. For texts read seldom (a caption handed from
// a worker thread to the main thread); see common/shared_text.h for one compared often.

#include <mutex>
#include <string>
#include <utility>

namespace common {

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

}  // namespace common
