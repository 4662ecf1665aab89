/*
 * Records each spoken text with its options and adds a line to the shared call log. The lock
 * guards the list, since speech may come from several threads.
 */
#include "core/testing/fake_speech.h"

namespace core::testing {

void FakeSpeech::speak(const std::string& text, const SpeakOptions& options) {
  std::string entry = "speak(" + text;
  // Only options that differ from plain speech are shown, which keeps common entries short.
  if (!options.interrupt) {
    entry += ", false, " + format_flag(options.pretranslated);
  } else if (options.pretranslated) {
    entry += ", pretranslated";
  }
  entry += ")";
  {
    std::lock_guard lock(mutex_);
    spoken_.push_back({text, options});
  }
  log_->add(std::move(entry));
}

std::vector<SpokenText> FakeSpeech::spoken() const {
  std::lock_guard lock(mutex_);
  return spoken_;
}

std::vector<std::string> FakeSpeech::texts() const {
  std::vector<std::string> result;
  for (const SpokenText& spoken : this->spoken()) result.push_back(spoken.text);
  return result;
}

}  // namespace core::testing
