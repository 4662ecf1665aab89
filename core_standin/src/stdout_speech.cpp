#include "stdout_speech.h"

#include <iostream>

#include "translation/translate.h"

namespace core_standin {

void StdoutSpeech::speak(const std::string& text, const core::SpeakOptions& options) {
  // Like the real core: every text reaches the player in the player's language, unless the
  // caller translated it already.
  const std::string line = options.pretranslated ? text : translation::translate(text);
  // Whole lines, also when several threads speak at once.
  std::lock_guard lock(mutex_);
  std::cout << line << '\n' << std::flush;
}

}  // namespace core_standin
