#include "stdout_speech.h"

#include <iostream>

namespace core_standin {

void StdoutSpeech::speak(const std::string& text, const core::SpeakOptions&) {
  // Whole lines, also when several threads speak at once.
  std::lock_guard lock(mutex_);
  std::cout << text << '\n' << std::flush;
}

}  // namespace core_standin
