/*
 * Lets a test check copied texts in two ways: alone through copied(), or in order with other
 * fakes' calls through the shared CallLog.
 */
#pragma once
// A clipboard that records what it was given: "clipboard_copy_text(text)".

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/clipboard.h"
#include "core/testing/call_log.h"

namespace core::testing {

class FakeClipboard : public Clipboard {
 public:
  explicit FakeClipboard(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}

  void clipboard_copy_text(const std::string& text) override {
    {
      // Released before the log is called, so mutex_ is not held while CallLog takes its own lock.
      std::lock_guard lock(mutex_);
      copied_.push_back(text);
    }
    log_->add("clipboard_copy_text(" + text + ")");
  }
  std::vector<std::string> copied() const {
    std::lock_guard lock(mutex_);
    return copied_;
  }

 private:
  std::shared_ptr<CallLog> log_;
  mutable std::mutex mutex_;
  std::vector<std::string> copied_;
};

}  // namespace core::testing
