#pragma once
// Speech that records what it was asked to say. Log entries: "speak(text)",
// "speak(text, pretranslated)", and "speak(text, false, false)" for the positional form
// with interrupt false.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/speech.h"
#include "core/testing/call_log.h"

namespace core::testing {

struct SpokenText {
  std::string text;
  SpeakOptions options;
};

class FakeSpeech : public Speech {
 public:
  explicit FakeSpeech(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}

  void speak(const std::string& text, const SpeakOptions& options) override;

  std::vector<SpokenText> spoken() const;
  // Only the texts, in order.
  std::vector<std::string> texts() const;

 private:
  std::shared_ptr<CallLog> log_;
  mutable std::mutex mutex_;
  std::vector<SpokenText> spoken_;
};

}  // namespace core::testing
