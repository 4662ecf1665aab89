/*
 * Sends text to the installed Speech service; both speak() overloads end in the same service call.
 */
#include "core/speech.h"

#include "core/service_slot.h"

namespace core {
namespace {

ServiceSlot<Speech>& slot() {
  static ServiceSlot<Speech> instance("speech output");
  return instance;
}

}  // namespace

void install_speech(std::shared_ptr<Speech> speech) { slot().install(std::move(speech)); }

std::shared_ptr<Speech> speech() { return slot().get(); }

void speak(std::string_view text, const SpeakOptions& options) {
  // The service gets its own std::string, so the view need only last for this call.
  slot().require()->speak(std::string(text), options);
}

// Any option not named here keeps its default.
void speak(std::string_view text, bool interrupt, bool pretranslated) {
  speak(text, SpeakOptions{.interrupt = interrupt, .pretranslated = pretranslated});
}

}  // namespace core
