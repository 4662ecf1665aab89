#pragma once
// Speech as lines on standard output.

#include <mutex>

#include "core/speech.h"

namespace core_standin {

class StdoutSpeech : public core::Speech {
 public:
  void speak(const std::string& text, const core::SpeakOptions& options) override;

 private:
  std::mutex mutex_;
};

}  // namespace core_standin
